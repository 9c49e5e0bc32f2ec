/*
 * Keeps keys and commands in one table that serves both the live shortcuts and the key texts
 * looked up for a command, so that the two cannot drift apart.
 */
#include "shell/accelerators.h"

#include <QShortcut>
#include <QWidget>

#include "base/app_state.h"
#include "base/commands.h"
#include "base/debug_trace.h"

namespace vellumkit {

namespace {

struct Accelerator {
  QKeyCombination key;
  int command;
};

// Order matters where a command has two keys: AcceleratorOf returns the first match, so kCmdFind
// yields F3, not Ctrl+F.
const Accelerator kAccelerators[] = {
    {Qt::Key_F1, kCmdHelp},
    {Qt::Key_F3, kCmdFind},
    {Qt::Key_F5, kCmdReload},
    {Qt::CTRL | Qt::Key_D, kCmdDelete},
    {Qt::CTRL | Qt::Key_F, kCmdFind},
    {Qt::CTRL | Qt::Key_G, kCmdFocusSearchBox},
    {Qt::CTRL | Qt::Key_L, kCmdViewAll},
    {Qt::CTRL | Qt::Key_W, kCmdCloseViewWindows},
    {Qt::CTRL | Qt::Key_M, kCmdWideControls},
    {Qt::CTRL | Qt::Key_N, kCmdAddNote},
    {Qt::CTRL | Qt::Key_P, kCmdPrint},
    {Qt::CTRL | Qt::Key_R, kCmdCategoryCounts},
    {Qt::CTRL | Qt::Key_S, kCmdSave},
    {Qt::CTRL | Qt::Key_T, kCmdSampleDatabase},
    {Qt::CTRL | Qt::Key_Y, kCmdDebugTrace},
};

}  // namespace

QKeySequence AcceleratorOf(int command) {
  for (const Accelerator& accelerator : kAccelerators) {
    if (accelerator.command == command) return QKeySequence(accelerator.key);
  }
  return {};
}

void BuildAccelerators(AppState& app, QWidget* window, const CommandSink& send) {
  EnterOperation(app, "BuildAccelerators");
  for (const Accelerator& accelerator : kAccelerators) {
    // The window is the parent and deletes the shortcut with itself.
    auto* shortcut = new QShortcut(QKeySequence(accelerator.key), window);
    // Qt's default context would limit the key to the shortcut's own window.
    shortcut->setContext(Qt::ApplicationShortcut);
    const int command = accelerator.command;
    // `send` and `command` are captured by value because the handler runs long after this call has
    // returned.
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [send, command] { send(command); });
  }
}

}  // namespace vellumkit
