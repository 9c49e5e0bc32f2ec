// For the desktop stage: the notes that the next start of the program would show, after a
// kill, written as a plain database. With recovery data (a plain journal, as the stage's
// are) its changes are replayed over the notes they were made to, as a restore does;
// without, or when a save was complete, the database file is read as it is.
//
//   recovery_probe PROGRAM_FOLDER DATABASE OUT
//
// Prints what it found: "file", or "journal ENTRIES end|cut|damaged".
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "store/database_file.h"
#include "store/recovery_files.h"

using namespace vellumkit;

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "recovery_probe: %s\n", why.c_str());
  return 1;
}

int Write(const NotesTable& table, const std::string& out) {
  const Status written = WriteDatabase(out, table, DatabaseForm::Plain, "");
  return written ? 0 : Fail(written.GetError().message);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: recovery_probe PROGRAM_FOLDER DATABASE OUT");
  const std::string recovery = std::string(argv[1]) + "/recovery/";
  const std::string database = argv[2];
  const std::string out = argv[3];
  std::string journal = recovery + "journal";
  bool saving = false;
  if (!std::filesystem::exists(journal)) {
    journal += ".saving";
    saving = std::filesystem::exists(journal);
  }
  std::optional<RecoveryData> data;
  if (std::filesystem::exists(journal)) {
    auto read = ReadRecoveryData(journal);
    if (!read) return Fail(read.GetError().message);
    data = std::move(read.Value());
  }
  if (!data || (saving && FileIsNewer(*data))) {
    auto file = ReadPlainDatabase(database);
    if (!file) return Fail(file.GetError().message);
    std::printf("file\n");
    return Write(file.Value(), out);
  }
  bool changed_since = false;
  const auto source = BaseSource(*data, recovery + "journal.base", changed_since);
  if (!source) return Fail("the notes the journal's changes were made to are gone");
  NotesTable table;
  if (!source->empty()) {
    auto base = ReadPlainDatabase(*source);
    if (!base) return Fail(base.GetError().message);
    table = std::move(base.Value());
  }
  auto replay = ReplayJournal(data->journal, data->opened, nullptr, table);
  if (!replay) return Fail(replay.GetError().message);
  const char* stops[] = {"end", "cut", "damaged"};
  std::printf("journal %llu %s\n", static_cast<unsigned long long>(replay.Value().entries),
              stops[static_cast<int>(replay.Value().stop)]);
  return Write(table, out);
}
