#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/code_page.h"
#include "base/result.h"
#include "store/database_form.h"
#include "store/notes_table.h"
#include "store/text_folder.h"

namespace vellumkit {

// A note as another tool gives it, in UTF-8; a date stamp or view mark it does not give is
// nothing.
struct OutsideNote {
  std::string name, category, text;
  std::optional<std::string> date, in_view;
};

// Far longer than the line of any note: a longer line is refused without being kept.
inline constexpr std::size_t kMaxJsonLineBytes = 1u << 20;

// The note of one line of JSON Lines as FormatJsonLines writes it: the members name,
// category, date, in_view and text, each a string (in_view also true or false, for "1" and
// "-"). A missing name, category or text is empty; number and members of other names are
// ignored. Every field is taken as it is, so that the same bytes come back.
Result<OutsideNote> NoteOfJsonLine(std::string_view line);

// The note of a text file. A front matter block gives its name, category and date stamp;
// what it does not give, the file does: the name from the file's name, the category from the
// folder right below the imported one that holds it, the date stamp from its time of last
// change. The text is what follows the block, in UTF-8 or Windows-1252 as TextFileToUtf8
// tells, with its line ends made CR LF and without the spaces and line ends at its end (as
// the plain form keeps a text). A file holding a NUL byte is binary, not text, and refused.
Result<OutsideNote> NoteOfTextFile(const TextFile& file);

// A date as note tools write it ("2023-05-01", "2023-05-01 10:29", "2023-05-01T10:29:00",
// with fractions of a second or a zone such as "Z" or "+02:00") as the database's date stamp
// "2023-05-01 10:29:00", in local time; any other text stays as it is.
std::string DateStampOf(std::string_view date);

struct ImportOptions {
  CodePage code_page = CodePage::Windows1252;
  bool cut = false;        // cut a field longer than its width instead of refusing the note
  std::string date_stamp;  // for a note that comes without one
};

// What is wrong with one note, and where it came from.
struct ImportReport {
  std::string source;
  std::string reason;
};

// Appends notes from outside to a table, each converted to the database's code page, or
// says why a note does not fit: a character the code page cannot hold, a field longer than
// its width (unless cut), a note the plain form cannot hold. The caller writes the table
// only when there are no Problems().
class NoteImport {
 public:
  NoteImport(NotesTable& table, ImportOptions options);

  // Appends the note or reports why it does not fit; false once the table cannot take more
  // notes (kMaxDatabaseRecords), which is reported too.
  bool Add(const std::string& source, const OutsideNote& note);
  void Refuse(std::string source, std::string reason);
  // The checks that need every note in place: those of the plain form, when the table is
  // written in it.
  void Finish(DatabaseForm form);

  const std::vector<ImportReport>& Problems() const { return m_problems; }
  // The fields cut to their width, when that was allowed.
  const std::vector<ImportReport>& Cuts() const { return m_cuts; }
  std::size_t Added() const { return m_sources.size(); }

 private:
  NotesTable& m_table;
  ImportOptions m_options;
  std::size_t m_first;                 // the index of the first note added
  std::vector<std::string> m_sources;  // of each note added
  std::vector<ImportReport> m_problems;
  std::vector<ImportReport> m_cuts;
};

// Reads JSON Lines piece by piece from `read`, which returns the number of bytes it put
// into `into`, 0 at the end or -1 with errno set, and hands each line's note to `import`
// with "name:line" as its source. Blank lines are skipped. The error is for a failed read.
using ReadSome = std::function<long(char* into, std::size_t size)>;
Status ImportJsonLines(const ReadSome& read, const std::string& name, NoteImport& import);

}  // namespace vellumkit
