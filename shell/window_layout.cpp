/*
 * Fits the main window's controls to its current width and height. The two bars take their heights
 * from their own size hints, and the other controls take theirs from LayoutControls, fed with the
 * same width and height and two settings. Each control is tested for null first, so a partly
 * filled set is accepted.
 */
#include "shell/window_layout.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

#include "base/app_state.h"
#include "base/debug_trace.h"
#include "base/window_arithmetic.h"
#include "shell/main_controls.h"

namespace vellumkit {

void ResizeWindow(AppState& app, QWidget* window, const MainControls& c) {
  EnterOperation(app, "ResizeWindow");
  const AppSettings& settings = app.Settings;
  const int w = window->width();
  const int h = window->height();
  // The toolbar and the status bar fit themselves to the new width.
  if (c.toolbar) c.toolbar->setGeometry(0, 0, w, c.toolbar->sizeHint().height());
  if (c.statusBar) {
    const int height = c.statusBar->sizeHint().height();
    // Subtracting the bar's own height puts its lower edge on the window's.
    c.statusBar->setGeometry(0, h - height, w, height);
  }
  const ControlLayout layout = LayoutControls(w, h, settings.EqualSize, settings.WideControls);
  if (c.searchButton) c.searchButton->move(layout.search_button.x, layout.search_button.y);
  // Only the width follows the window; the box keeps its height and its place.
  if (c.searchBox) c.searchBox->resize(layout.search_box.width, c.searchBox->height());
  if (c.editor) {
    c.editor->setGeometry(layout.editor.left, layout.editor.top, layout.editor.width,
                          layout.editor.height);
  }
  // The tree is resized but not moved, so its corner must be set elsewhere.
  if (c.tree) c.tree->resize(layout.tree.width, layout.tree.height);
  if (c.list) {
    c.list->setGeometry(layout.list.left, layout.list.top, layout.list.width, layout.list.height);
    c.list->horizontalHeader()->resizeSection(0, layout.name_column_width);
  }
}

}  // namespace vellumkit
