#pragma once

#include <string>
#include <string_view>

#include "store/notes_table.h"
#include "store/text_cipher.h"

namespace vellumkit::testing {

// The whole of `text` enciphered (or deciphered) with `key`, as the classic form does it.
inline std::string Enciphered(std::string_view text, std::string_view key) {
  std::string result(text);
  EncryptText(result.data(), result.size(), key);
  return result;
}

// A note as this program makes one, with "-" in Node.
inline NoteRecord MakeNote(std::string_view name, std::string_view category, std::string_view text,
                           std::string_view date = "2012-01-10 10:29:00",
                           std::string_view in_view = "1") {
  NoteRecord note = DashRecord();
  AssignField(note.Name, name);
  AssignField(note.Category, category);
  AssignField(note.Date, date);
  AssignField(note.InView, in_view);
  AssignField(note.Text, text);
  return note;
}

inline NotesTable TableOf(std::initializer_list<NoteRecord> notes) {
  NotesTable table = NotesTable::Empty();
  for (const NoteRecord& note : notes) table.Append(note);
  return table;
}

inline std::string_view Bytes(const NoteRecord& record) {
  return {reinterpret_cast<const char*>(&record), sizeof record};
}

// A note of the table as the bytes of its fixed-width record.
inline std::string RecordBytes(const NotesTable& table, std::size_t index) {
  return std::string(Bytes(table.Record(index)));
}

// The table's records one after another, as the enciphered forms hold them.
inline std::string ImageOf(const NotesTable& table) {
  std::string image(table.Count() * kRecordSize, '\0');
  table.CopyImage(0, image.data(), image.size());
  return image;
}

}  // namespace vellumkit::testing
