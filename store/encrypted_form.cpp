#include "store/encrypted_form.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "store/text_cipher.h"

namespace vellumkit {

namespace {

// The records are read, deciphered and enciphered this many at a time.
constexpr std::size_t kRecordsPerPiece = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "2012-01-10 10:29:00 " as every date stamp of this program is stored.
bool IsStoredDateStamp(std::string_view date) {
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd ";
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == 'd' ? !IsDigit(date[i]) : date[i] != kShape[i]) return false;
  }
  return true;
}

// The fields of a record that hold one line of text; no line break can be inside them.
constexpr NoteField kLineFields[] = {NoteField::Name, NoteField::Category, NoteField::Date};

// Whether `bytes`, the first bytes of a record, can have been written by this program.
// Only what the program itself always writes is judged. Node is the strongest witness: a
// note made here holds "-" and spaces there, a note read from the plain form holds NUL
// bytes, and nothing ever writes anything else. A note made here also has its view mark
// and date stamp from the program; a note read from the plain form has whatever that file
// held in its lines, so only Node speaks for it.
bool HasRecordShape(std::string_view bytes) {
  const auto field = [&](NoteField f) {
    return bytes.substr(std::min(bytes.size(), FieldOffset(f)), FieldWidth(f));
  };
  for (NoteField f : kLineFields) {
    if (field(f).find("\r\n") != std::string_view::npos) return false;
  }
  if (bytes.size() <= FieldOffset(NoteField::Node)) return true;

  static constexpr char kNuls[NoteRecord::kNodeWidth] = {};
  static const NoteRecord kDashes = DashRecord();
  const std::string_view node = field(NoteField::Node);
  if (node == std::string_view(kNuls, node.size())) return true;
  if (node != RawField(kDashes.Node).substr(0, node.size())) return false;

  // In view is "1" or "-", or a blank where a record was cut short.
  const std::string_view in_view = field(NoteField::InView);
  if (!in_view.empty() && in_view[0] != '1' && in_view[0] != '-' && in_view[0] != ' ') {
    return false;
  }
  // The date stamp of its last edit, or the placeholder's "-".
  const std::string_view date = field(NoteField::Date);
  return IsStoredDateStamp(date) || date == RawField(kDashes.Date);
}

}  // namespace

std::size_t EncryptedRecordCount(std::uint64_t image_size) {
  const std::uint64_t whole = image_size / kRecordSize;
  const std::uint64_t rest = image_size % kRecordSize;
  // The last index is image_size / 5136 - 1 rounded half to even.
  std::uint64_t count = whole;
  if (2 * rest > kRecordSize || (2 * rest == kRecordSize && whole % 2 == 0)) ++count;
  return static_cast<std::size_t>(count);
}

Error DamagedFileError(std::string_view name) {
  return Error{ErrorKind::Damaged,
               std::string(name) + " is damaged: it is too short to hold a database."};
}

Result<NotesTable> LoadEncryptedRecords(std::uint64_t image_size, const ImageReader& read,
                                        std::string_view key, bool open_anyway,
                                        MemoryCheck fits_in_memory) {
  if (key.empty()) return Error{ErrorKind::WrongPassword, "No password was given."};
  const std::size_t count = EncryptedRecordCount(image_size);
  if (count == 0) return DamagedFileError("The file");
  // Bytes beyond the last record are no part of the database; whatever the image lacks of
  // the last record is spaces.
  const std::uint64_t present =
      std::min<std::uint64_t>(image_size, std::uint64_t{count} * kRecordSize);
  constexpr std::size_t kTextOffset = FieldOffset(NoteField::Text);
  const KeyStream stream(key, kRecordSize);
  NotesTable table;
  std::string piece;
  try {
    LoadMemoryCheck memory(fits_in_memory);
    table.Reserve(count);
    memory.After(table);
    for (std::size_t first = 0; first < count; first += kRecordsPerPiece) {
      const std::size_t records = std::min(kRecordsPerPiece, count - first);
      const std::uint64_t start = std::uint64_t{first} * kRecordSize;
      const auto wanted = static_cast<std::size_t>(
          std::min<std::uint64_t>(records * kRecordSize, present - std::min(present, start)));
      piece.resize(records * kRecordSize);
      if (Status got = read(piece.data(), wanted); !got) return got.GetError();
      for (std::size_t r = 0; r < records; ++r) {
        char* record = piece.data() + r * kRecordSize;
        const std::uint64_t position = start + r * kRecordSize + 1;
        const std::size_t there = std::min(kRecordSize, wanted - std::min(wanted, r * kRecordSize));
        // Of a whole record only what comes before the spaces that end its text is
        // deciphered: the table keeps no more. A record the image lacks part of is
        // deciphered as far as it goes, and spaces stand for the rest.
        const bool whole = there == kRecordSize && stream.Usable();
        const std::size_t text_kept =
            whole ? stream.LengthWithoutTrailingSpaces(record + kTextOffset, NoteRecord::kTextWidth,
                                                       position + kTextOffset)
                  : NoteRecord::kTextWidth;
        const std::size_t deciphered = whole ? kTextOffset + text_kept : there;
        if (stream.Usable()) {
          stream.Combine(record, deciphered, position);
        } else {
          EncryptText(record, deciphered, key, position);
        }
        if (!whole) std::fill(record + there, record + kRecordSize, ' ');
        if (!open_anyway && there > 0 &&
            !HasRecordShape(std::string_view(record, std::min(there, kTextOffset)))) {
          return Error{ErrorKind::WrongPassword,
                       "Wrong password? Record " + std::to_string(first + r) +
                           " does not read as a note with this password."};
        }
        NoteFields fields = FieldsOfRecord(record);
        std::string_view& text = fields[static_cast<std::size_t>(NoteField::Text)];
        text = text.substr(0, text_kept);
        table.Append(fields);
        memory.After(table);
      }
    }
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::OutOfMemory, "There is not enough memory to open the database."};
  }
  return table;
}

Result<NotesTable> DecodeEncryptedDatabase(std::string_view image, std::string_view key,
                                           bool open_anyway, MemoryCheck fits_in_memory) {
  std::size_t offset = 0;
  const ImageReader read = [&](char* into, std::size_t size) -> Status {
    image.copy(into, size, offset);
    offset += size;
    return Success();
  };
  return LoadEncryptedRecords(image.size(), read, key, open_anyway, fits_in_memory);
}

void FormatEncryptedDatabase(const NotesTable& table, std::string_view key,
                             const std::function<void(std::string_view)>& write) {
  write(std::string_view(&kEncryptedMarker, 1));
  std::string piece;
  for (std::size_t first = 0; first < table.Count(); first += kRecordsPerPiece) {
    const std::size_t records = std::min(kRecordsPerPiece, table.Count() - first);
    const std::uint64_t start = std::uint64_t{first} * kRecordSize;
    piece.resize(records * kRecordSize);
    table.CopyImage(start, piece.data(), piece.size());
    EncryptText(piece.data(), piece.size(), key, start + 1);
    write(piece);
  }
}

std::string FormatEncryptedDatabase(const NotesTable& table, std::string_view key) {
  std::string image;
  FormatEncryptedDatabase(table, key, [&](std::string_view piece) { image += piece; });
  return image;
}

}  // namespace vellumkit
