/*
 * Replaces the notes in memory with sample data after two questions; cancelling either one returns
 * before any note is touched. The new notes are sorted first and the database is marked changed
 * last.
 */
#include "store/sample_builder.h"

#include <random>

#include "base/app_state.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/message_box_style.h"
#include "base/message_boxes.h"
#include "store/database_operations.h"
#include "store/sample_database.h"

namespace vellumkit {

bool BuildSampleDatabase(AppState& app, Database& database) {
  EnterOperation(app, "BuildSampleDatabase");
  if (MsgBoxX(app, "Build sample data (will overwrite existing content)?",
              mb::kOkCancel | mb::kIconQuestion, "Build Sample Data") != mb::kIdOk) {
    return false;
  }
  const int answer = MsgBoxX(app, "Build small sample database?",
                             mb::kYesNoCancel | mb::kIconQuestion, "Build Fake DataBase");
  if (answer == mb::kIdYes) {
    database.ReplaceNotes(SmallSampleDatabase());
  } else if (answer == mb::kIdNo) {
    // Seeded from the system's random device, so the generated notes differ from run to run.
    std::mt19937 random{std::random_device{}()};
    database.ReplaceNotes(LargeSampleDatabase(random, CDate(app.desktop->Now())));
  } else {
    return false;
  }
  app.Settings.SortDirection = 0;
  SortByRecordBytes(database.Notes);
  database.MarkChanged();
  return true;
}

}  // namespace vellumkit
