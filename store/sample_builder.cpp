#include "store/sample_builder.h"

#include <random>

#include "shell/app_state.h"
#include "shell/debug_trace.h"
#include "shell/desktop.h"
#include "shell/message_box_style.h"
#include "shell/message_boxes.h"
#include "store/database_operations.h"
#include "store/sample_database.h"
#include "views/note_views.h"

namespace vellumkit {

void BuildSampleDatabase(NoteViews& views) {
  EnterOperation("BuildSampleDatabase");
  if (MsgBoxX("Build sample data (will overwrite existing content)?",
              mb::kOkCancel | mb::kIconQuestion, "Build Sample Data") != mb::kIdOk) {
    return;
  }
  const int answer = MsgBoxX("Build small sample database?", mb::kYesNoCancel | mb::kIconQuestion,
                             "Build Fake DataBase");
  if (answer == mb::kIdYes) {
    ReplaceNotes(SmallSampleDatabase());
  } else if (answer == mb::kIdNo) {
    std::mt19937 random{std::random_device{}()};
    ReplaceNotes(LargeSampleDatabase(random, FormatDateStamp(App().desktop->Now())));
  } else {
    return;
  }
  App().Settings.SortDirection = 0;
  SortByRecordBytes(App().Notes);
  views.Refresh();
  MarkChanged();
}

}  // namespace vellumkit
