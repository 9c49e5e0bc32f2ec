#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/memory_check.h"
#include "base/secret_text.h"
#include "store/database_form.h"
#include "store/file_stamp.h"
#include "store/note_record.h"

namespace vellumkit {

class NotesTable;

// Told of each change of the table it watches as the table makes it: the recovery journal
// follows the notes through it, so that no change can pass it by.
class TableWatcher {
 public:
  virtual ~TableWatcher() = default;
  // A field of the note changed, or the note is new at the end.
  virtual void NoteChanged(std::size_t index) = 0;
  virtual void ViewMarkChanged(std::size_t index) = 0;
  // Before the notes at `indices` (ascending, each once) go, and before a Reorder.
  virtual void BeforeRemove(const NotesTable& table, const std::vector<std::size_t>& indices) = 0;
  virtual void BeforeReorder(const NotesTable& table, std::size_t first,
                             const std::vector<std::size_t>& order) = 0;
  // The table was given other notes as a whole.
  virtual void Replaced() = 0;
};

// The open database: index 0 is the placeholder, the notes are 1 to UpperBound().
//
// A field is kept as its bytes up to the last one that is not a space: the rest of a
// fixed-width field is spaces by definition, so every field reads back exactly as the
// record would hold it, NUL bytes, TABs and line ends included, while a note takes the
// memory of what it says rather than of the record's width.
//
// The notes' bytes lie in a few large blocks, each note's fields one after another: a load
// fills one block (or one for each part of the file read at once), an edit puts the note's
// new bytes at the end of the last block. A block is let go when none of its notes is left
// in it, and the table packs its notes into one block anew when its blocks hold more than a
// quarter again of what the notes need, left over from notes that changed or went.
class NotesTable {
 public:
  NotesTable() { Touch(); }
  NotesTable(const NotesTable& other);
  NotesTable& operator=(const NotesTable& other);
  // A table moved from is empty, with a revision of its own.
  NotesTable(NotesTable&& other) noexcept;
  NotesTable& operator=(NotesTable&& other) noexcept;
  // A table holding only the placeholder with "-" in every field.
  static NotesTable Empty();

  std::size_t Count() const { return m_notes.size(); }
  // The index of the last note; 0 when the database holds no notes.
  std::size_t UpperBound() const { return m_notes.empty() ? 0 : m_notes.size() - 1; }

  // The field up to its last byte that is not a space: the record holds these bytes and
  // then spaces to the field's width. A view of a field lasts until the next change of the
  // table.
  std::string_view Stored(std::size_t index, NoteField field) const;
  // The field without its leading and trailing spaces, as displays and comparisons see it.
  std::string_view Trimmed(std::size_t index, NoteField field) const;
  // The note's stored fields but its view mark, one after another in the order of NoteField:
  // what a search reads in one pass. Lasts until the next change of the table.
  std::string_view Bytes(std::size_t index) const;
  // Asks the memory early for the bytes of note `index` (nothing past the last): the notes
  // lie in memory in the order they were loaded or last edited, not in the table's, so a
  // pass over them in the table's order asks for a note a few ahead of the one it reads.
  void Prefetch(std::size_t index) const;
  // Stores at most the field's width of `text`, cut between two characters of the table's
  // code page; the rest of the field is spaces.
  void Assign(std::size_t index, NoteField field, std::string_view text);

  // The code page of the notes' text: Windows-1252 unless the table was made UTF-8. Setting
  // it changes no byte: RecodeNotes turns the notes' text from one into the other.
  CodePage TextCodePage() const { return m_code_page; }
  void SetTextCodePage(CodePage code_page) {
    m_code_page = code_page;
    Touch();
  }

  bool IsInView(std::size_t index) const { return m_notes[index].in_view == '1'; }
  // Marks a note in or out of view. The view mark is no part of what a search looks at, so
  // this does not count as a change of the notes.
  void SetInView(std::size_t index, bool in_view) {
    m_notes[index].in_view = in_view ? '1' : '-';
    if (m_watcher) m_watcher->ViewMarkChanged(index);
  }

  // Appends a note with the given fields, each cut at its width as Assign cuts, and returns
  // its index;
  // std::bad_alloc when it does not fit into memory.
  std::size_t Append(const NoteFields& fields);
  std::size_t Append(const NoteRecord& record) { return Append(FieldsOf(record)); }
  // Moves every record of `records`, its first included, to the end of this table, in their
  // order, without copying their bytes: the parts of a file read at once become one table.
  void AppendAll(NotesTable&& records);
  // Room for `count` notes without moving the table.
  void Reserve(std::size_t count);
  // Room for about `bytes` of fields in one block, which the notes appended next fill.
  void ReserveBytes(std::size_t bytes);
  // Removes the notes at the given indices (in any order; one given twice counts once); the
  // rest keep their order.
  void Remove(std::vector<std::size_t> indices);
  // Puts the notes from `first` on into a new order: the k-th of them is the one that stood
  // at first + order[k].
  void Reorder(std::size_t first, const std::vector<std::size_t>& order);

  // The note as its fixed-width record.
  NoteRecord Record(std::size_t index) const;
  // Copies `size` bytes from `position` on of the table's image in the enciphered forms:
  // its records one after another.
  void CopyImage(std::uint64_t position, char* into, std::size_t size) const;

  // The memory the table holds, in bytes.
  std::size_t MemoryUse() const { return m_bytes; }

  // Changes whenever the notes may have changed; no two tables share a revision.
  std::uint64_t Revision() const { return m_revision; }

  // Tells `watcher` (or nobody, when null) of every change from now on. The watcher belongs
  // to this object, not to its notes: a copy or a table moved from it has none, and a table
  // assigned to it keeps this one's and tells it.
  void Watch(TableWatcher* watcher) { m_watcher = watcher; }

 private:
  // A note's fields other than the view mark, one after another at `offset` in `block`.
  struct Note {
    std::uint32_t block;
    std::uint32_t offset;
    std::array<std::uint16_t, kNoteFieldCount> lengths;  // the view mark's stays 0
    char in_view;
  };
  struct FreeBytes {
    void operator()(char* bytes) const;
  };
  struct Block {
    std::unique_ptr<char[], FreeBytes> bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
    std::size_t live = 0;  // the bytes of the notes that are still there
  };
  static constexpr std::uint32_t kNoBlock = 0xFFFFFFFF;

  void Touch();
  const char* BytesOf(const Note& note) const;
  void CopyRecord(const Note& note, char* into) const;
  // Room for `size` bytes at the end of the last block, or in a new one; the note is given
  // its place there.
  char* Place(Note& note, std::size_t size);
  // The note's bytes are no longer used.
  void Release(const Note& note);
  void LetGoOfBlock(std::uint32_t block);
  // Packs the notes into one block anew when their blocks hold more than a quarter again of
  // what they need.
  void PackWhenSparse();
  void Pack();
  static std::size_t Size(const Note& note);

  std::uint64_t m_revision = 0;
  CodePage m_code_page = CodePage::Windows1252;
  std::vector<Note> m_notes;
  std::vector<Block> m_blocks;
  std::vector<std::uint32_t> m_free_blocks;  // slots of m_blocks whose block was let go
  std::uint32_t m_last = kNoBlock;           // the block that new bytes go to
  std::size_t m_live = 0;                    // the bytes of all notes
  std::size_t m_capacity = 0;                // the blocks' bytes
  std::size_t m_bytes = 0;
  TableWatcher* m_watcher = nullptr;
};

// What a load asks of the system while it fills a table: each time the table has grown past
// what was asked for so far, the next step, from 1 MB up to 64 MB as the table grows. Edits
// and added notes never ask, so that they cannot fail where nothing else would.
class LoadMemoryCheck {
 public:
  explicit LoadMemoryCheck(MemoryCheck fits) : m_fits(fits) {}

  // Asks for `bytes` at once, before a load makes a table of about that size; throws
  // std::bad_alloc when the system cannot give them.
  void Before(std::size_t bytes) { AskFor(bytes); }
  // Throws std::bad_alloc when the system cannot give the table its next step.
  void After(const NotesTable& table) {
    if (table.MemoryUse() > m_asked) AskFor(table.MemoryUse());
  }

 private:
  void AskFor(std::size_t use);
  MemoryCheck m_fits;
  std::size_t m_asked = 0;
};

// The state that belongs to the open database.
struct StoreState {
  std::string CurrentFilePath;
  bool IsDirty = false;
  bool SaveEncrypted = false;
  SecretText Password;
  // The password the notes were opened with or last saved under; empty when that file holds
  // none. A save with any other password asks for it twice.
  SecretText ConfirmedPassword;
  // The file the notes in memory were loaded from or last saved to, the form it holds them
  // in, and what it was like then; empty when they came from no file (New, a damaged file, a
  // cancelled password). Only that file, as it was, is replaced without asking.
  std::string OriginPath;
  DatabaseForm OriginForm = DatabaseForm::Plain;
  // The version of that form (LoadedDatabase::version).
  int OriginVersion = 1;
  FileStamp OriginStamp;
  // What the last save changed of its file's form, which the status bar then says.
  FormChange SaveChangedForm = FormChange::None;
};

// "2013-02-03 09:05:07": the date stamp of a note at a moment of local time, which the
// program reads from its clock (Desktop::Now).
std::string CDate(const std::tm& localTime);
// The moment a date stamp of that form names; nothing for a text of any other form.
std::optional<std::tm> ParseCDate(std::string_view stamp);
// "12-21-2026  09:05:07": month-day-year, two spaces and the time, as a save reports it.
std::string FormatSaveTime(const std::tm& localTime);

}  // namespace vellumkit
