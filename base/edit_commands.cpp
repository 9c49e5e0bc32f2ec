/*
 * Carries out the clipboard commands on an edit field and reads its selection. Both entry points
 * first replace a combo box by its line edit, then choose by the widget's type; other widgets are
 * left alone. Cut does the work of Copy and then of Delete.
 */
#include "base/edit_commands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "base/commands.h"
#include "base/desktop.h"

namespace vellumkit {

namespace {

void EditLine(QLineEdit* line, int command, Desktop& desktop) {
  if (line->isReadOnly() && command != kCmdCopy) return;
  // Paste comes before the selection test because it needs no selection; text that is selected
  // gets replaced.
  if (command == kCmdPaste) return line->insert(desktop.ClipboardText());
  if (!line->hasSelectedText()) return;
  if (command == kCmdCut || command == kCmdCopy) desktop.SetClipboardText(line->selectedText());
  if (command == kCmdCut || command == kCmdClear) line->del();
}

void EditText(QPlainTextEdit* edit, int command, Desktop& desktop) {
  if (edit->isReadOnly() && command != kCmdCopy) return;
  if (command == kCmdPaste) return edit->insertPlainText(desktop.ClipboardText());
  QTextCursor cursor = edit->textCursor();
  if (!cursor.hasSelection()) return;
  if (command == kCmdCut || command == kCmdCopy) {
    // Qt joins the paragraphs of a selection with U+2029, so "a" above "b" would otherwise reach
    // the clipboard without an ordinary line break.
    desktop.SetClipboardText(cursor.selectedText().replace(QChar::ParagraphSeparator, '\n'));
  }
  if (command == kCmdCut || command == kCmdClear) cursor.removeSelectedText();
}

}  // namespace

QString SelectedText(const QWidget* field) {
  // A combo box that is not editable has no line edit: the casts below then yield null and the
  // result is empty.
  if (const auto* box = qobject_cast<const QComboBox*>(field)) field = box->lineEdit();
  if (const auto* line = qobject_cast<const QLineEdit*>(field)) return line->selectedText();
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(field)) {
    return edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, "\r\n");
  }
  return {};
}

void EditField(QWidget* field, int command, Desktop& desktop) {
  if (auto* box = qobject_cast<QComboBox*>(field)) field = box->lineEdit();
  if (auto* line = qobject_cast<QLineEdit*>(field)) return EditLine(line, command, desktop);
  if (auto* edit = qobject_cast<QPlainTextEdit*>(field)) return EditText(edit, command, desktop);
}

}  // namespace vellumkit
