/*
 * Makes notes from outside text, either JSON Lines or single text files, and adds those that fit
 * to a table. NoteOfJsonLine and NoteOfTextFile give a note in UTF-8; NoteImport::Add converts it
 * to the database's code page, checks the widths, and appends it or records why not. A bad note
 * costs only itself: its reason is kept with its source and the import goes on. Finish belongs
 * after the last Add, since whether the plain form can hold a note may depend on those that follow
 * it.
 */
#include "store/note_import.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/regular_file.h"
#include "base/utf8.h"
#include "store/database_file.h"
#include "store/front_matter.h"
#include "store/json_text.h"
#include "store/plain_form.h"

namespace vellumkit {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Treats CR LF, a lone CR and a lone LF alike: "a\rb\nc\r\n" gives "a\r\nb\r\nc\r\n". The LF after
// a CR is skipped so that a pair does not count as two line ends.
std::string LineEndsMadeCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// "ł" (U+0142): a character as a message names it; a control character by its number alone.
std::string Named(char32_t c) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return number;
  std::string named = "\"";
  AppendUtf8(named, c);
  return named + "\" (" + number + ")";
}

// Reads the digits of a fixed count at `at`, moving past them; -1 when they are not there.
int Digits(std::string_view text, std::size_t& at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  at += count;
  return value;
}

bool Take(std::string_view text, std::size_t& at, char c) {
  if (at < text.size() && text[at] == c) {
    ++at;
    return true;
  }
  return false;
}

constexpr struct {
  NoteField field;
  const char* what;
} kImportedFields[] = {{NoteField::Name, "name"},
                       {NoteField::Category, "category"},
                       {NoteField::Date, "date stamp"},
                       {NoteField::InView, "view mark"},
                       {NoteField::Text, "text"}};

}  // namespace

// Turns a date such as 2024-03-05, with or without a time and a zone, into a CDate stamp. Text
// that does not match to its end comes back unchanged, so a date in another form is kept rather
// than lost.
std::string DateStampOf(std::string_view date) {
  const std::string kept(date);
  std::size_t at = 0;
  std::tm t{};
  // Digits that are not there read as -1, making the year -1901 and the month -2; the range check
  // below catches both, so the calls are not tested one by one.
  t.tm_year = Digits(date, at, 4) - 1900;
  if (!Take(date, at, '-')) return kept;
  t.tm_mon = Digits(date, at, 2) - 1;
  if (!Take(date, at, '-')) return kept;
  t.tm_mday = Digits(date, at, 2);
  if (t.tm_year < -1900 || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31) {
    return kept;
  }
  // Seconds may be left out and stay 0; a fraction needs digits but is dropped. Second 60 passes,
  // as a leap second is written so.
  if (Take(date, at, 'T') || Take(date, at, ' ')) {
    t.tm_hour = Digits(date, at, 2);
    if (!Take(date, at, ':')) return kept;
    t.tm_min = Digits(date, at, 2);
    if (Take(date, at, ':')) {
      t.tm_sec = Digits(date, at, 2);
      if (Take(date, at, '.') || Take(date, at, ',')) {
        const std::size_t fraction = at;
        while (at < date.size() && date[at] >= '0' && date[at] <= '9') ++at;
        if (at == fraction) return kept;
      }
    }
    if (t.tm_hour < 0 || t.tm_hour > 23 || t.tm_min < 0 || t.tm_min > 59 || t.tm_sec < 0 ||
        t.tm_sec > 60) {
      return kept;
    }
  }
  if (at == date.size()) return CDate(t);
  // A zone: the moment it names, in local time.
  int offset = 0;
  if (!Take(date, at, 'Z')) {
    const bool east = Take(date, at, '+');
    if (!east && !Take(date, at, '-')) return kept;
    const int hours = Digits(date, at, 2);
    // The colon and the minutes are optional: +02, +0200 and +02:00 all give 7200.
    Take(date, at, ':');
    const int minutes = at == date.size() ? 0 : Digits(date, at, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return kept;
    offset = (east ? 1 : -1) * (hours * 3600 + minutes * 60);
  }
  if (at != date.size()) return kept;
  // Subtracting the offset leads to UTC: 12:00 at +02:00 is 10:00 UTC, which localtime_r then
  // turns into local time.
  const std::time_t moment = ::timegm(&t) - offset;
  std::tm local{};
  if (!::localtime_r(&moment, &local)) return kept;
  return CDate(local);
}

// Members it does not know, such as the export's "number", are passed over. When a name occurs
// twice, the last value stands. A missing date stays unset, and Add fills it in from the options.
Result<OutsideNote> NoteOfJsonLine(std::string_view line) {
  auto members = ParseJsonObject(line);
  if (!members) return members.GetError();
  OutsideNote note;
  for (auto& member : members.Value()) {
    const std::string& key = member.first;
    JsonValue& value = member.second;
    const auto wrong = [&](const char* wanted) {
      return Error{ErrorKind::Damaged, "its " + key + " is not " + wanted};
    };
    const bool is_string = value.kind == JsonValue::Kind::String;
    std::string* field = key == "name"       ? &note.name
                         : key == "category" ? &note.category
                         : key == "text"     ? &note.text
                                             : nullptr;
    if (field || key == "date") {
      if (!is_string) return wrong("a string");
      if (field) {
        *field = std::move(value.text);
      } else {
        // Kept as written, not passed through DateStampOf, so a stamp from an export comes back
        // with the same characters.
        note.date = std::move(value.text);
      }
    } else if (key == "in_view") {
      if (value.kind == JsonValue::Kind::True || value.kind == JsonValue::Kind::False) {
        note.in_view = std::string(1, value.kind == JsonValue::Kind::True ? '1' : '-');
      } else if (is_string) {
        note.in_view = std::move(value.text);
      } else {
        return wrong("a string, true or false");
      }
    }
  }
  return note;
}

Result<OutsideNote> NoteOfTextFile(const TextFile& file) {
  const std::string_view content = file.content;
  // Tested before the NUL check, since UTF-16 holds a NUL byte for each ASCII character and the
  // text would otherwise be reported as a binary file.
  if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) {
    return Error{ErrorKind::Damaged, "it is UTF-16 text, which is not read: save it as UTF-8"};
  }
  if (content.find('\0') != std::string_view::npos) {
    return Error{ErrorKind::Damaged, "it holds NUL bytes: it is a binary file, not text"};
  }
  const std::string utf8 = TextFileToUtf8(content);
  auto split = SplitFrontMatter(utf8);
  if (!split) return split.GetError();
  FrontMatter& fields = split.Value().fields;
  OutsideNote note;
  // A field given in the front matter wins, even an empty one; only an absent one falls back on
  // the file's name or folder.
  note.name = fields.name ? std::move(*fields.name) : TextFileToUtf8(file.stem);
  note.category = fields.category ? std::move(*fields.category) : TextFileToUtf8(file.top_folder);
  if (fields.date) {
    note.date = DateStampOf(*fields.date);
  } else {
    std::tm local{};
    if (::localtime_r(&file.modified, &local)) note.date = CDate(local);
  }
  note.text = std::string(TrimTextEnd(LineEndsMadeCrLf(split.Value().text)));
  return note;
}

// `m_first` is the index the first imported note will get. Finish relies on m_sources[k] belonging
// to note m_first + k, so no other code may add or remove notes in the table meanwhile.
NoteImport::NoteImport(NotesTable& table, ImportOptions options)
    : m_table(table), m_options(std::move(options)), m_first(table.UpperBound() + 1) {}

// Returns false only when the table is full, which tells the caller to stop; a refused note gives
// true so that the next one is read. The reasons are gathered over all fields first, so one
// message holds them together.
bool NoteImport::Add(const std::string& source, const OutsideNote& note) {
  if (m_table.Count() >= kMaxDatabaseRecords) {
    Refuse(source, "the database cannot hold more than " + std::to_string(kMaxDatabaseRecords - 1) +
                       " notes; this note and those after it were not read");
    return false;
  }
  const std::string& date = note.date ? *note.date : m_options.date_stamp;
  const std::string in_view = note.in_view.value_or("1");
  const std::string* values[] = {&note.name, &note.category, &date, &in_view, &note.text};
  std::string fields[std::size(kImportedFields)];
  std::u32string unstorable;
  std::string too_long;
  for (std::size_t f = 0; f < std::size(kImportedFields); ++f) {
    DatabaseText text = Utf8ToDatabaseText(*values[f], m_options.code_page);
    for (const char32_t c : text.unstorable) {
      if (unstorable.find(c) == std::u32string::npos) unstorable += c;
    }
    const std::size_t width = FieldWidth(kImportedFields[f].field);
    // Trailing spaces do not count: a name of 10 ASCII letters and 300 spaces measures 10 bytes.
    const std::size_t length = TrimTrailingSpaces(text.bytes).size();
    if (length > width) {
      const std::string what = std::string("its ") + kImportedFields[f].what + " is " +
                               std::to_string(length) + " bytes long; the field holds " +
                               std::to_string(width);
      if (m_options.cut) {
        text.bytes.resize(CutPoint(text.bytes, width, m_options.code_page));
        m_cuts.push_back({source, what + ", so it was cut"});
      } else {
        too_long += (too_long.empty() ? "" : "; ") + what;
      }
    }
    fields[f] = std::move(text.bytes);
  }
  std::string reason;
  if (!unstorable.empty()) {
    reason = "it holds ";
    for (std::size_t i = 0; i < unstorable.size() && i < 5; ++i) {
      reason += (i == 0 ? "" : ", ") + Named(unstorable[i]);
    }
    if (unstorable.size() > 5) reason += " and " + std::to_string(unstorable.size() - 5) + " more";
    reason +=
        ", which a " + std::string(CodePageName(m_options.code_page)) + " database cannot hold";
  }
  if (!too_long.empty()) reason += (reason.empty() ? "" : "; ") + too_long;
  if (!reason.empty()) {
    Refuse(source, std::move(reason));
    return true;
  }
  // The fourth member is not imported and gets "-"; the others follow the order of
  // kImportedFields.
  m_table.Append(NoteFields{fields[0], fields[1], fields[2], "-", fields[3], fields[4]});
  m_sources.push_back(source);
  return true;
}

void NoteImport::Refuse(std::string source, std::string reason) {
  m_problems.push_back({std::move(source), std::move(reason)});
}

// Only records problems; the notes stay in the table. With 7 notes before the import, m_first is 8
// and the loop starts at 7, the old last note, which has no entry in m_sources and is named by its
// number.
void NoteImport::Finish(DatabaseForm form) {
  if (form != DatabaseForm::Plain || m_sources.empty()) return;
  // The note that was last before may no longer be held once others follow it.
  for (std::size_t i = m_first > 1 ? m_first - 1 : m_first; i <= m_table.UpperBound(); ++i) {
    auto reason = PlainFormProblemOf(m_table, i);
    if (!reason) continue;
    *reason += ", which a database in the plain form cannot hold (an encrypted one can)";
    if (i < m_first) {
      Refuse("note " + std::to_string(i) + " of the database", std::move(*reason));
    } else {
      Refuse(m_sources[i - m_first], std::move(*reason));
    }
  }
}

// Joins the pieces `read` gives into lines, so a line may span several reads. Notes added before a
// read error stay in the table. When Add asks to stop, the result is still Success, as the reason
// is already among the problems.
Status ImportJsonLines(const ReadSome& read, const std::string& name, NoteImport& import) {
  std::string line;
  std::size_t number = 0;
  bool too_long = false;
  bool go_on = true;
  const auto finish_line = [&] {
    // Blank lines are counted too, so the number in the source matches the line's place in the
    // file.
    ++number;
    const std::string source = name + ":" + std::to_string(number);
    std::string_view text = line;
    if (number == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (too_long) {
      import.Refuse(source, "the line is longer than " + std::to_string(kMaxJsonLineBytes >> 20) +
                                " MB, far more than a note holds");
    } else if (text.find_first_not_of(" \t\r") != std::string_view::npos) {
      auto note = NoteOfJsonLine(text);
      if (note) {
        go_on = import.Add(source, note.Value());
      } else {
        import.Refuse(source, note.GetError().message);
      }
    }
    line.clear();
    too_long = false;
  };
  char buffer[1 << 16];
  while (go_on) {
    const long got = read(buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ReadError(name, errno);
    if (got == 0) break;
    std::string_view piece(buffer, static_cast<std::size_t>(got));
    while (go_on && !piece.empty()) {
      const std::size_t end = piece.find('\n');
      const std::string_view part = piece.substr(0, end);
      if (!too_long && line.size() + part.size() > kMaxJsonLineBytes) {
        // Bytes from here to the next LF are dropped, which bounds the memory a line can take;
        // finish_line then reports it and clears the flag for the next one.
        too_long = true;
        line.clear();
      }
      if (!too_long) line.append(part);
      if (end == std::string_view::npos) break;
      finish_line();
      piece.remove_prefix(end + 1);
    }
  }
  // Finishes a last line that has no LF. `too_long` is tested as well, because an overlong line
  // has been emptied and would otherwise go unreported.
  if (go_on && (!line.empty() || too_long)) finish_line();
  return Success();
}

}  // namespace vellumkit
