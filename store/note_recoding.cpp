/*
 * Finds out which code page a table's text is in, and rewrites that text when another is wanted.
 * Guessing just reads the stored bytes; taking a code page labels the table and at most shortens
 * fields; recoding changes the bytes themselves. Recoding goes over the notes twice, first to
 * gather misfits and then to write, so a refusal leaves the table as it was.
 */
#include "store/note_recoding.h"

#include <vector>

#include "base/utf8.h"

namespace vellumkit {

namespace {

// InView is left out: it is one byte wide, and a character beyond ASCII takes at least two in
// UTF-8.
constexpr NoteField kTextFields[] = {NoteField::Name, NoteField::Category, NoteField::Date,
                                     NoteField::Node, NoteField::Text};

const char* FieldName(NoteField field) {
  switch (field) {
    case NoteField::Name:
      return "name";
    case NoteField::Category:
      return "category";
    case NoteField::Date:
      return "date stamp";
    case NoteField::Node:
      return "node";
    default:
      return "text";
  }
}

// A note's field that cannot be turned into the other code page.
struct Misfit {
  std::size_t index;
  NoteField field;
  std::size_t size;  // the bytes it would take; 0 for a character the code page has not
};

// The names of the first few notes concerned, "and N more" for the rest.
std::string Listed(const NotesTable& table, const std::vector<Misfit>& misfits, CodePage to) {
  constexpr std::size_t kNamed = 3;
  std::string list;
  for (std::size_t k = 0; k < misfits.size() && k < kNamed; ++k) {
    const Misfit& m = misfits[k];
    // Two misfits read "a and b", three "a, b and c", five "a, b, c and 2 more".
    if (k > 0) list += k + 1 == misfits.size() ? " and " : ", ";
    // The name is decoded with the table's present code page, so this has to run before that is
    // switched.
    list.append(1, '"')
        .append(DatabaseTextToUtf8(table.Trimmed(m.index, NoteField::Name), table.TextCodePage()))
        .append("\" (number ")
        .append(std::to_string(m.index))
        .append(": its ")
        .append(FieldName(m.field));
    if (m.size > 0) {
      list += " would take " + std::to_string(m.size) + " bytes of " +
              std::to_string(FieldWidth(m.field));
    } else {
      list += " holds a character that " + std::string(CodePageName(to)) + " cannot hold";
    }
    list += ")";
  }
  if (misfits.size() > kNamed) list += " and " + std::to_string(misfits.size() - kNamed) + " more";
  return list;
}

}  // namespace

CodePage GuessCodePage(const NotesTable& table) {
  bool beyond_ascii = false;
  for (std::size_t i = 0; i <= table.UpperBound(); ++i) {
    for (const NoteField field : kTextFields) {
      const std::string_view bytes = table.Stored(i, field);
      const Utf8Span span = WellFormedUtf8Span(bytes);
      beyond_ascii = beyond_ascii || span.beyond_ascii;
      if (span.length == bytes.size()) continue;
      // A name of 50 bytes ending in 0xC3, the first half of a two-byte letter, still counts as
      // UTF-8; the same ending in a shorter name does not, since no cut at the width explains it.
      const bool cut_at_width =
          bytes.size() == FieldWidth(field) && IsCutUtf8Character(bytes.substr(span.length));
      if (!cut_at_width) return CodePage::Windows1252;
    }
  }
  // Pure ASCII reads the same either way and goes to Windows-1252.
  return beyond_ascii ? CodePage::Utf8 : CodePage::Windows1252;
}

void TakeCodePage(NotesTable& table, CodePage code_page, bool cut_at_width) {
  table.SetTextCodePage(code_page);
  // Windows-1252 has one byte to a character, so a cut cannot split one.
  if (code_page != CodePage::Utf8 || !cut_at_width) return;
  for (std::size_t i = 0; i <= table.UpperBound(); ++i) {
    for (const NoteField field : kTextFields) {
      const std::string_view bytes = table.Stored(i, field);
      if (bytes.size() < FieldWidth(field)) continue;
      const std::size_t whole = WellFormedUtf8Span(bytes).length;
      if (whole < bytes.size() && IsCutUtf8Character(bytes.substr(whole))) {
        table.Assign(i, field, std::string(bytes.substr(0, whole)));
      }
    }
  }
}

Status RecodeNotes(NotesTable& table, CodePage to) {
  const CodePage from = table.TextCodePage();
  if (from == to) return Success();
  std::vector<Misfit> misfits;
  for (std::size_t i = 0; i <= table.UpperBound(); ++i) {
    for (const NoteField field : kTextFields) {
      const std::string_view bytes = table.Stored(i, field);
      // ASCII bytes are the same in both code pages.
      if (IsAscii(bytes)) continue;
      const DatabaseText text = Utf8ToDatabaseText(DatabaseTextToUtf8(bytes, from), to);
      const bool holds = text.unstorable.empty();
      if (holds && text.bytes.size() <= FieldWidth(field)) continue;
      // A size recorded here is above the field's width, so it is never mistaken for the 0 of an
      // unstorable character. A 50-byte Windows-1252 name with one "é" gives 51.
      misfits.push_back({i, field, holds ? text.bytes.size() : 0});
      break;  // one reason a note is enough
    }
  }
  if (!misfits.empty()) {
    // With at most one misfit a note, their number is the number of notes.
    const std::size_t notes = misfits.size();
    return Error{
        ErrorKind::CodePageCannotHold,
        std::string(notes == 1 ? "One note does" : std::to_string(notes) + " notes do") +
            " not fit as " + std::string(CodePageName(to)) +
            (to == CodePage::Utf8 ? ", where a letter beyond ASCII takes two bytes or more: "
                                  : ": ") +
            Listed(table, misfits, to) + ". Nothing was converted."};
  }
  // Every field fits: the table's code page first, so that nothing is cut.
  table.SetTextCodePage(to);
  for (std::size_t i = 0; i <= table.UpperBound(); ++i) {
    for (const NoteField field : kTextFields) {
      // Fetched anew for each field, as Assign may move the note's bytes. They are decoded with
      // the saved `from`, because the table already answers `to`.
      const std::string_view bytes = table.Stored(i, field);
      if (IsAscii(bytes)) continue;
      table.Assign(i, field, Utf8ToDatabaseText(DatabaseTextToUtf8(bytes, from), to).bytes);
    }
  }
  return Success();
}

}  // namespace vellumkit
