#include "views/shown_note_text.h"

namespace vellumkit {

std::string ShownNoteText(const NoteRecord& note) {
  std::string text(ReadField(note.Name));
  text += "\r\n";
  text += ReadField(note.Category);
  text += "\r\n";
  text += ReadField(note.Text);
  return text;
}

}  // namespace vellumkit
