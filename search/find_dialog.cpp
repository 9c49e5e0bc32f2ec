/*
 * Lays out the window where a search is set up and turns what the user does there into signals; it
 * runs no search itself. The constructor fills the controls from the settings, ShowMode can change
 * the mode buttons later, and TakeOptions writes the boxes back into a settings object. The term
 * is not among those options and leaves only with searchRequested. Escape and the close box both
 * lead to done, which announces the end while the controls can still be read.
 */
#include "search/find_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "base/app_settings.h"
#include "base/control_id.h"
#include "base/text_field_menu.h"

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

template <typename Control>
Control* Place(Control* control, int id, int x, int y, int w, int h) {
  SetControlId(control, id);
  control->setGeometry(x, y, w, h);
  return control;
}

}  // namespace

FindDialog::FindDialog(const AppSettings& settings, const QFont& control_font, const QIcon& icon,
                       QWidget* main_window)
    : QDialog(main_window) {
  setWindowTitle("Find");
  setWindowIcon(icon);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(330, 85);
  m_label = Place(new QLabel("Find &This:", this), kFindLabel, 5, 10, 60, 20);
  m_term = Place(new QLineEdit(QString::fromStdString(settings.SearchTerm), this), kTermBox, 65, 10,
                 180, 20);
  m_label->setBuddy(m_term);
  m_search = Place(new QPushButton("&Search", this), kSearchButton, 260, 10, 56, 25);
  m_case_box = Place(new QCheckBox("&Case Sensitive", this), kCaseBox, 10, 35, 125, 25);
  m_whole_box = Place(new QCheckBox("&Whole Word", this), kWholeWordBox, 10, 55, 125, 25);
  m_and_button = Place(new QRadioButton("&AND", this), kAndButton, 140, 45, 50, 25);
  m_or_button = Place(new QRadioButton("&OR", this), kOrButton, 190, 45, 40, 25);
  m_string_button = Place(new QRadioButton("St&ring", this), kStringButton, 240, 45, 60, 25);
  // Only the value 1 ticks a box; another value shows as unticked, and TakeOptions then writes it
  // back as 0.
  m_case_box->setChecked(settings.CaseSensitive == 1);
  m_whole_box->setChecked(settings.WholeWords == 1);
  ShowMode(settings.SearchMode);
  // Reaches only the controls that exist by now, so it has to come after the last Place.
  for (QWidget* control : findChildren<QWidget*>()) control->setFont(control_font);
  m_search->setDefault(true);
  connect(m_search, &QPushButton::clicked, this,
          [this] { emit searchRequested(m_term->text().trimmed()); });
  // QLabel has no double-click signal, so the dialog watches the label's events in eventFilter.
  m_label->installEventFilter(this);
  RouteTextFieldMenu(m_term, [this](QPoint at) { emit contextMenuRequested(at); });
}

void FindDialog::ShowMode(int mode) {
  QRadioButton* const buttons[] = {m_and_button, m_or_button, m_string_button};
  // Qt refuses to uncheck the selected button of an auto-exclusive group, so the rule is lifted
  // while the states are set. With mode 0, for example, all three buttons end up unchecked.
  for (QRadioButton* button : buttons) button->setAutoExclusive(false);
  m_and_button->setChecked(mode == 2);
  m_or_button->setChecked(mode == 1);
  m_string_button->setChecked(mode == 3);
  for (QRadioButton* button : buttons) button->setAutoExclusive(true);
}

void FindDialog::TakeOptions(AppSettings& settings) const {
  settings.CaseSensitive = m_case_box->isChecked() ? 1 : 0;
  settings.WholeWords = m_whole_box->isChecked() ? 1 : 0;
  // With no button selected, SearchMode keeps the value it had.
  if (m_string_button->isChecked()) settings.SearchMode = 3;
  if (m_and_button->isChecked()) settings.SearchMode = 2;
  if (m_or_button->isChecked()) settings.SearchMode = 1;
}

bool FindDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_label && event->type() == QEvent::MouseButtonDblClick) {
    emit viewAllRequested();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void FindDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Returning here keeps the key from QDialog, which would click the default button and so
    // request the same search a second time.
    emit searchRequested(m_term->text().trimmed());
    return;
  }
  QDialog::keyPressEvent(event);  // Escape ends the dialog
}

void FindDialog::closeEvent(QCloseEvent* event) {
  emit closedByCloseBox();
  QDialog::closeEvent(event);
}

void FindDialog::done(int result) {
  // A second call before the dialog is deleted does not announce the end again. The signal goes
  // out before QDialog::done, so its receivers can still call TakeOptions.
  if (!m_ended) {
    m_ended = true;
    emit ending();
  }
  QDialog::done(result);
}

}  // namespace vellumkit
