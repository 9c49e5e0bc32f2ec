#include "store/sample_builder.h"

#include <random>

#include "shell/app_state.h"
#include "shell/debug_trace.h"
#include "shell/message_box_style.h"
#include "shell/message_boxes.h"
#include "store/database_operations.h"
#include "store/sample_database.h"
#include "views/category_tree.h"
#include "views/note_editing.h"
#include "views/note_list.h"

namespace vellumkit {

void BuildSampleDatabase() {
  EnterOperation("BuildSampleDatabase");
  if (MsgBoxX("Build sample data (will overwrite existing content)?",
              mb::kOkCancel | mb::kIconQuestion, "Build Sample Data") != mb::kIdOk) {
    return;
  }
  const int answer = MsgBoxX("Build small sample database?", mb::kYesNoCancel | mb::kIconQuestion,
                             "Build Fake DataBase");
  if (answer == mb::kIdYes) {
    App().Notes = SmallSampleDatabase();
  } else if (answer == mb::kIdNo) {
    static std::mt19937 random{std::random_device{}()};
    App().Notes = LargeSampleDatabase(random, CDate());
  } else {
    return;
  }
  App().Settings.SortDirection = 0;
  SortByRecordBytes(App().Notes);
  LoadList();
  LoadTree();
  SelectTreeNode();
  LoadText();
  App().Store.IsDirty = true;
  SetDirty();
}

void RunTest() { BuildSampleDatabase(); }

}  // namespace vellumkit
