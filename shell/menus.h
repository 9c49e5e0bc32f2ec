#pragma once

#include <QIcon>
#include <QMap>

#include "base/command_sink.h"

class QAction;
class QMenu;
class QWidget;

namespace vellumkit {

struct AppState;

// The twelve pop-up menus, made once at start-up.
struct Menus {
  QMenu* mnuHelp = nullptr;
  QMenu* mnuEvents = nullptr;
  QMenu* mnuBookmark = nullptr;
  QMenu* mnuFile = nullptr;
  QMenu* mnuActions = nullptr;
  QMenu* mnuSettings = nullptr;
  QMenu* mnuEditor = nullptr;
  QMenu* mnuViewWindow = nullptr;
  QMenu* mnuFindBox = nullptr;
  QMenu* mnuSearchBox = nullptr;
  QMenu* mnuList = nullptr;
  QMenu* mnuTree = nullptr;
};

// Makes the twelve menus in `parent`; each item sends its command to `send`.
Menus BuildMenus(AppState& app, QWidget* parent, const CommandSink& send);

// Mirrors the options in the check marks of the Settings menu (the "Encrypt" button shows
// the rest: ShowEncryptState).
void SetMenus(AppState& app, const Menus& menus);

// The item of `menu` that sends `command`, or null.
QAction* MenuItem(const QMenu* menu, int command);

}  // namespace vellumkit
