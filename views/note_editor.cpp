#include "views/note_editor.h"

#include <QMenu>
#include <QPlainTextEdit>

#include "shell/commands.h"
#include "shell/debug_trace.h"
#include "shell/dispatch.h"
#include "shell/main_window.h"

namespace vellumkit {

void CreateEditor(MainWindow& window) {
  EnterOperation("CreateEditor");
  auto* editor = new QPlainTextEdit("-", &window);
  MainWindow::SetControlId(editor, kNoteEditor);
  editor->setGeometry(330, 60, 200, 200);
  editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor->setTabChangesFocus(true);
  QObject::connect(editor, &QPlainTextEdit::textChanged, editor,
                   [] { MainWindowCommand(kCmdEditorChanged); });
  editor->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(editor, &QWidget::customContextMenuRequested, editor,
                   [&window, editor](const QPoint& at) {
                     window.menus.mnuEditor->popup(editor->viewport()->mapToGlobal(at));
                   });
  editor->show();
  window.controls.editor = editor;
}

}  // namespace vellumkit
