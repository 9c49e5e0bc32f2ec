#include "search/search_term_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "base/app_state.h"
#include "base/commands.h"
#include "base/control_id.h"
#include "base/debug_trace.h"
#include "base/text_field_menu.h"

namespace vellumkit {

SearchTermBox::SearchTermBox(AppState& app, QWidget* parent) : m_app(app) {
  EnterOperation(m_app, "CreateCombo");
  const AppSettings& settings = app.Settings;
  m_box = new QComboBox(parent);
  SetControlId(m_box, kSearchBox);
  m_box->setEditable(true);
  m_box->setInsertPolicy(QComboBox::NoInsert);  // the program places every entry itself
  // What the user types is what is searched: no completion fills in a history entry.
  m_box->setCompleter(nullptr);
  // The label "Search Terms:" names the box; its field, which takes the keys, is named so too.
  m_box->setAccessibleName("Search Terms");
  m_box->lineEdit()->setAccessibleName("Search Terms");
  m_box->setGeometry(100, 60, 120, m_box->sizeHint().height());
  // An entry after an empty one has no place to go, as in a list that is filled in order.
  for (const std::string& term : settings.TermMRU) {
    if (term.empty()) break;
    m_box->addItem(QString::fromStdString(term));
  }
  const int selected = m_box->findText(QString::fromStdString(settings.SearchTerm),
                                       Qt::MatchFixedString);  // without regard to case
  if (m_box->count() > 0) m_box->setCurrentIndex(selected >= 0 ? selected : 0);
  connect(m_box, &QComboBox::activated, this, [this](int) { emit picked(); });
  RouteTextFieldMenu(m_box->lineEdit(), [this](QPoint at) { emit contextMenuRequested(at); });
  m_box->show();

  m_button = new QPushButton("Sea&rch", parent);
  SetControlId(m_button, kSearchButton);
  m_button->setGeometry(300, 60, 50, 25);
  m_button->setAutoDefault(false);
  connect(m_button, &QPushButton::clicked, this, [this] { emit searchClicked(); });
  m_button->show();
}

QLineEdit* SearchTermBox::Field() const { return m_box->lineEdit(); }

void SearchTermBox::AddTermToHistory() {
  EnterOperation(m_app, "AddTermToHistory");
  const QString term = m_box->currentText();
  if (term.isEmpty()) {
    if (m_box->count() > 0) m_box->setCurrentIndex(0);
    return;
  }
  m_box->insertItem(0, term);
  for (int i = 1; i < m_box->count(); ++i) {
    if (m_box->itemText(i).compare(term, Qt::CaseInsensitive) == 0) {
      m_box->removeItem(i);
      break;
    }
  }
  while (m_box->count() > 5) m_box->removeItem(5);
  m_box->setCurrentIndex(0);
}

QString SearchTermBox::Text() const { return m_box->currentText(); }

void SearchTermBox::SetText(const QString& text) { m_box->setEditText(text); }

void SearchTermBox::ClearHistory() {
  m_box->clear();
  m_box->clearEditText();
}

std::array<std::string, 5> SearchTermBox::History() const {
  std::array<std::string, 5> history;
  for (int i = 0; i < 5 && i < m_box->count(); ++i) {
    history[static_cast<std::size_t>(i)] = m_box->itemText(i).toStdString();
  }
  return history;
}

}  // namespace vellumkit
