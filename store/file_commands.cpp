#include "store/file_commands.h"

#include "shell/app_state.h"
#include "shell/debug_trace.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "store/database_operations.h"

namespace vellumkit {

void SaveDatabase() {
  EnterOperation("SaveDatabase");
  if (App().Store.SaveEncrypted && GetPsw("Save File") == 0) return;
  if (!SaveDataToFile()) return;
  SetStatusText("Database saved ... " + QString::fromStdString(FormatSaveTime(LocalTimeNow())));
}

}  // namespace vellumkit
