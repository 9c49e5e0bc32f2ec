// A random session on a real desktop: the program as the main procedure makes it, driven by
// clicks and keys that go through the X server (xdotool), with every question it asks
// answered the same way. After each step the note list and the category tree must show
// exactly the notes the database holds, the editor the selected note, and the screen what
// the widgets paint; Qt must not warn. The same seed gives the same steps.
//
//   random_session FOLDER [--seed N] [--steps N]
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "base/app_state.h"
#include "base/commands.h"
#include "base/message_box_dialog.h"
#include "base/qt_desktop.h"
#include "base/text_conversion.h"
#include "events/all_events_window.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "store/notes_table.h"
#include "views/category_tree.h"
#include "views/category_tree_model.h"
#include "views/note_editor.h"
#include "views/note_list.h"
#include "views/note_list_model.h"
#include "views/note_views.h"
#include "windows/qt_printer.h"

namespace vellumkit {
namespace {

QStringList g_warnings;

void RecordWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::fprintf(stderr, "qt: %s\n", qPrintable(message));
  if (type != QtDebugMsg && type != QtInfoMsg) g_warnings << message;
}

// Runs xdotool with `arguments`, waiting for it: the events it sends are on their way.
void Xdotool(const QStringList& arguments) { QProcess::execute("xdotool", arguments); }

void ClickAt(QPoint global, int button = 1, int count = 1) {
  // A click beside the program's windows would go to the desktop, which takes the focus.
  if (!QApplication::topLevelAt(global)) return;
  Xdotool({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y()), "click",
           "--repeat", QString::number(count), "--delay", "60", QString::number(button)});
}

void Keys(const QStringList& keys) { Xdotool(QStringList{"key", "--delay", "15"} + keys); }

void Type(const QString& text) { Xdotool({"type", "--delay", "8", text}); }

// A database of 40 notes in six categories, some with events today and nearby.
void WriteNotes(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << "-\r\n-\r\n-\r\n-\r\n-";
  const char* categories[] = {"Work", "Home", "Travel", "Books", "Friends", "Ideas"};
  for (int i = 1; i <= 40; ++i) {
    file << "++--;;\r\nNote " << i << "\r\n"
         << categories[i % 6] << "\r\n2012-01-10 10:29:00\r\n1\r\n"
         << "Text of note " << i << "\r\nEvent: Bday 12-" << (10 + i % 20) << "-1951";
  }
}

class RandomSession : public QObject {
 public:
  RandomSession(MainWindow& window, unsigned seed, int steps, QString folder)
      : m_window(window), m_random(seed), m_steps(steps), m_folder(std::move(folder)) {
    connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
  }
  void Start() { m_timer.start(40); }
  int Failures() const { return m_failures; }

 private:
  int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }
  bool OneIn(int n) { return Pick(1, n) == 1; }

  void Fail(const QString& what) {
    ++m_failures;
    std::fprintf(stderr, "random session: FAIL at step %d: %s\n", m_step, qPrintable(what));
  }

  // The timer runs in every loop, a question's own too: it answers what is asked, then
  // checks the views once the step has settled, then takes the next step.
  void Tick() {
    if (QWidget* modal = QApplication::activeModalWidget()) return Answer(modal);
    if (QWidget* popup = QApplication::activePopupWidget()) {
      std::printf("  close popup %s\n", popup->metaObject()->className());
      popup->close();
      return;
    }
    if (m_in_step) return;
    if (++m_ticks < m_settle) return;
    m_ticks = 0;
    if (m_step > 0) Check();
    for (const QString& warning : std::exchange(g_warnings, {})) Fail("Qt warned: " + warning);
    if (m_step == m_steps || m_failures > 0) {
      m_timer.stop();
      if (qEnvironmentVariableIsSet("RANDOM_SESSION_HOLD")) return;
      QMetaObject::invokeMethod(
          qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
      return;
    }
    ++m_step;
    m_in_step = true;
    // Out of the timer's own call, which a loop of the step's questions could not call again.
    QTimer::singleShot(0, this, [this] {
      Step();
      m_in_step = false;
    });
  }

  QPoint Global(QWidget* widget, QPoint at) const { return widget->mapToGlobal(at); }
  QPoint CentreOf(QWidget* widget) const { return widget->mapToGlobal(widget->rect().center()); }

  void Answer(QWidget* modal) {
    if (++m_answer_ticks < 6) return;  // as a user reads before answering
    m_answer_ticks = 0;
    std::printf("  answer %s \"%s\"\n", modal->metaObject()->className(),
                qPrintable(modal->windowTitle()));
    std::fflush(stdout);
    // Keys go to the window that has the focus: the question's, as a click would make it.
    if (++m_answer_tries > 5) {
      // Its window never got the focus: give it up as its close box would.
      m_answer_tries = 0;
      Fail(QString("\"%1\" never took the keyboard focus").arg(modal->windowTitle()));
      return static_cast<void>(modal->close());
    }
    if (!modal->isActiveWindow()) {
      Xdotool({"windowactivate", "--sync", QString::number(modal->winId())});
      return;
    }
    m_answer_tries = 0;
    if (auto* box = qobject_cast<MessageBoxDialog*>(modal)) {
      QList<QAbstractButton*> buttons = box->Buttons();
      QAbstractButton* chosen = buttons.value(Pick(0, static_cast<int>(buttons.size()) - 1));
      // Cancel on the error report would end the program: go on instead.
      if (box->windowTitle() == "Error") chosen = buttons.front();
      for (QAbstractButton* button : buttons) {
        if (box->windowTitle() == "Error" && button->text() == "OK") chosen = button;
      }
      return ClickAt(CentreOf(chosen));
    }
    if (auto* events = qobject_cast<AllEventsWindow*>(modal)) {
      if (OneIn(3)) {  // the keys of its list first, with a row current or none
        ClickAt(events->List()->viewport()->mapToGlobal(QPoint(40, Pick(5, 200))));
        return Keys({OneIn(2) ? "ctrl+c" : "Down", "b"});
      }
      if (OneIn(2)) return ClickAt(Global(modal, QPoint(60, 40)), 1, 2);  // a row
      modal->close();
      return;
    }
    if (qobject_cast<QFileDialog*>(modal) || qobject_cast<QFontDialog*>(modal)) {
      return Keys({"Escape"});
    }
    if (modal->findChild<QLineEdit*>()) {  // the password prompt
      if (OneIn(4)) return Keys({"Escape"});
      Type("pw");
      return Keys({"Return"});
    }
    Keys({"Escape"});
  }

  void Step() {
    MainWindow& w = m_window;
    const MainControls& c = w.controls;
    const int kind = Pick(0, 29);
    const QWidget* active = QApplication::activeWindow();
    std::printf("step %d: %d (active: %s)\n", m_step, kind,
                active == &w ? "main window"
                : active     ? qPrintable(active->windowTitle())
                             : "none");
    std::fflush(stdout);
    m_settle = 3;
    switch (kind) {
      case 0:
      case 1:
      case 2: {  // a row of the list
        const int rows = c.listModel->rowCount();
        if (rows == 0) break;
        const QRect at = c.list->visualRect(c.listModel->index(Pick(0, rows - 1), 0));
        if (at.isValid() && c.list->viewport()->rect().contains(at.center())) {
          ClickAt(c.list->viewport()->mapToGlobal(at.center()));
        }
        break;
      }
      case 3: {  // its check box
        const QRect at = c.list->visualRect(c.list->indexAt(QPoint(10, 5)));
        if (at.isValid()) ClickAt(c.list->viewport()->mapToGlobal(QPoint(10, at.center().y())));
        break;
      }
      case 4:
      case 5: {  // a node of the tree
        QModelIndex node = c.tree->indexAt(QPoint(30, Pick(2, c.tree->viewport()->height())));
        if (node.isValid()) {
          ClickAt(c.tree->viewport()->mapToGlobal(c.tree->visualRect(node).center()), 1,
                  OneIn(4) ? 2 : 1);
        }
        break;
      }
      case 6:
      case 7:
      case 8: {  // typing into the editor
        ClickAt(Global(c.editor, QPoint(Pick(5, 150), Pick(5, 60))));
        static const char* texts[] = {"a", "Note ", "x y", "Event: Bday 12-25-1990", "zz"};
        Type(texts[Pick(0, 4)]);
        if (OneIn(3)) Keys({"Return"});
        if (OneIn(3)) Keys({"BackSpace", "BackSpace"});
        break;
      }
      case 9: {  // the keys of the list or the tree
        ClickAt(CentreOf(OneIn(2) ? static_cast<QWidget*>(c.list) : c.tree));
        static const char* keys[] = {"Up",  "Down",  "Page_Down", "Home",
                                     "End", "space", "Right",     "Left"};
        Keys({keys[Pick(0, 7)], keys[Pick(0, 7)]});
        break;
      }
      case 10:
        Keys({"ctrl+n"});
        break;
      case 11:
        ClickAt(CentreOf(c.list));
        Keys({"ctrl+d"});
        break;
      case 12:
        Keys({"ctrl+l"});
        break;
      case 13: {  // a search
        ClickAt(CentreOf(c.searchBox));
        static const char* terms[] = {"Note 1", "Work", "zz", "Bday", "nothing here"};
        Keys({"ctrl+a"});
        Type(terms[Pick(0, 4)]);
        Keys({"Return"});
        break;
      }
      case 14: {  // the header's "Name": sorts
        QHeaderView* header = c.list->horizontalHeader();
        ClickAt(header->mapToGlobal(QPoint(20, header->height() / 2)));
        break;
      }
      case 15:
        w.Command(OneIn(2) ? kCmdCollapseAll : kCmdExpandAll);
        break;
      case 16: {  // On Top, as the toolbar's "Settings" button does it
        QToolButton* settings = w.toolButtons.value(kCmdOnTopButton);
        // A narrow window's toolbar keeps the button behind its extension arrow.
        if (settings->isVisible() &&
            c.toolbar->rect().contains(settings->geometry().center() + QPoint(8, 0))) {
          ClickAt(CentreOf(settings) - QPoint(6, 0));
        } else {
          w.Command(kCmdOnTop);
        }
        m_settle = 12;
        break;
      }
      case 17:
        Keys({"ctrl+m"});
        break;
      case 18:
        w.Command(kCmdResizeAll);
        break;
      case 19: {  // the user resizes or maximises the window
        if (OneIn(3)) {
          QProcess::execute("wmctrl", {"-i", "-r", QString::number(w.winId()), "-b",
                                       "toggle,maximized_vert,maximized_horz"});
        } else {
          Xdotool({"windowsize", QString::number(w.winId()), QString::number(Pick(500, 1100)),
                   QString::number(Pick(300, 800))});
        }
        m_settle = 10;
        break;
      }
      case 20:
        w.Command(OneIn(3) ? kCmdClearBookmarks : OneIn(2) ? kCmdShowBookmarks : kCmdAddBookmark);
        break;
      case 21:
        w.Command(OneIn(2) ? kCmdEventReport : kCmdCategoryCounts);
        break;
      case 22:
        w.Command(kCmdAllEvents);
        break;
      case 23:
        if (OneIn(2)) {
          w.Command(kCmdViewNote);
        } else {
          Keys({"ctrl+w"});
        }
        break;
      case 24:
        if (OneIn(3)) Keys({"ctrl+t"});  // the sample database, after its question
        break;
      case 25:
        Keys({OneIn(2) ? "ctrl+s" : "F5"});
        break;
      case 26:
        w.Command(OneIn(2) ? kCmdCheckAll : kCmdUncheckAll);
        break;
      case 27:  // the pointer wanders
        Xdotool({"mousemove", QString::number(Pick(0, 1200)), QString::number(Pick(0, 900))});
        break;
      case 28:
        w.Command(OneIn(2) ? kCmdNewDatabase : kCmdReload);
        break;
      default:
        w.Command(kCmdSelectFont);
        break;
    }
  }

  void Check() {
    const MainControls& c = m_window.controls;
    const NotesTable& notes = m_window.database.Notes;
    const NoteListModel& rows = *c.listModel;
    int in_view = 0;
    for (std::size_t j = 1; j <= notes.UpperBound(); ++j) in_view += notes.IsInView(j) ? 1 : 0;
    if (rows.rowCount() != in_view) {
      Fail(QString("the list has %1 rows for %2 notes in view").arg(rows.rowCount()).arg(in_view));
      return;
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
      const std::size_t note = rows.NoteOfRow(r);
      const QString shown = rows.index(r, 0).data().toString();
      if (note < 1 || note > notes.UpperBound() || !notes.IsInView(note) ||
          shown != FromDatabaseText(notes.Trimmed(note, NoteField::Name), notes.TextCodePage())) {
        return Fail(QString("list row %1 shows \"%2\"").arg(r).arg(shown));
      }
    }
    const bool hidden = notes.UpperBound() > static_cast<std::size_t>(in_view);
    const QString header =
        QString("Name   (") + (hidden ? "*" : "") + QString::number(in_view) + ")  ";
    if (rows.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString() != header) {
      Fail("the list's header reads " +
           rows.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    const CategoryTreeModel& tree = *c.treeModel;
    int nodes = 0;
    for (int g = 0; g < tree.rowCount(); ++g) {
      const QModelIndex category = tree.index(g, 0);
      for (int k = 0; k < tree.rowCount(category); ++k) {
        const QModelIndex node = tree.index(k, 0, category);
        const int row = tree.RowOfNode(node);
        if (row < 1 || row > rows.rowCount() ||
            node.data().toString() != rows.index(row - 1, 0).data().toString()) {
          return Fail("tree node \"" + node.data().toString() + "\" is no row of the list");
        }
        ++nodes;
      }
    }
    if (nodes != rows.rowCount()) {
      Fail(QString("the tree has %1 notes, the list %2").arg(nodes).arg(rows.rowCount()));
    }
    if (m_window.views->Editor().ShownNote() != m_window.views->List().CurrentNote()) {
      QWidget* focus = QApplication::focusWidget();
      Fail(QString("the editor shows note %1, the list's selected row note %2 (focus in %3, "
                   "window %4)")
               .arg(m_window.views->Editor().ShownNote())
               .arg(m_window.views->List().CurrentNote())
               .arg(focus ? focus->metaObject()->className() : "nothing")
               .arg(m_window.isActiveWindow() ? "active" : "not active"));
    }
    CheckPicture(c.list, "list");
    CheckPicture(c.tree, "tree");
  }

  // What the screen shows of `widget` is what the widget paints, wherever no other window
  // covers it: a picture left over from before a change would differ.
  void CheckPicture(QWidget* widget, const char* name) {
    if (!widget->isVisible() || m_window.isMinimized()) return;
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    for (QWidget* other : QApplication::topLevelWidgets()) {
      if (other != &m_window && other->isVisible() && other->frameGeometry().intersects(area)) {
        return;
      }
    }
    const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    if (painted.size() != screen.size() || painted == screen) return;
    // A paint on its way shows within a moment; a stale one stays.
    if (++m_picture_misses[name] < 3) {
      m_settle = 10;
      return;
    }
    m_picture_misses[name] = 0;
    const QString base = m_folder + QString("/step%1-%2").arg(m_step).arg(name);
    painted.save(base + "-painted.png");
    screen.save(base + "-screen.png");
    Fail(QString("the screen does not show what the %1 paints (%2-*.png)").arg(name, base));
  }

  MainWindow& m_window;
  std::mt19937 m_random;
  int m_steps;
  QString m_folder;
  QTimer m_timer;
  int m_step = 0;
  int m_ticks = 0;
  int m_settle = 3;
  int m_answer_ticks = 0;
  int m_answer_tries = 0;
  bool m_in_step = false;
  int m_failures = 0;
  std::map<std::string, int> m_picture_misses;
};

}  // namespace
}  // namespace vellumkit

int main(int argc, char** argv) {
  using namespace vellumkit;
  if (argc < 2) {
    std::fprintf(stderr, "usage: random_session FOLDER [--seed N] [--steps N]\n");
    return 2;
  }
  const QString folder = argv[1];
  unsigned seed = 1;
  int steps = 300;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--seed") seed = static_cast<unsigned>(std::stoul(argv[i + 1]));
    if (std::string(argv[i]) == "--steps") steps = std::stoi(argv[i + 1]);
  }
  qInstallMessageHandler(RecordWarnings);
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  QtDesktop desktop;
  QtPrinter printer;
  AppState app;
  app.desktop = &desktop;
  app.ProgramFolder = folder.toStdString() + "/";
  const std::string notes = app.ProgramFolder + "notes.txt";
  WriteNotes(notes);
  std::ofstream(app.ProgramFolder + "vellumkit.ini")
      << "[All]\nFileName=" << notes << "\nLeft= 100\nTop= 80\nWidth= 900\nHeight= 500\n"
      << "AutoSave= 0\nConfirmDelete= 1\n";
  MainWindow window(app, printer);
  CreateMainWindow(window);
  InitialiseMainWindow(window);
  window.LayOut();
  window.show();
  RandomSession session(window, seed, steps, folder);
  QTimer::singleShot(1500, &session, [&session] { session.Start(); });
  application.exec();
  std::printf("random session: seed %u, %d failure(s)\n", seed, session.Failures());
  return session.Failures() == 0 ? 0 : 1;
}
