#pragma once

#include <QFont>
#include <QIcon>
#include <QMap>
#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTableView;
class QTreeView;

namespace vellumkit {

class CategoryTreeModel;
class NoteListModel;

// The eight controls of the main window, made one by one during start-up.
struct MainControls {
  QLabel* label = nullptr;              // 505
  QToolBar* toolbar = nullptr;          // 501
  QLabel* statusText = nullptr;         // 502, the status bar's one part
  QStatusBar* statusBar = nullptr;      // 502
  QComboBox* searchBox = nullptr;       // 506
  QPushButton* searchButton = nullptr;  // 507
  QTreeView* tree = nullptr;            // 504
  QTableView* list = nullptr;           // 500
  QPlainTextEdit* editor = nullptr;     // 503
  NoteListModel* listModel = nullptr;
  CategoryTreeModel* treeModel = nullptr;
};

// The twelve pop-up menus.
struct Menus {
  QMenu* mnuHelp = nullptr;
  QMenu* mnuEvents = nullptr;
  QMenu* mnuBookmark = nullptr;
  QMenu* mnuFile = nullptr;
  QMenu* mnuActions = nullptr;
  QMenu* mnuSettings = nullptr;
  QMenu* mnuEditor = nullptr;
  QMenu* mnuViewWindow = nullptr;
  QMenu* mnuFindBox = nullptr;
  QMenu* mnuSearchBox = nullptr;
  QMenu* mnuList = nullptr;
  QMenu* mnuTree = nullptr;
};

// The program's one main window. Its controls sit where the layout rules put them, by
// pixel, with no layout manager.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // The value every copy of the program stores in its main window, by which a second
  // copy recognises the first one's window.
  static constexpr unsigned kMarker = 0x564B4D57;

  MainWindow();
  ~MainWindow() override;

  MainControls controls;
  Menus menus;
  QMap<int, QToolButton*> toolButtons;  // by command
  QFont controlFont;
  QFont noteFont;
  QIcon sortArrowImages[2];  // "xsortup", "xsortdown"

  // The control with that identifier (500 to 507), or null before it is made.
  QWidget* Control(int id) const;
  // Stores `id` in a control so that the dispatch and the tests find it by number.
  static void SetControlId(QWidget* control, int id);
  static int ControlIdOf(const QWidget* control);

  void StoreMarker();
  bool HasMarker() const;
  void SetStatusText(const QString& text);
  QString StatusText() const;
  // The "File" button shows "xdirty" while there are unsaved changes, else "xclean".
  void ShowDirty(bool dirty);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Sets the text of the status bar, when there is a main window to show it.
void SetStatusText(const QString& text);

}  // namespace vellumkit
