// The event report and the all-events rows over 100,000 notes, one in ten with event
// lines, as ratios against one pass that reads every note's text (memchr for "E"); with the
// application built, also the all-events window made over those rows, shown and painted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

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

constexpr std::size_t kNotes = 100000;

NotesTable MakeTable() {
  std::mt19937 random(1);
  NotesTable table = NotesTable::Empty();
  for (std::size_t i = 0; i < kNotes; ++i) {
    NoteRecord& note = table.Append();
    AssignField(note.Name, "Name " + std::to_string(1 + random() % 1000));
    AssignField(note.Category, "Category " + std::to_string(1 + random() % 10));
    AssignField(note.Date, "2012-01-10 10:29:00");
    AssignField(note.Node, "-");
    AssignField(note.InView, "1");
    std::string text = "Blog " + std::to_string(1 + random() % 1000) +
                       "\r\nA second line of the note's text, as notes have.";
    if (i % 10 == 0) {
      char date[16];
      std::snprintf(date, sizeof date, "%02lu-%02lu-%04lu", 1 + random() % 12, 1 + random() % 28,
                    1900 + random() % 120);
      text += "\r\nEvent: Bday " + std::string(date) + "\r\nmore text\r\nEvent: Call " + date;
    }
    AssignField(note.Text, text);
  }
  return table;
}

// The best of several runs, in seconds: the least disturbed by the rest of the machine.
double BestTime(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

#ifdef VELLUMKIT_BENCH_WINDOW
// What opening the all-events window costs before it waits for the user: the rows, the list
// over them, and the window shown and painted once.
double WindowFill(const NotesTable& table) {
  QWidget main_window;
  main_window.setGeometry(300, 300, 860, 400);
  main_window.show();
  const QFont font("Tahoma", 10);
  EventSort sort;
  return BestTime(9, [&] {
    AllEventsWindow window(AllEventRows(table), sort, font, QIcon(), &main_window);
    window.show();
    (void)window.grab();
  });
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef VELLUMKIT_BENCH_WINDOW
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
#else
  (void)argc;
  (void)argv;
#endif
  const NotesTable table = MakeTable();
  std::size_t with_e = 0;
  const double baseline = BestTime(9, [&] {
    with_e = 0;
    for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
      with_e += std::memchr(table[i].Text, 'E', NoteRecord::kTextWidth) != nullptr;
    }
  });
  std::size_t report_size = 0, rows = 0;
  const double report = BestTime(9, [&] {
    report_size = EventReportText(table, {2024, 6, 15}).size();
  });
  const double fill = BestTime(9, [&] { rows = AllEventRows(table).size(); });
  std::printf(
      "100,000 notes, %zu with an \"E\"; baseline, memchr for \"E\" over every note's "
      "Text: %.2f ms\n",
      with_e, baseline * 1e3);
  std::printf("  event report   %.2f ms  %.2fx (goal 3x)  %zu characters\n", report * 1e3,
              report / baseline, report_size);
  std::printf("  all-events fill %.2f ms  %.2fx (goal 3x)  %zu rows\n", fill * 1e3, fill / baseline,
              rows);
#ifdef VELLUMKIT_BENCH_WINDOW
  const double window = WindowFill(table);
  std::printf("  all-events window, filled, shown and painted  %.2f ms  %.2fx (goal 3x)\n",
              window * 1e3, window / baseline);
#endif
}
