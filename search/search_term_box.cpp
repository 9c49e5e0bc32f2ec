#include "search/search_term_box.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "search/find_search_term.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/debug_trace.h"
#include "shell/dispatch.h"
#include "shell/main_window.h"

namespace vellumkit {

void CreateCombo(MainWindow& window) {
  EnterOperation("CreateCombo");
  const AppSettings& settings = App().Settings;
  auto* box = new QComboBox(&window);
  MainWindow::SetControlId(box, kSearchBox);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);  // the program places every entry itself
  box->setGeometry(100, 60, 120, box->sizeHint().height());
  // An entry after an empty one has no place to go, as in a list that is filled in order.
  for (const std::string& term : settings.TermMRU) {
    if (term.empty()) break;
    box->addItem(QString::fromStdString(term));
  }
  const int selected = box->findText(QString::fromStdString(settings.SearchTerm),
                                     Qt::MatchFixedString);  // without regard to case
  if (box->count() > 0) box->setCurrentIndex(selected >= 0 ? selected : 0);
  QObject::connect(box, &QComboBox::activated, box,
                   [](int) { MainWindowCommand(kCmdSearchBoxPicked); });
  QLineEdit* field = box->lineEdit();
  field->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(field, &QWidget::customContextMenuRequested, field,
                   [&window, field](const QPoint& at) {
                     window.menus.mnuSearchBox->popup(field->mapToGlobal(at));
                   });
  box->show();

  auto* button = new QPushButton("Search", &window);
  MainWindow::SetControlId(button, kSearchButton);
  button->setGeometry(300, 60, 50, 25);
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [] { MainWindowCommand(kCmdSearch); });
  button->show();

  window.controls.searchBox = box;
  window.controls.searchButton = button;
}

void AddTermToHistory() {
  EnterOperation("AddTermToHistory");
  QComboBox* box = App().mainWindow->controls.searchBox;
  const QString term = box->currentText();
  if (term.isEmpty()) {
    if (box->count() > 0) box->setCurrentIndex(0);
    return;
  }
  box->insertItem(0, term);
  for (int i = 1; i < box->count(); ++i) {
    if (box->itemText(i).compare(term, Qt::CaseInsensitive) == 0) {
      box->removeItem(i);
      break;
    }
  }
  while (box->count() > 5) box->removeItem(5);
  box->setCurrentIndex(0);
}

std::string SearchBoxText() {
  return App().mainWindow->controls.searchBox->currentText().toStdString();
}

void OpenSearch() {
  EnterOperation("OpenSearch");
  QWidget* focused = QApplication::focusWidget();
  QString selected;
  if (auto* edit = qobject_cast<QPlainTextEdit*>(focused)) {
    selected = edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, "\r\n");
  } else if (auto* line = qobject_cast<QLineEdit*>(focused)) {
    selected = line->selectedText();
  }
  if (selected.isEmpty()) return;
  App().Settings.SearchTerm = selected.toStdString();
  App().mainWindow->controls.searchBox->setEditText(selected);
  FindSearchTerm();
}

}  // namespace vellumkit
