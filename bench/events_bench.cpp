// The event report and the all-events rows over 1,001, 10,000 and 100,000 realistic notes
// (one in ten with an "Event:" line), as ratios against one pass that reads every note's
// whole Text (memchr for a byte no text holds), measured in the same run; with the
// application built, also the all-events window made over those rows, shown and painted.
#include <cstdio>
#include <cstring>

#include "bench/bench_notes.h"
#include "bench/bench_timing.h"
#include "events/all_events.h"
#include "events/event_report.h"

#ifdef VELLUMKIT_BENCH_WINDOW
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QWidget>

#include "events/all_events_window.h"
#endif

using namespace vellumkit;

namespace {

#ifdef VELLUMKIT_BENCH_WINDOW
// What opening the all-events window costs before it waits for the user: the rows, the list
// over them, and the window shown and painted once.
Timing WindowFill(const NotesTable& table, int runs) {
  QWidget main_window;
  main_window.setGeometry(300, 300, 860, 400);
  main_window.show();
  const QFont font("Tahoma", 10);
  EventSort sort;
  return Measure(runs, [&] {
    AllEventsWindow window(AllEventRows(table), table.TextCodePage(), sort, font, QIcon(),
                           &main_window);
    window.show();
    (void)window.grab();
  });
}
#endif

void Bench(std::size_t notes) {
  const NotesTable table = MakeRealisticNotes(notes);
  const int runs = notes >= 100000 ? 9 : 31;
  std::size_t holding = 0;
  const Timing pass = Measure(runs * 2, [&] {
    holding = 0;
    for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
      holding += table.Stored(i, NoteField::Text).find('\0') != std::string_view::npos;
    }
  });
  if (holding != 0) std::abort();
  std::size_t report_size = 0, rows = 0;
  const Timing report = Measure(runs, [&] {
    report_size = EventReportText(table, {2024, 6, 15}).size();
  });
  const Timing fill = Measure(runs, [&] { rows = AllEventRows(table).size(); });
  const double goal = notes >= 100000 ? 3 : 0;
  std::printf("%zu notes; baseline: reading every note's Text %s%s\n", notes,
              InMilliseconds(pass).c_str(), goal > 0 ? "" : "; goals are set at 100,000 notes");
  std::printf("  event report      %s  %zu characters\n", Ratio(report, pass, goal).c_str(),
              report_size);
  std::printf("  all-events rows   %s  %zu rows\n", Ratio(fill, pass, goal).c_str(), rows);
#ifdef VELLUMKIT_BENCH_WINDOW
  std::printf("  all-events window, filled, shown and painted %s\n",
              Ratio(WindowFill(table, notes >= 100000 ? 9 : 21), pass, goal).c_str());
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifdef VELLUMKIT_BENCH_WINDOW
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
#else
  (void)argc;
  (void)argv;
#endif
  std::printf(
      "Medians of several runs, the range of the runs in brackets; ratios against the "
      "baseline's median in this run.\n");
  for (std::size_t notes : kBenchNoteCounts) Bench(notes);
}
