#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vellumkit {

struct AppSettings;

// The find dialog: a term, the case and whole-word options and the search mode, with a
// "Search" button; modeless, owned by the main window, placed by its opener.
class FindDialog : public QDialog {
  Q_OBJECT

 public:
  FindDialog(const AppSettings& settings, const QFont& control_font, const QIcon& icon,
             QWidget* main_window);

  // Exactly one mode button is selected; none for a mode other than 1, 2 or 3.
  void ShowMode(int mode);
  // The dialog's options: case, whole words and the selected mode.
  void TakeOptions(AppSettings& settings) const;
  QLineEdit* TermBox() const { return m_term; }

 signals:
  // "Search" or Enter, with the term stripped of leading and trailing blanks.
  void searchRequested(const QString& term);
  // A double click on "Find This:".
  void viewAllRequested();
  // The close box was used (not Escape).
  void closedByCloseBox();
  // A right click or the menu key in the term box.
  void contextMenuRequested(QPoint global_position);
  // The dialog is about to end, however it ends: its options are still there to take.
  void ending();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  QLabel* m_label;
  QLineEdit* m_term;
  QPushButton* m_search;
  QCheckBox* m_case_box;
  QCheckBox* m_whole_box;
  QRadioButton* m_and_button;
  QRadioButton* m_or_button;
  QRadioButton* m_string_button;
  bool m_ended = false;
};

}  // namespace vellumkit
