#include "base/message_box_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/dialog_frame.h"

namespace vellumkit {

namespace {

// Lines wrap at this width, unless columns need more.
constexpr int kWrapWidth = 500;
// Room left for the window manager's title bar and borders, which are not known before the
// box is on the screen.
constexpr int kFrameAllowance = 48;
// The height a box is placed for: only a taller one is moved to fit the screen.
constexpr int kPlacedHeight = 170;
// Space between two columns of TAB-separated entries.
constexpr qreal kColumnGap = 16;

struct Columns {
  QList<QTextOption::Tab> tabs;
  qreal width = 0;  // of the widest line that holds a TAB
};

// A tab stop after each column, as far as the widest entry of that column reaches, so that
// entries line up whatever the width of a name before them.
Columns ColumnsOf(const QStringList& lines, const QFontMetricsF& metrics) {
  QList<qreal> widths;
  for (const QString& line : lines) {
    const QStringList cells = line.split('\t');
    for (qsizetype c = 0; c + 1 < cells.size(); ++c) {
      if (widths.size() <= c) widths.append(0);
      widths[c] = std::max(widths[c], metrics.horizontalAdvance(cells[c]));
    }
  }
  Columns columns;
  qreal position = 0;
  for (qreal width : widths) {
    position += std::ceil(width) + kColumnGap;
    columns.tabs.append(QTextOption::Tab(position, QTextOption::LeftTab));
  }
  for (const QString& line : lines) {
    const qsizetype last_tab = line.lastIndexOf('\t');
    if (last_tab < 0) continue;
    const qsizetype tabs = line.count('\t');
    columns.width = std::max(columns.width, columns.tabs[tabs - 1].position +
                                                metrics.horizontalAdvance(line.mid(last_tab + 1)));
  }
  return columns;
}

QRect AvailableArea(QPoint at) {
  const QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QStyle::StandardPixmap PixmapOf(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Information:
      return QStyle::SP_MessageBoxInformation;
    case QMessageBox::Warning:
      return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Critical:
      return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question:
      return QStyle::SP_MessageBoxQuestion;
    default:
      return QStyle::SP_CustomBase;  // no icon
  }
}

}  // namespace

MessageBoxDialog::MessageBoxDialog(QMessageBox::Icon icon, const QString& caption,
                                   const QString& text, const QList<MessageButton>& buttons,
                                   qsizetype default_button)
    : m_text(text), m_answer(0) {
  AskForCloseButtonOnly(this);
  setWindowTitle(caption);
  auto* layout = new QGridLayout(this);
  auto* icon_label = new QLabel(this);
  if (const QStyle::StandardPixmap pixmap = PixmapOf(icon); pixmap != QStyle::SP_CustomBase) {
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon_label->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(size, size));
  }
  layout->addWidget(icon_label, 0, 0, Qt::AlignTop);

  // Names and texts of notes are shown as written: no markup, blanks and TABs kept.
  m_view = new QTextEdit(this);
  m_view->setReadOnly(true);
  m_view->setAcceptRichText(false);
  m_view->setFrameShape(QFrame::NoFrame);
  m_view->viewport()->setAutoFillBackground(false);
  m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_view->setAccessibleName(caption);
  layout->addWidget(m_view, 0, 1, Qt::AlignLeft | Qt::AlignTop);
  layout->setColumnStretch(1, 1);  // a box widened for its caption keeps its text by the icon

  m_buttons = new QDialogButtonBox(this);
  for (const MessageButton& button : buttons) {
    QPushButton* push = m_buttons->addButton(button.text, button.role);
    const int answer = button.answer;
    connect(push, &QPushButton::clicked, this, [this, answer] {
      m_answer = answer;
      done(QDialog::Accepted);
    });
    // The default button is counted in the order given, wherever the platform puts it.
    if (&button == &buttons[std::clamp<qsizetype>(default_button, 0, buttons.size() - 1)]) {
      push->setDefault(true);
      push->setFocus();
    }
  }
  layout->addWidget(m_buttons, 1, 0, 1, 2);
  SizeText();
  FixSizeToFitCaption(this);
}

QList<QAbstractButton*> MessageBoxDialog::Buttons() const { return m_buttons->buttons(); }

void MessageBoxDialog::SizeText() {
  QString shown = m_text;
  shown.replace("\r\n", "\n");
  const QStringList lines = shown.split('\n');
  // The text is measured in the font it is shown in, which the style gives at polishing.
  ensurePolished();
  m_view->ensurePolished();
  m_view->document()->setDefaultFont(m_view->font());
  const QFontMetricsF metrics(m_view->font());
  const Columns columns = ColumnsOf(lines, metrics);
  m_view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  m_view->document()->setDocumentMargin(0);
  m_view->setPlainText(shown);
  QTextBlockFormat stops;
  stops.setTabPositions(columns.tabs);
  QTextCursor all(m_view->document());
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(stops);

  qreal natural = columns.width;
  for (const QString& line : lines) {
    if (!line.contains('\t')) natural = std::max(natural, metrics.horizontalAdvance(line));
  }
  const QRect area = AvailableArea(QCursor::pos());
  const int widest = std::max(200, area.width() - 2 * kFrameAllowance);
  const int width = std::min<int>(
      widest, static_cast<int>(
                  std::ceil(std::min<qreal>(natural, std::max<qreal>(kWrapWidth, columns.width)))) +
                  2);
  // The view wraps at its own width; a copy tells how high the text is at that width.
  const std::unique_ptr<QTextDocument> measured(m_view->document()->clone());
  measured->setTextWidth(width);
  const int text_height = static_cast<int>(std::ceil(measured->size().height()));

  // What the rest of the box takes: the buttons, the margins and the spacing.
  const QMargins margins = layout()->contentsMargins();
  const int others = m_buttons->sizeHint().height() + margins.top() + margins.bottom() +
                     static_cast<QGridLayout*>(layout())->verticalSpacing();
  const int room = area.height() - kFrameAllowance - others;
  if (text_height <= room) {
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFixedSize(width, text_height);
  } else {
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setFixedSize(width + m_view->verticalScrollBar()->sizeHint().width(), room);
  }
}

void MessageBoxDialog::Place(QPoint top_left) {
  QPoint at = top_left;
  const QRect area = AvailableArea(top_left);
  const int outer_height = height() + kFrameAllowance;
  if (height() > kPlacedHeight && at.y() + outer_height > area.bottom()) {
    at.setY(std::max(area.top(), area.bottom() - outer_height));
  }
  move(at);
}

}  // namespace vellumkit
