/*
 * Turns the notes of a table into JSON Lines, CSV or a folder of Markdown files. The two line
 * formats share FormatNotes, which walks the table and hands the text on in large pieces, while
 * each format supplies the function that appends one note. They pass the fields on as stored,
 * whereas the Markdown path trims them. The folder export walks the table itself, since each note
 * needs a folder and a file name of its own.
 */
#include "store/note_export.h"

#include <map>

#include "base/atomic_file.h"
#include "store/front_matter.h"
#include "store/json_text.h"
#include "store/plain_form.h"
#include "store/safe_file_name.h"

namespace vellumkit {

namespace {

// The size is checked after each whole note, so a piece can exceed this by nearly the length of
// its last note, and no note is split between two pieces.
constexpr std::size_t kWriteStep = 1u << 20;

// Runs parallel to kExportedNames, and the header line in FormatCsv spells out the same order
// again: a field added or moved needs all three changed.
constexpr NoteField kExportedFields[] = {NoteField::Name, NoteField::Category, NoteField::Date,
                                         NoteField::InView, NoteField::Text};
constexpr const char* kExportedNames[] = {"name", "category", "date", "in_view", "text"};

// Hands `write` pieces of about kWriteStep bytes, each made by `append` for one note.
void FormatNotes(const NotesTable& table, std::string head,
                 const std::function<void(std::string&, std::size_t)>& append,
                 const std::function<void(std::string_view)>& write) {
  std::string buffer = std::move(head);
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    append(buffer, i);
    if (buffer.size() >= kWriteStep) {
      // The piece is a view of `buffer`, which is cleared next, so `write` must use or copy it
      // before returning.
      write(buffer);
      buffer.clear();
    }
  }
  if (!buffer.empty()) write(buffer);
}

// Quotes inside are doubled: say "hi" becomes "say ""hi""". Commas and line ends need nothing
// more, as the field is always quoted.
void AppendCsvField(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// What the date stamp names as a file's time; nothing for a stamp of another form.
std::optional<std::time_t> FileTimeOf(std::string_view stamp) {
  auto moment = ParseCDate(stamp);
  if (!moment) return std::nullopt;
  // mktime takes the fields as local time and gives -1 for a moment it cannot represent.
  const std::time_t time = std::mktime(&*moment);
  if (time == static_cast<std::time_t>(-1)) return std::nullopt;
  return time;
}

}  // namespace

void FormatJsonLines(const NotesTable& table, CodePage code_page,
                     const std::function<void(std::string_view)>& write) {
  FormatNotes(
      table, "",
      [&](std::string& out, std::size_t i) {
        out += "{\"number\":";
        out += std::to_string(i);
        for (std::size_t f = 0; f < std::size(kExportedFields); ++f) {
          out += ",\"";
          out += kExportedNames[f];
          out += "\":";
          AppendJsonString(out, DatabaseTextToUtf8(table.Stored(i, kExportedFields[f]), code_page));
        }
        out += "}\n";
      },
      write);
}

void FormatCsv(const NotesTable& table, CodePage code_page,
               const std::function<void(std::string_view)>& write) {
  FormatNotes(
      table, "number,name,category,date,in_view,text\r\n",
      [&](std::string& out, std::size_t i) {
        out += std::to_string(i);
        for (const NoteField field : kExportedFields) {
          out += ',';
          AppendCsvField(out, DatabaseTextToUtf8(table.Stored(i, field), code_page));
        }
        out += "\r\n";
      },
      write);
}

std::string MarkdownFileOf(const NotesTable& table, std::size_t index, CodePage code_page) {
  const auto utf8 = [&](NoteField field) {
    return DatabaseTextToUtf8(table.Trimmed(index, field), code_page);
  };
  std::string file =
      FormatFrontMatter(utf8(NoteField::Name), utf8(NoteField::Category), utf8(NoteField::Date));
  const std::string text =
      DatabaseTextToUtf8(TrimTextEnd(table.Stored(index, NoteField::Text)), code_page);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops only a CR that an LF follows: "a\r\nb" gives "a\nb", while a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    file += text[i];
  }
  if (!text.empty()) file += '\n';
  return file;
}

Status ExportMarkdownFolder(const NotesTable& table, const std::string& path, CodePage code_page,
                            const FileSystemCalls& calls) {
  return WriteFolderAtomically(
      path,
      [&](FolderWriter& out) -> Status {
        // The top holds the categories' folders and the files of the notes without one.
        FolderNames top;
        struct Category {
          std::string folder;
          FolderNames files;
        };
        // Keyed by the category's stored bytes; std::less<> lets `find` take a view without making
        // a string for every note.
        std::map<std::string, Category, std::less<>> categories;
        for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
          const std::string_view category = table.Trimmed(i, NoteField::Category);
          auto known = categories.find(category);
          if (known == categories.end()) {
            Category made;
            if (!category.empty()) {
              made.folder = top.Take(DatabaseTextToUtf8(category, code_page), "");
              if (Status added = out.AddFolder(made.folder); !added) return added;
            }
            known = categories.emplace(std::string(category), std::move(made)).first;
          }
          // Notes without a category draw their file names from the same FolderNames as the
          // category folders, since both lie side by side at the top.
          FolderNames& names = category.empty() ? top : known->second.files;
          const std::string name =
              names.Take(DatabaseTextToUtf8(table.Trimmed(i, NoteField::Name), code_page), ".md");
          Status written =
              out.AddFile(known->second.folder, name, MarkdownFileOf(table, i, code_page),
                          FileTimeOf(table.Trimmed(i, NoteField::Date)));
          if (!written) return written;
        }
        return Success();
      },
      calls);
}

}  // namespace vellumkit
