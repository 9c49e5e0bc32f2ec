#include "shell/window_layout.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

#include "shell/app_state.h"
#include "shell/debug_trace.h"
#include "shell/main_window.h"
#include "shell/program_version.h"
#include "shell/window_arithmetic.h"

namespace vellumkit {

void ResizeWindow() {
  EnterOperation("ResizeWindow");
  MainWindow* window = App().mainWindow;
  if (!window) return;
  const int w = window->width();
  const int h = window->height();
  MainControls& c = window->controls;
  // The toolbar and the status bar fit themselves to the new width.
  if (c.toolbar) c.toolbar->setGeometry(0, 0, w, c.toolbar->sizeHint().height());
  if (c.statusBar) {
    const int height = c.statusBar->sizeHint().height();
    c.statusBar->setGeometry(0, h - height, w, height);
  }
  const ControlLayout layout =
      LayoutControls(w, h, App().Settings.EqualSize, App().Settings.WideControls);
  if (c.searchButton) c.searchButton->move(layout.search_button.x, layout.search_button.y);
  if (c.searchBox) c.searchBox->resize(layout.search_box.width, c.searchBox->height());
  if (c.editor) {
    c.editor->setGeometry(layout.editor.left, layout.editor.top, layout.editor.width,
                          layout.editor.height);
  }
  if (c.tree) c.tree->resize(layout.tree.width, layout.tree.height);
  if (c.list) {
    c.list->setGeometry(layout.list.left, layout.list.top, layout.list.width, layout.list.height);
    c.list->horizontalHeader()->resizeSection(0, layout.name_column_width);
  }
}

void SetWindowTitle() {
  EnterOperation("SetWindowTitle");
  MainWindow* window = App().mainWindow;
  if (!window) return;
  const auto title =
      WindowTitle(App().Settings.FileInTitle, kProgramVersion, App().Store.CurrentFilePath);
  if (title) window->setWindowTitle(QString::fromStdString(*title));
}

}  // namespace vellumkit
