#include "shell/toolbar.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QProxyStyle>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

#include "base/commands.h"
#include "base/control_id.h"
#include "shell/icons.h"
#include "shell/menus.h"

namespace vellumkit {

namespace {

enum class ButtonKind { kPlain, kDropDown, kCheck };

struct ToolbarButton {
  // The caption, its mnemonic marked by "&"; null for a separator.
  const char* text;
  int command;
  const char* icon;
  ButtonKind kind;
  QMenu* Menus::*menu;
  const char* tooltip;
  // What a screen reader says the body does, where the tooltip does not say it; null where it
  // does.
  const char* description = nullptr;
};

constexpr int kButtonIconSize = 24;

constexpr ToolbarButton kButtons[] = {
    {"&File", kCmdOpen, "xopen", ButtonKind::kDropDown, &Menus::mnuFile,
     "Open Existing Database File"},
    {nullptr, 0, nullptr, ButtonKind::kPlain, nullptr, nullptr},
    {"&New", kCmdAddNote, "xadd", ButtonKind::kPlain, nullptr, "Add New Note"},
    {"&Delete", kCmdDelete, "xdelete", ButtonKind::kPlain, nullptr,
     "Delete Checked or Selected Notes"},
    {"&View", kCmdViewNote, "xview", ButtonKind::kPlain, nullptr, "View selected Notes"},
    {nullptr, 0, nullptr, ButtonKind::kPlain, nullptr, nullptr},
    {"C&ollapse", kCmdCollapse, "xcollapse", ButtonKind::kPlain, nullptr,
     "Collapse All Categories"},
    {"View A&ll", kCmdViewAll, "xviewall", ButtonKind::kPlain, nullptr,
     "View All Notes in ListView"},
    {"F&ind", kCmdFind, "xsearch", ButtonKind::kPlain, nullptr, "Open Find Dialog"},
    {nullptr, 0, nullptr, ButtonKind::kPlain, nullptr, nullptr},
    {"&Copy", kCmdCopySelection, "xcopy", ButtonKind::kPlain, nullptr,
     "Copy Editor Selection (All If No Selection)"},
    {"&Print", kCmdPrintSelection, "xxprint", ButtonKind::kPlain, nullptr,
     "Print Editor Selection (All if No Selection)"},
    {"E&mail", kCmdEmail, "xemail", ButtonKind::kPlain, nullptr, "Send Email"},
    {"&Bookmark", kCmdAddBookmark, "xbookmark", ButtonKind::kDropDown, &Menus::mnuBookmark, "",
     "Add Bookmark"},
    {"&Events", kCmdEventReport, "xdate", ButtonKind::kDropDown, &Menus::mnuEvents,
     "Show Event Report"},
    {"&Actions", kCmdCloseViewWindowsButton, "xactions", ButtonKind::kDropDown, &Menus::mnuActions,
     "Send Text Message", "Close View Dialogs"},
    {nullptr, 0, nullptr, ButtonKind::kPlain, nullptr, nullptr},
    {"Encr&ypt", kCmdEncrypt, "xkey", ButtonKind::kCheck, nullptr, "Encrypt File on Save"},
    {"&Settings", kCmdOnTopButton, "xsettings", ButtonKind::kDropDown, &Menus::mnuSettings,
     "On Top"},
    {"&Help", kCmdHelp, "xhelp", ButtonKind::kDropDown, &Menus::mnuHelp, "Open Help dialog"},
};

// Win32 toolbar proportions: 4-pixel separators and buttons no wider than their text.
class ToolbarStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_ToolBarSeparatorExtent:
        return 4;
      case PM_ToolBarItemSpacing:
      case PM_ToolBarItemMargin:
      case PM_ToolBarFrameWidth:
        return 0;
      case PM_MenuButtonIndicator:
        return 11;
      case PM_ButtonMargin:
        return 3;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

// A button as wide as its text or image, with a few pixels to spare: Qt's own adds the
// width of two blanks to every text, which would push the last buttons off a window of the
// standard width.
class ToolbarButtonWidget : public QToolButton {
 public:
  using QToolButton::QToolButton;
  QSize sizeHint() const override {
    if (!m_size.isValid()) {
      const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
      int width = std::max(iconSize().width(), text.width()) + 8;
      if (popupMode() == MenuButtonPopup) {
        width += style()->pixelMetric(QStyle::PM_MenuButtonIndicator);
      }
      m_size = QSize(width, iconSize().height() + text.height() + 16);
    }
    return m_size;
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // Alt and the underlined letter: a drop-down button opens its menu, any other button is
  // pressed.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
      PressByKey(this, popupMode() == MenuButtonPopup);
      return true;
    }
    return QToolButton::event(event);
  }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
      m_size = QSize();
    }
    QToolButton::changeEvent(event);
  }

 private:
  mutable QSize m_size;  // measured once: the layout asks many times
};

// A toolbar button as a screen reader has it: its caption, what its body does, its key, and
// the ways to press it, each of which acts as a click or a key does, through the command.
class ToolbarButtonAccessible : public QAccessibleWidget {
 public:
  explicit ToolbarButtonAccessible(QToolButton* button)
      : QAccessibleWidget(button, QAccessible::PushButton) {}

  QAccessible::Role role() const override {
    return Button()->isCheckable() ? QAccessible::CheckBox : QAccessible::PushButton;
  }
  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return Button()->text().remove('&');
      case QAccessible::Description:
        return Button()->accessibleDescription().isEmpty() ? Button()->toolTip()
                                                           : Button()->accessibleDescription();
      case QAccessible::Accelerator:
        return QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText);
      default:
        return QAccessibleWidget::text(t);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = Button()->isCheckable();
    state.checked = Button()->isChecked();
    state.pressed = Button()->isDown();
    state.hasPopup = Button()->menu() != nullptr;
    return state;
  }
  // Its menu is a window of its own, which a screen reader meets as it opens.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QStringList actionNames() const override {
    if (!Button()->isEnabled()) return {};
    if (Button()->isCheckable()) return {toggleAction()};
    if (Button()->menu()) return {pressAction(), showMenuAction()};
    return {pressAction()};
  }
  void doAction(const QString& action) override {
    if (!Button()->isEnabled()) return;
    if (action == showMenuAction() && Button()->menu()) return PressByKey(Button(), true);
    if (action == pressAction() || action == toggleAction()) return PressByKey(Button(), false);
    QAccessibleWidget::doAction(action);
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    const bool by_letter = Button()->menu() ? action == showMenuAction()
                                            : action == pressAction() || action == toggleAction();
    if (!by_letter) return {};
    return {QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText)};
  }

 private:
  QToolButton* Button() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* ToolbarButtonAccessibleOf(const QString& class_name, QObject* object) {
  if (class_name != "QToolButton") return nullptr;
  auto* button = dynamic_cast<ToolbarButtonWidget*>(object);
  return button ? new ToolbarButtonAccessible(button) : nullptr;
}

}  // namespace

QString TooltipText(int command) {
  for (const ToolbarButton& button : kButtons) {
    if (button.text && button.command == command) return button.tooltip;
  }
  return {};
}

QString EncryptTooltip(bool strong) {
  return TooltipText(kCmdEncrypt) +
         (strong ? ", with Strong Encryption" : ", with the Classic Cipher (weak)");
}

Toolbar BuildToolbar(QWidget* parent, IconCache& icons, const CommandSink& send) {
  static const bool accessible = [] {
    QAccessible::installFactory(ToolbarButtonAccessibleOf);
    return true;
  }();
  (void)accessible;
  Toolbar made;
  auto* toolbar = new QToolBar(parent);
  toolbar->setAccessibleName("Toolbar");
  made.bar = toolbar;
  SetControlId(toolbar, kToolbar);
  toolbar->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  auto* style = new ToolbarStyle;
  style->setParent(toolbar);
  toolbar->setStyle(style);
  for (const ToolbarButton& entry : kButtons) {
    if (!entry.text) {
      toolbar->addSeparator();
      continue;
    }
    auto* button = new ToolbarButtonWidget(toolbar);
    button->setStyle(style);
    button->setFocusPolicy(Qt::NoFocus);  // the toolbar is no stop of the Tab key
    button->setText(entry.text);
    button->setIcon(icons.Icon(entry.icon, kButtonIconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setToolTip(TooltipText(entry.command));
    if (entry.description) button->setAccessibleDescription(entry.description);
    // The body sends the command; the arrow of a drop-down button opens its menu, which
    // the menus attach once they are made.
    if (entry.kind == ButtonKind::kDropDown) button->setPopupMode(QToolButton::MenuButtonPopup);
    const int command = entry.command;
    if (entry.kind == ButtonKind::kCheck) {
      // A click, a key or a screen reader's toggle all flip the button first; the command
      // decides what it shows (ShowEncryptState), so that it never shows a state the program
      // does not hold.
      button->setCheckable(true);
      QObject::connect(button, &QToolButton::toggled, button, [button, send, command] {
        const QSignalBlocker unflipped(button);
        button->toggle();
        send(command);
      });
    } else {
      QObject::connect(button, &QToolButton::clicked, button, [send, command] { send(command); });
    }
    toolbar->addWidget(button);
    made.buttons.insert(entry.command, button);
  }
  return made;
}

void DrawToolbarIconsAhead(IconsDrawnAhead& ahead) {
  for (const ToolbarButton& entry : kButtons) {
    if (entry.icon) ahead.Draw(entry.icon, kButtonIconSize);
  }
}

void PressByKey(QToolButton* button, bool open_menu) {
  if (open_menu) {
    button->showMenu();
  } else {
    button->click();
  }
}

void ShowEncryptState(QToolButton* encrypt_button, bool save_encrypted, bool strong) {
  const QSignalBlocker shown_only(encrypt_button);
  encrypt_button->setChecked(save_encrypted);
  encrypt_button->setToolTip(EncryptTooltip(strong));
}

void AttachDropDownMenus(const Toolbar& toolbar, const Menus& menus) {
  for (const ToolbarButton& entry : kButtons) {
    if (entry.menu) toolbar.buttons.value(entry.command)->setMenu(menus.*entry.menu);
  }
}

}  // namespace vellumkit
