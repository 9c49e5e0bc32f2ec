#include "store/plain_form.h"

#include <cstring>
#include <string>

#include "store/database_form.h"

namespace vellumkit {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Reports progress to `consumed` after about this many bytes, so that a load holds about
// this much of a mapped file at a time; a save writes pieces of about this size.
constexpr std::size_t kProgressStep = 16u << 20;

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

}  // namespace

std::string_view TrimTextEnd(std::string_view text) {
  std::size_t end = TrimTrailingSpaces(text).size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\r' || text[end - 1] == '\n')) {
    --end;
  }
  return text.substr(0, end);
}

std::size_t CountPlainRecords(std::string_view content,
                              const std::function<void(std::size_t)>& consumed) {
  std::size_t count = 1;
  std::size_t reported = 0;
  for (std::size_t at = content.find(kRecordSeparator); at != std::string_view::npos;
       at = content.find(kRecordSeparator, at + kRecordSeparator.size())) {
    ++count;
    if (consumed && at - reported >= kProgressStep) {
      consumed(at);
      reported = at;
    }
  }
  return count;
}

NotesTable ParsePlainDatabase(std::string_view content,
                              const std::function<void(std::size_t)>& consumed,
                              PlainLoadReport* report, std::size_t records) {
  NotesTable table;
  LoadMemoryCheck memory;
  table.Reserve(records != 0 ? records : CountPlainRecords(content));
  memory.After(table);
  std::size_t start = 0;
  std::size_t reported = 0;
  std::size_t cut = 0;
  for (bool more = true; more;) {
    std::size_t end = content.find(kRecordSeparator, start);
    if (end == std::string_view::npos) {
      end = content.size();
      more = false;
    }
    AddChunk(content.substr(start, end - start), table, cut);
    memory.After(table);
    start = end + kRecordSeparator.size();
    if (consumed && end - reported >= kProgressStep) {
      consumed(end);
      reported = end;
    }
  }
  if (report) report->cut_fields = cut;
  return table;
}

void FormatPlainDatabase(const NotesTable& table,
                         const std::function<void(std::string_view)>& write) {
  std::string buffer;
  buffer.reserve(kProgressStep + 2 * kRecordSize);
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
    if (buffer.size() >= kProgressStep) {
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
