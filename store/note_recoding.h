#pragma once

#include "base/code_page.h"
#include "base/result.h"
#include "store/notes_table.h"

namespace vellumkit {

// The code page of notes read from a file that does not name one (the plain form, the
// classic cipher): UTF-8 when every field is well-formed UTF-8 and one holds a character
// beyond ASCII, else Windows-1252. A field that fills its width may end in a character cut
// short, as a writer that cut by bytes leaves it.
CodePage GuessCodePage(const NotesTable& table);

// Gives the table the code page a load found and, for UTF-8, cuts fields that the load cut
// at their width inside a character back to the character before (`cut_at_width`: the load
// cut fields, as a plain load of a text file that is no database does).
void TakeCodePage(NotesTable& table, CodePage code_page, bool cut_at_width);

// Turns the text of every note into the code page `to` and gives the table that code page.
// ErrorKind::CodePageCannotHold, naming the notes concerned, when a field would then no
// longer fit its width (a letter beyond ASCII takes two bytes or more in UTF-8) or holds a
// character that `to` has not; then nothing is changed.
Status RecodeNotes(NotesTable& table, CodePage to);

}  // namespace vellumkit
