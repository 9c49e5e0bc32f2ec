#pragma once

#include <QMap>
#include <QString>

#include "base/command_sink.h"

class QToolBar;
class QToolButton;
class QWidget;

namespace vellumkit {

class IconCache;
class IconsDrawnAhead;
struct Menus;

struct Toolbar {
  QToolBar* bar = nullptr;
  QMap<int, QToolButton*> buttons;  // by command
};

// Makes the toolbar (501) in `parent` with its sixteen buttons and four separators; each
// button's body sends its command to `send`.
Toolbar BuildToolbar(QWidget* parent, IconCache& icons, const CommandSink& send);
// Begins drawing the buttons' icons, in the buttons' order, for BuildToolbar to take.
void DrawToolbarIconsAhead(IconsDrawnAhead& ahead);

// Presses a toolbar button as a key does: opens the menu of a drop-down button when
// `open_menu`, else presses the button's body.
void PressByKey(QToolButton* button, bool open_menu);

// Gives each drop-down button its menu (from the arrow), once the menus exist.
void AttachDropDownMenus(const Toolbar& toolbar, const Menus& menus);

// The tooltip of a toolbar command; empty for the "Bookmark" button and any other id.
QString TooltipText(int command);
// The tooltip of the "Encrypt" button, which names the form an encrypted save writes.
QString EncryptTooltip(bool strong);
// Shows on the "Encrypt" button whether a save encrypts, and in its tooltip in which form.
void ShowEncryptState(QToolButton* encrypt_button, bool save_encrypted, bool strong);

}  // namespace vellumkit
