#include "store/plain_form.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "store/database_form.h"

namespace vellumkit {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// A save writes pieces of about this size.
constexpr std::size_t kSaveStep = 16u << 20;
// A load reports what it has read after about this many bytes, so that each of its parts
// holds about this much of a mapped file at a time.
constexpr std::size_t kReadStep = 1u << 20;

// The next separator at or after `from`, or npos. Its first byte is rare in notes, so
// memchr finds the few places worth comparing.
std::size_t FindSeparator(std::string_view content, std::size_t from) {
  // An empty content may lie nowhere, which memchr must not be given.
  if (from >= content.size()) return std::string_view::npos;
  const char* const end = content.data() + content.size();
  for (const char* at = content.data() + from;;) {
    at = static_cast<const char*>(std::memchr(at, kRecordSeparator.front(), end - at));
    if (!at || static_cast<std::size_t>(end - at) < kRecordSeparator.size()) {
      return std::string_view::npos;
    }
    if (std::memcmp(at, kRecordSeparator.data(), kRecordSeparator.size()) == 0) {
      return static_cast<std::size_t>(at - content.data());
    }
    ++at;
  }
}

// Adds the note of one chunk of the file to `table`, counting in `cut` the fields too long
// for their width.
void AddChunk(std::string_view chunk, NotesTable& table, std::size_t& cut) {
  // Name, Category, Date and InView are the first four lines; a missing line is empty.
  std::string_view lines[4];
  std::size_t start = 0;
  std::size_t complete_lines = 0;
  while (complete_lines < 4) {
    const std::size_t end = chunk.find(kLineEnd, start);
    if (end == std::string_view::npos) {
      lines[complete_lines] = chunk.substr(start);
      break;
    }
    lines[complete_lines++] = chunk.substr(start, end - start);
    start = end + kLineEnd.size();
  }
  // The body is everything after the fourth line end; a chunk with fewer has none. Node
  // holds NUL bytes: the plain form has no line for it.
  static constexpr char kNoNode[NoteRecord::kNodeWidth] = {};
  const NoteFields fields = {
      lines[0], lines[1],
      lines[2], std::string_view(kNoNode, sizeof kNoNode),
      lines[3], complete_lines == 4 ? chunk.substr(start) : std::string_view{}};
  for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
    std::string_view field = fields[f];
    // The line end a save writes after every text but the last may not fit behind a text
    // of nearly the full width; it is no part of the text, so losing it cuts nothing.
    if (f == static_cast<std::size_t>(NoteField::Text) && field.ends_with(kLineEnd)) {
      field.remove_suffix(kLineEnd.size());
    }
    if (field.size() > FieldWidth(NoteField(f))) ++cut;
  }
  table.Append(fields);
}

// Reads the records of content[begin, end), which starts a record and ends one, into `table`.
void ReadPart(std::string_view content, std::size_t begin, std::size_t end, const PlainLoad& how,
              NotesTable& table, std::size_t& cut) {
  const std::string_view part = content.substr(0, end);
  table.ReserveBytes(end - begin);
  std::size_t start = begin;
  std::size_t reported = begin;
  for (bool more = true; more && table.Count() <= how.max_records;) {
    std::size_t chunk_end = FindSeparator(part, start);
    if (chunk_end == std::string_view::npos) {
      chunk_end = end;
      more = false;
    }
    AddChunk(part.substr(start, chunk_end - start), table, cut);
    start = chunk_end + kRecordSeparator.size();
    if (how.read && chunk_end - reported >= kReadStep) {
      how.read(reported, chunk_end);
      reported = chunk_end;
    }
  }
  if (how.read) how.read(reported, end);
}

}  // namespace

std::string_view TrimTextEnd(std::string_view text) {
  std::size_t end = TrimTrailingSpaces(text).size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\r' || text[end - 1] == '\n')) {
    --end;
  }
  return text.substr(0, end);
}

std::size_t CountPlainRecords(std::string_view content) {
  std::size_t count = 1;
  for (std::size_t at = FindSeparator(content, 0); at != std::string_view::npos;
       at = FindSeparator(content, at + kRecordSeparator.size())) {
    ++count;
  }
  return count;
}

std::size_t PlainLoadParts(std::size_t size, const PlainLoad& how) {
  return std::max<std::size_t>(
      1, std::min(how.threads, size / std::max<std::size_t>(1, how.smallest_part)));
}

NotesTable ParsePlainDatabase(std::string_view content, const PlainLoad& how,
                              PlainLoadReport* report) {
  // The table takes about as much as the file: that is asked for before any of it is made.
  LoadMemoryCheck memory(how.fits_in_memory);
  memory.Before(content.size());
  // Each part but the last ends where a separator starts, and the next starts after it. The
  // separator cannot overlap itself, so the separators found from any cut are those a read
  // from the start finds, and the parts' records are the records of the whole.
  const std::size_t wanted = PlainLoadParts(content.size(), how);
  std::vector<std::size_t> begins = {0}, ends;
  for (std::size_t k = 1; k < wanted; ++k) {
    const std::size_t cut = std::max(content.size() / wanted * k, begins.back());
    const std::size_t at = FindSeparator(content, cut);
    if (at == std::string_view::npos) break;
    ends.push_back(at);
    begins.push_back(at + kRecordSeparator.size());
  }
  ends.push_back(content.size());
  const std::size_t parts = begins.size();
  std::vector<NotesTable> tables(parts);
  std::vector<std::size_t> cuts(parts, 0);
  RunAtOnce(parts,
            [&](std::size_t k) { ReadPart(content, begins[k], ends[k], how, tables[k], cuts[k]); });
  // The parts' notes are taken into one list made once at its full length.
  std::size_t count = 0;
  for (const NotesTable& part : tables) count += part.Count();
  NotesTable table = std::move(tables[0]);
  table.Reserve(count);
  for (std::size_t k = 1; k < parts && table.Count() <= how.max_records; ++k) {
    table.AppendAll(std::move(tables[k]));
  }
  memory.After(table);
  if (report) {
    report->cut_fields = 0;
    for (std::size_t cut : cuts) report->cut_fields += cut;
  }
  return table;
}

void FormatPlainDatabase(const NotesTable& table,
                         const std::function<void(std::string_view)>& write) {
  std::string buffer;
  buffer.reserve(kSaveStep + 2 * kRecordSize);
  const std::size_t last = table.UpperBound();
  for (std::size_t i = 0; i <= last; ++i) {
    if (i != 0) buffer += kRecordSeparator;
    for (NoteField field :
         {NoteField::Name, NoteField::Category, NoteField::Date, NoteField::InView}) {
      buffer += table.Trimmed(i, field);
      buffer += kLineEnd;
    }
    buffer += TrimTextEnd(table.Stored(i, NoteField::Text));
    if (i != last) buffer += kLineEnd;
    if (buffer.size() >= kSaveStep) {
      write(buffer);
      buffer.clear();
    }
  }
  if (!buffer.empty()) write(buffer);
}

std::string FormatPlainDatabase(const NotesTable& table) {
  std::string content;
  FormatPlainDatabase(table, [&](std::string_view piece) { content += piece; });
  return content;
}

std::optional<std::string> PlainFormProblemOf(const NotesTable& table, std::size_t index) {
  constexpr std::string_view kSeparatorLine = kRecordSeparator.substr(0, 6);
  if (index == 0) {
    // The file's first bytes are the first record's name and a line end: the mark of an
    // encrypted form there, or one changed byte away from it, would make the next load take
    // the file for an encrypted one. (The classic mark's changes show only in a file without a
    // line end where this one has it.)
    const std::string start =
        std::string(table.Trimmed(0, NoteField::Name)) + std::string(kLineEnd);
    const FileForm form = FormOfFile(start, start.size());
    if (form.damaged_mark) return "its name would make the file start almost as an encrypted one";
    if (form.form == DatabaseForm::Encrypted) {
      return "its name starts with the byte that marks an encrypted file";
    }
    if (form.form == DatabaseForm::Strong) {
      return "its name starts with the bytes that mark a strong file";
    }
  }
  const std::pair<const char*, std::string_view> lines[] = {
      {"name", table.Trimmed(index, NoteField::Name)},
      {"category", table.Trimmed(index, NoteField::Category)},
      {"date stamp", table.Trimmed(index, NoteField::Date)},
  };
  for (const auto& [what, line] : lines) {
    if (line.find(kLineEnd) != std::string_view::npos) {
      return std::string("its ") + what + " holds a line break";
    }
    if (line.ends_with(kSeparatorLine)) return std::string("its ") + what + " ends in \"++--;;\"";
  }
  const std::string_view text = TrimTextEnd(table.Stored(index, NoteField::Text));
  if (text.find(kRecordSeparator) != std::string_view::npos ||
      (index != table.UpperBound() && text.ends_with(kSeparatorLine))) {
    return "its text holds a line \"++--;;\"";
  }
  return std::nullopt;
}

std::optional<PlainFormProblem> FindPlainFormProblem(const NotesTable& table) {
  for (std::size_t i = 0; i <= table.UpperBound(); ++i) {
    if (auto reason = PlainFormProblemOf(table, i)) return PlainFormProblem{i, std::move(*reason)};
  }
  return std::nullopt;
}

}  // namespace vellumkit
