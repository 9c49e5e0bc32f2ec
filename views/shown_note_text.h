#pragma once

#include <string>

#include "store/notes_table.h"

namespace vellumkit {

// A note as the editor and the view windows show it: name, CR LF, category, CR LF, text, each
// without its filling spaces. Windows-1252, like the record.
std::string ShownNoteText(const NotesTable& table, std::size_t index);

}  // namespace vellumkit
