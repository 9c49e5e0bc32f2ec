/*
 * Joins three trimmed fields of one record into a single string; an empty field still leaves its
 * CR LF.
 */
#include "views/shown_note_text.h"

namespace vellumkit {

std::string ShownNoteText(const NotesTable& table, std::size_t index) {
  std::string text(table.Trimmed(index, NoteField::Name));
  text += "\r\n";
  text += table.Trimmed(index, NoteField::Category);
  text += "\r\n";
  text += table.Trimmed(index, NoteField::Text);
  return text;
}

}  // namespace vellumkit
