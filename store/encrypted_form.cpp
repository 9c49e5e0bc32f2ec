#include "store/encrypted_form.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "store/text_cipher.h"

namespace vellumkit {

namespace {

constexpr std::size_t kRecordsPerWrite = 256;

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
constexpr std::pair<std::size_t, std::size_t> kLineFields[] = {
    {offsetof(NoteRecord, Name), NoteRecord::kNameWidth},
    {offsetof(NoteRecord, Category), NoteRecord::kCategoryWidth},
    {offsetof(NoteRecord, Date), NoteRecord::kDateWidth},
};

// Whether `bytes`, the first `present` bytes of a record, can have been written by this
// program. Only what the program itself always writes is judged. Node is the strongest
// witness: a note made here holds "-" and spaces there, a note read from the plain form
// holds NUL bytes, and nothing ever writes anything else. A note made here also has its
// view mark and date stamp from the program; a note read from the plain form has whatever
// that file held in its lines, so only Node speaks for it.
bool HasRecordShape(const NoteRecord& record, std::size_t present) {
  const std::string_view bytes(reinterpret_cast<const char*>(&record), present);
  for (auto [offset, width] : kLineFields) {
    if (offset >= present) break;
    if (bytes.substr(offset, width).find("\r\n") != std::string_view::npos) return false;
  }
  constexpr std::size_t kNodeOffset = offsetof(NoteRecord, Node);
  if (present <= kNodeOffset) return true;

  static const NoteRecord kDashes = DashRecord();
  static constexpr char kNuls[NoteRecord::kNodeWidth] = {};
  const std::string_view node = bytes.substr(kNodeOffset, NoteRecord::kNodeWidth);
  if (node == std::string_view(kNuls, node.size())) return true;
  if (node != RawField(kDashes.Node).substr(0, node.size())) return false;

  // In view is "1" or "-", or a blank where a record was cut short.
  constexpr std::size_t kInViewOffset = offsetof(NoteRecord, InView);
  if (present > kInViewOffset) {
    const char in_view = record.InView[0];
    if (in_view != '1' && in_view != '-' && in_view != ' ') return false;
  }
  // The date stamp of its last edit, or the placeholder's "-".
  const std::string_view date = RawField(record.Date);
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

std::optional<std::size_t> FindMisshapenRecord(const NotesTable& table,
                                               std::uint64_t present_bytes) {
  for (std::size_t i = 0; i < table.Count(); ++i) {
    const std::uint64_t start = std::uint64_t{i} * kRecordSize;
    if (start >= present_bytes) break;
    const auto present =
        static_cast<std::size_t>(std::min<std::uint64_t>(kRecordSize, present_bytes - start));
    if (!HasRecordShape(table[i], present)) return i;
  }
  return std::nullopt;
}

Error DamagedFileError(std::string_view name) {
  return Error{ErrorKind::Damaged,
               std::string(name) + " is damaged: it is too short to hold a database."};
}

Status CompleteEncryptedLoad(NotesTable& table, std::uint64_t image_size, bool open_anyway) {
  if (table.Count() == 0) return DamagedFileError("The file");
  const std::uint64_t table_bytes = std::uint64_t{table.Count()} * kRecordSize;
  const auto present = static_cast<std::size_t>(std::min(image_size, table_bytes));
  char* bytes = reinterpret_cast<char*>(table.begin());
  std::memset(bytes + present, ' ', static_cast<std::size_t>(table_bytes - present));
  if (!open_anyway) {
    if (auto index = FindMisshapenRecord(table, present)) {
      return Error{ErrorKind::WrongPassword, "Wrong password? Record " + std::to_string(*index) +
                                                 " does not read as a note with this password."};
    }
  }
  return Success();
}

Result<NotesTable> DecodeEncryptedDatabase(std::string_view image, std::string_view key,
                                           bool open_anyway) {
  if (key.empty()) return Error{ErrorKind::WrongPassword, "No password was given."};
  NotesTable table;
  try {
    table = NotesTable::Uninitialised(EncryptedRecordCount(image.size()));
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::OutOfMemory, "There is not enough memory to open the database."};
  }
  const std::size_t n = std::min<std::size_t>(image.size(), table.Count() * kRecordSize);
  image.copy(reinterpret_cast<char*>(table.begin()), n);
  EncryptInPlace(reinterpret_cast<char*>(table.begin()), n, key);
  if (Status status = CompleteEncryptedLoad(table, image.size(), open_anyway); !status) {
    return status.GetError();
  }
  return table;
}

void FormatEncryptedDatabase(const NotesTable& table, std::string_view key,
                             const std::function<void(std::string_view)>& write) {
  write(std::string_view(&kEncryptedMarker, 1));
  std::string block;
  std::uint64_t position = 1;
  for (std::size_t first = 0; first < table.Count(); first += kRecordsPerWrite) {
    const std::size_t records = std::min(kRecordsPerWrite, table.Count() - first);
    block.assign(reinterpret_cast<const char*>(&table[first]), records * kRecordSize);
    EncryptInPlace(block.data(), block.size(), key, position);
    position += block.size();
    write(block);
  }
}

std::string FormatEncryptedDatabase(const NotesTable& table, std::string_view key) {
  std::string image;
  FormatEncryptedDatabase(table, key, [&](std::string_view piece) { image += piece; });
  return image;
}

}  // namespace vellumkit
