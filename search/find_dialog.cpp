#include "search/find_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "search/find_search_term.h"
#include "shell/app_state.h"
#include "shell/debug_trace.h"
#include "shell/icons.h"
#include "shell/main_window.h"

namespace vellumkit {

namespace {

enum FindControl : int {
  kCaseBox = 510,
  kSearchButton = 511,
  kTermBox = 512,
  kFindLabel = 513,
  kStringButton = 514,
  kAndButton = 515,
  kOrButton = 516,
  kWholeWordBox = 517,
};

class FindDialog : public QDialog {
 public:
  explicit FindDialog(MainWindow& main) : QDialog(&main) {
    setWindowTitle("Find");
    setWindowIcon(ResourceIcon("xsearch", 24));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(330, 85);
    const AppSettings& settings = App().Settings;
    label = Place(new QLabel("Find This:", this), kFindLabel, 5, 10, 60, 20);
    term = Place(new QLineEdit(QString::fromStdString(settings.SearchTerm), this), kTermBox, 65, 10,
                 180, 20);
    search = Place(new QPushButton("Search", this), kSearchButton, 260, 10, 56, 25);
    case_box = Place(new QCheckBox("Case Sensitive", this), kCaseBox, 10, 35, 125, 25);
    whole_box = Place(new QCheckBox("Whole Word", this), kWholeWordBox, 10, 55, 125, 25);
    and_button = Place(new QRadioButton("AND", this), kAndButton, 140, 45, 50, 25);
    or_button = Place(new QRadioButton("OR", this), kOrButton, 190, 45, 40, 25);
    string_button = Place(new QRadioButton("String", this), kStringButton, 240, 45, 60, 25);
    case_box->setChecked(settings.CaseSensitive == 1);
    whole_box->setChecked(settings.WholeWords == 1);
    ShowMode(settings.SearchMode);
    for (QWidget* control : findChildren<QWidget*>()) control->setFont(main.controlFont);
    search->setDefault(true);
    connect(search, &QPushButton::clicked, this, &FindDialog::Search);
    label->installEventFilter(this);
    term->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(term, &QWidget::customContextMenuRequested, this, [this, &main](const QPoint& at) {
      main.menus.mnuFindBox->popup(term->mapToGlobal(at));
    });
  }

  // Exactly one mode button is selected; none for a mode other than 1, 2 or 3.
  void ShowMode(int mode) {
    for (QRadioButton* button : {and_button, or_button, string_button})
      button->setAutoExclusive(false);
    and_button->setChecked(mode == 2);
    or_button->setChecked(mode == 1);
    string_button->setChecked(mode == 3);
    for (QRadioButton* button : {and_button, or_button, string_button})
      button->setAutoExclusive(true);
  }

  void TakeOptions(AppSettings& settings) const {
    settings.CaseSensitive = case_box->isChecked() ? 1 : 0;
    settings.WholeWords = whole_box->isChecked() ? 1 : 0;
    if (string_button->isChecked()) settings.SearchMode = 3;
    if (and_button->isChecked()) settings.SearchMode = 2;
    if (or_button->isChecked()) settings.SearchMode = 1;
  }

  QLabel* label;
  QLineEdit* term;
  QPushButton* search;
  QCheckBox* case_box;
  QCheckBox* whole_box;
  QRadioButton* and_button;
  QRadioButton* or_button;
  QRadioButton* string_button;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label && event->type() == QEvent::MouseButtonDblClick) {
      ViewAllRecords();
      return true;
    }
    return QDialog::eventFilter(watched, event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return Search();
    QDialog::keyPressEvent(event);  // Escape ends the dialog
  }
  void closeEvent(QCloseEvent* event) override {
    if (MainWindow* main = App().mainWindow) main->controls.list->setFocus();
    QDialog::closeEvent(event);
  }
  void done(int result) override {
    Forget();
    QDialog::done(result);
  }

 private:
  template <typename Control>
  Control* Place(Control* control, int id, int x, int y, int w, int h) {
    MainWindow::SetControlId(control, id);
    control->setGeometry(x, y, w, h);
    return control;
  }
  void Search() {
    App().Settings.SearchTerm = term->text().trimmed().toStdString();
    FindSearchTerm();
  }
  // The options chosen here are kept even when the dialog closes without a search.
  void Forget();
};

FindDialog*& OpenDialog() {
  static FindDialog* dialog = nullptr;
  return dialog;
}

void FindDialog::Forget() {
  if (OpenDialog() != this) return;
  TakeOptions(App().Settings);
  OpenDialog() = nullptr;
}

}  // namespace

void DisplayFind() {
  if (OpenDialog()) return;
  EnterOperation("DisplayFind");
  MainWindow& main = *App().mainWindow;
  auto* dialog = new FindDialog(main);
  OpenDialog() = dialog;
  dialog->move(main.mapToGlobal(QPoint(0, 0)) + QPoint(100, -100));
  dialog->show();
}

void EndFindDialog() {
  if (FindDialog* dialog = OpenDialog()) dialog->reject();
}

bool FindDialogOpen() { return OpenDialog() != nullptr; }

void TakeOptionsFromFindDialog(AppSettings& settings) {
  if (const FindDialog* dialog = OpenDialog()) dialog->TakeOptions(settings);
}

void ShowSearchModeInFindDialog(int mode) {
  if (FindDialog* dialog = OpenDialog()) dialog->ShowMode(mode);
}

}  // namespace vellumkit
