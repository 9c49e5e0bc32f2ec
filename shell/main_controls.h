#pragma once

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolBar;
class QTreeView;

namespace vellumkit {

class CategoryTreeModel;
class NoteListModel;
class StatusMessage;

// The eight controls of the main window, made one by one during start-up; null until made.
struct MainControls {
  QLabel* label = nullptr;              // 505
  QToolBar* toolbar = nullptr;          // 501
  StatusMessage* statusText = nullptr;  // 502, the status bar's one part
  QStatusBar* statusBar = nullptr;      // 502
  QComboBox* searchBox = nullptr;       // 506
  QPushButton* searchButton = nullptr;  // 507
  QTreeView* tree = nullptr;            // 504
  QTableView* list = nullptr;           // 500
  QPlainTextEdit* editor = nullptr;     // 503
  NoteListModel* listModel = nullptr;
  CategoryTreeModel* treeModel = nullptr;
};

}  // namespace vellumkit
