// Started by startup_bench: runs the program (or, with the argument "text", shows a window of
// the main window's size with as much text as the program's first frame shows; with "empty",
// the same window blank) and ends as soon as the window's first frame with its content is
// painted and on the screen: for the program, a frame in which the note list shows its notes.
// Before it ends it writes to its standard output the moments, on the steady clock, at which the
// application object came up, the window was shown and the frame was painted, and the peak of its
// resident memory. With the argument "search" the program first runs one search, as the search
// button would, and the peak includes it.
#include <QtGui/qguiapplication_platform.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "base/app_state.h"
#include "bench/bench_process.h"
#include "search/search_commands.h"
#include "shell/main_window.h"
#include "shell/startup.h"

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double g_application = 0;
double g_shown = 0;
bool g_empty = false;
bool g_text = false;
bool g_search = false;

// A word that the realistic notes of the benchmarks hold now and then.
void SearchOnce() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<vellumkit::MainWindow*>(widget)) {
      window->app.Settings.SearchTerm = "garden";
      window->search->FindSearchTerm();
    }
  }
}

// Waits until the display has carried out every request sent so far, the frame among them.
void WaitForTheDisplay() {
  if (QGuiApplication::platformName() != "xcb") return;  // nothing stands between
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

[[noreturn]] void EndPainted() {
  WaitForTheDisplay();
  const double painted = Now();
  if (g_search) SearchOnce();
  char line[200];
  const int n =
      std::snprintf(line, sizeof line, "application %.6f\nshown %.6f\npainted %.6f\npeak_kb %ld\n",
                    g_application, g_shown, painted, vellumkit::PeakResidentKb());
  (void)!::write(1, line, static_cast<std::size_t>(n));
  ::_exit(0);
}

// Whether `object` being painted means the frame shows what it must: a drawing before the
// window is on the screen is none.
bool IsTheContent(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return false;
  if (g_empty) return widget->isWindow();
  if (g_text) return qobject_cast<QLabel*>(widget) != nullptr;
  auto* list = qobject_cast<QAbstractItemView*>(widget->parentWidget());
  return list && list->viewport() == widget && list->model() && list->model()->rowCount() > 0 &&
         list->window()->isVisible() && list->window()->windowHandle()->isExposed();
}

// Sees every event of the application. A paint of the content is part of drawing a frame,
// which is put on the screen as soon as the drawing is done, before the event loop takes
// the next event: the end is posted behind it, ahead of the events posted before it (what
// the program does once its first frame is shown follows that frame).
constexpr QEvent::Type kEnd = QEvent::User;

class PaintWatch : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != kEnd) return QObject::event(event);
    EndPainted();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_seen && IsTheContent(watched)) {
      m_seen = true;
      QCoreApplication::postEvent(this, new QEvent(kEnd), Qt::HighEventPriority);
    }
    return false;
  }

 private:
  bool m_seen = false;
};

void WatchPaints() {
  g_application = Now();
  qApp->installEventFilter(new PaintWatch);
}

// About as many characters as the main window's first frame shows in its toolbar, search
// line, list, editor and status bar, in words of the realistic notes' kind.
QString TextOfAFrame() {
  const char* const words[] = {"File",     "New",      "Delete", "View",  "Collapse", "Find",
                               "Copy",     "Print",    "Email",  "House", "Garden",   "Car",
                               "Payment",  "tomorrow", "beach",  "call",  "Weekend",  "Ticket",
                               "problem",  "small",    "guitar", "tax",   "dinner",   "Street",
                               "December", "review",   "score",  "Sugar", "Camera",   "Slowly"};
  QString text;
  for (int i = 0; text.size() < 560; ++i) {
    text += words[(i * 7) % std::size(words)];
    text += i % 9 == 8 ? "\n" : " ";
  }
  return text;
}

// A window of the main window's size on a first start, blank or showing text.
int ShowBaselineWindow(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.move(300, 300);
  window.resize(860, 400);
  if (g_text) {
    auto* label = new QLabel(TextOfAFrame(), &window);
    label->setGeometry(10, 10, 840, 380);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  window.show();
  g_shown = Now();
  return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
  qAddPreRoutine(WatchPaints);
  g_empty = argc > 1 && std::strcmp(argv[1], "empty") == 0;
  g_text = argc > 1 && std::strcmp(argv[1], "text") == 0;
  g_search = argc > 1 && std::strcmp(argv[1], "search") == 0;
  if (g_empty || g_text) return ShowBaselineWindow(argc, argv);
  return vellumkit::RunMainProcedure(argc, argv, [] { g_shown = Now(); });
}
