// The recovery journal's cost at 1,001, 10,000 and 100,000 realistic notes, through the real
// widgets offscreen. A keystroke in the editor's text while the journal follows the notes,
// against the same keystroke while it does not (the baseline, measured in the same run). And
// what the program's thread spends on a flush (taking the changes, sealing them and handing
// them over), which a keystroke that comes at that moment waits for, against one frame of
// 16 ms; the journal's own thread then writes them and flushes them to the disk, which no
// keystroke waits for: its time is shown beside.
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "bench/bench_app.h"
#include "bench/bench_notes.h"
#include "bench/bench_timing.h"
#include "search/search_commands.h"
#include "shell/main_window.h"
#include "store/database_operations.h"
#include "views/note_list.h"
#include "views/note_views.h"

using namespace vellumkit;

namespace {

constexpr double kFrame = 0.016;

// One keystroke at the end of the editor's text, as the user types.
void Keystroke(QPlainTextEdit* editor) {
  QTextCursor cursor(editor->document());
  cursor.movePosition(QTextCursor::End);
  editor->setTextCursor(cursor);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
  QApplication::sendEvent(editor, &press);
  QApplication::sendEvent(editor, &release);
}

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

struct FlushTimings {
  Timing program;  // on the program's thread
  Timing disk;     // on the journal's, until the entry is on the disk
};

// `change` then a flush, `runs` times; only the flush is timed.
FlushTimings MeasureFlush(int runs, Recovery& recovery, const std::function<void()>& change) {
  std::vector<double> program, disk;
  for (int i = 0; i < runs; ++i) {
    change();
    const auto start = std::chrono::steady_clock::now();
    recovery.Flush();
    const auto handed = std::chrono::steady_clock::now();
    recovery.Wait();
    program.push_back(Seconds(handed - start));
    disk.push_back(Seconds(std::chrono::steady_clock::now() - handed));
  }
  return {TimingOf(program), TimingOf(disk)};
}

std::string AgainstFrame(const Timing& timing) {
  return timing.high <= kFrame ? "within a frame (16 ms): met" : "within a frame (16 ms): MISSED";
}

void Bench(std::size_t notes, const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder / "recovery");
  BenchProgram program;
  MainWindow& window = program.Window();
  program.StartOver(MakeRealisticNotes(notes), folder);
  Database& database = window.database;
  Recovery& recovery = database.RecoveryData();
  window.views->List().SelectRow(0);
  window.views->LoadText();
  QPlainTextEdit* editor = window.controls.editor;
  editor->setFocus();
  const int runs = notes >= 100000 ? 41 : 81;

  // By turns, so that both see the same machine and a text of the same length.
  std::vector<double> watched_keys, unwatched_keys;
  for (int run = 0; run < 2 * runs; ++run) {
    const bool watched = run % 2 == 0;
    database.Notes.Watch(watched ? &recovery.Watcher() : nullptr);
    const auto start = std::chrono::steady_clock::now();
    Keystroke(editor);
    (watched ? watched_keys : unwatched_keys)
        .push_back(Seconds(std::chrono::steady_clock::now() - start));
  }
  database.Notes.Watch(&recovery.Watcher());
  const Timing keystroke = TimingOf(watched_keys);
  const Timing unwatched = TimingOf(unwatched_keys);

  // The first flush writes the journal's header; the typing's flushes append.
  MeasureFlush(1, recovery, [&] { Keystroke(editor); });
  const std::uintmax_t before = std::filesystem::file_size(recovery.JournalPath());
  const FlushTimings typed = MeasureFlush(runs, recovery, [&] {
    for (int key = 0; key < 8; ++key) Keystroke(editor);  // a second's typing
  });
  const std::uintmax_t per_flush =
      (std::filesystem::file_size(recovery.JournalPath()) - before) / static_cast<unsigned>(runs);
  const FlushTimings searched = MeasureFlush(5, recovery, [&] {
    window.search->SearchFor("quokka");
    window.search->ViewAllRecords();
  });
  const FlushTimings sorted = MeasureFlush(3, recovery, [&] { window.views->SortByName(0); });
  // A journal of every note, as after Build Sample Data or a failed write.
  const FlushTimings every_note = MeasureFlush(3, recovery, [&] {
    database.ReplaceNotes(NotesTable(database.Notes));
    database.MarkChanged();
  });
  recovery.Discard();
  recovery.Wait();

  std::printf(
      "%zu notes; baseline: a keystroke in the editor's text with no journal following %s\n", notes,
      InMilliseconds(unwatched).c_str());
  std::printf("  %-44s %-24s %s\n", "keystroke with the journal following",
              InMilliseconds(keystroke).c_str(), Ratio(keystroke, unwatched).c_str());
  std::printf("  %-44s %-24s %s; disk %s; %ju bytes\n", "flush of a second's typing",
              InMilliseconds(typed.program).c_str(), AgainstFrame(typed.program).c_str(),
              InMilliseconds(typed.disk).c_str(), per_flush);
  struct Row {
    const char* what;
    const FlushTimings& timings;
  };
  for (const Row& row : {Row{"flush after a search (every view mark)", searched},
                         Row{"flush after a sort (the new order)", sorted},
                         Row{"flush of every note", every_note}}) {
    std::printf("  %-44s %-24s disk %s\n", row.what, InMilliseconds(row.timings.program).c_str(),
                InMilliseconds(row.timings.disk).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const auto folder = std::filesystem::temp_directory_path() /
                      ("vellumkit-recovery-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::printf(
      "Medians of several runs, the range of the runs in brackets; ratios against the "
      "baseline's median in this run.\n");
  for (std::size_t notes : kBenchNoteCounts) Bench(notes, folder);
  std::filesystem::remove_all(folder);
}
