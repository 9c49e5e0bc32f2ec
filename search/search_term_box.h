#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vellumkit {

struct AppState;

// The search-term box (506) with its history of recent terms, and the "Search" button (507).
class SearchTermBox : public QObject {
  Q_OBJECT

 public:
  // CreateCombo: the box at (100, 60), 120 wide, filled from the term history with the
  // entry of the search term selected, and the button at (300, 60), 50 x 25.
  SearchTermBox(AppState& app, QWidget* parent);

  QComboBox* Box() const { return m_box; }
  QLineEdit* Field() const;
  QPushButton* Button() const { return m_button; }

  // Puts the box's text at the top of the history (at most five entries, no two equal
  // without regard to case); an empty box shows the most recent term instead.
  void AddTermToHistory();
  // The text typed or picked: what Enter, a pick from the list and the button search for.
  QString Text() const;
  void SetText(const QString& text);
  // Every history entry and the text are removed.
  void ClearHistory();
  // The first five entries, empty where there is none.
  std::array<std::string, 5> History() const;

 signals:
  // An entry was picked from the drop-down list (506).
  void picked();
  // The "Search" button (507).
  void searchClicked();
  // A right click or the menu key in the box's edit field.
  void contextMenuRequested(QPoint global_position);

 private:
  AppState& m_app;
  QComboBox* m_box;
  QPushButton* m_button;
};

}  // namespace vellumkit
