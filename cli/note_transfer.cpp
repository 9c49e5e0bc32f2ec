/*
 * Moves notes between a database and other formats. Export opens the database, picks a formatter
 * and sends its pieces to standard output or a file, or has a Markdown folder made. Import works
 * on a table in memory: ReadImport feeds a NoteImport, its problems are reported, and the database
 * is written only when there are none, at least one note was added and the file has not changed
 * meanwhile. Failures leave as CliFailure, which carries the exit status.
 */
#include "cli/note_transfer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <istream>
#include <ostream>

#include "base/atomic_file.h"
#include "base/clock.h"
#include "base/regular_file.h"
#include "cli/terminal_text.h"
#include "store/database_file.h"
#include "store/file_stamp.h"
#include "store/note_export.h"
#include "store/note_import.h"

namespace vellumkit {

namespace {

// Whether two paths name the same file, so that neither an export nor an import overwrites
// or reads the database it works on.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  // Device and inode are compared rather than the spelling, so a symbolic or hard link to the
  // database is recognised too. A path that cannot be examined, such as an OUT yet to be made,
  // counts as a different file.
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

int ExportNotes(const Arguments& args, CliIo& io) {
  const char* usage = "export DB --format jsonl|csv|markdown [OUT]";
  // The command word is positional[0], so DB alone makes 2 and DB with OUT makes 3. Expect knows
  // just one count, hence it is called only when neither fits and then throws the usage.
  if (args.positional.size() != 2 && args.positional.size() != 3) Expect(args, 3, usage);
  const std::string format = Option(args, "--format").value_or("");
  if (format != "jsonl" && format != "csv" && format != "markdown") {
    throw CliFailure{kCliBadArguments, "export needs --format jsonl, csv or markdown"};
  }
  const std::string& path = args.positional[1];
  const std::string out = args.positional.size() == 3 ? args.positional[2] : "-";
  if (format == "markdown" && out == "-") {
    throw CliFailure{kCliBadArguments, "export --format markdown needs the folder OUT to make"};
  }
  PasswordSource passwords(io);
  const OpenedDatabase db = OpenDatabase(path, args, passwords, io.fits_in_memory);
  if (format == "markdown") {
    if (Status made = ExportMarkdownFolder(db.table, out, db.table.TextCodePage(), io.file_calls);
        !made) {
      throw CliFailure{kCliFailed, made.GetError().message};
    }
    return kCliOk;
  }
  // Both formatters take the table, the code page and a writer for the pieces, so the two branches
  // below need not know the format.
  const auto format_notes = format == "jsonl" ? FormatJsonLines : FormatCsv;
  if (out == "-") {
    // A CSV field holds its control characters as they are; JSON escapes them itself.
    const bool escape = io.out_is_terminal && format == "csv";
    format_notes(db.table, db.table.TextCodePage(), [&](std::string_view piece) {
      // `escaped` has to live until the write, because `shown` may be a view into it. Line ends
      // are kept, since they separate the CSV rows.
      const std::string escaped = escape ? TerminalUtf8(piece, true) : std::string();
      const std::string_view shown = escape ? std::string_view(escaped) : piece;
      io.out.write(shown.data(), static_cast<std::streamsize>(shown.size()));
    });
    return kCliOk;
  }
  // Checked before the write, which would put the exported text in the place of the database.
  if (SameFile(out, path)) {
    throw CliFailure{kCliBadArguments, "OUT is the database itself, which export never replaces"};
  }
  const Status written = WriteFileAtomically(
      out,
      [&](const ContentWriter& write) {
        format_notes(db.table, db.table.TextCodePage(), write);
        return true;
      },
      io.file_calls);
  if (!written) throw CliFailure{kCliFailed, written.GetError().message};
  return kCliOk;
}

namespace {

// Both parts are escaped without keeping line ends, so a file name containing a line feed still
// gives one line per report.
void Report(CliIo& io, const ImportReport& report) {
  io.err << "vellumkit-cli: " << TerminalUtf8(report.source, false) << ": "
         << TerminalUtf8(report.reason, false) << '\n';
}

// Reads IN into `import`: the notes of the files below a folder, or of a JSON Lines file.
void ReadImport(const std::string& in, bool folder, const std::string& database, CliIo& io,
                NoteImport& import) {
  struct stat info {};
  // Stays empty when the database does not exist yet; otherwise it identifies the database to the
  // folder scan, in case it lies inside IN.
  std::optional<FileIdentity> skip;
  if (::stat(database.c_str(), &info) == 0) skip = FileIdentity{info.st_dev, info.st_ino};
  if (folder) {
    // "notes" and "notes/" both name a source as "notes/a.txt".
    const std::string below = in.ends_with('/') ? in : in + "/";
    auto scan = ReadTextFolder(
        in, skip,
        [&](TextFile&& file) {
          // A file that makes no note is recorded with its path and reason, and the callback still
          // returns true as it is no failure of the scan itself.
          auto note = NoteOfTextFile(file);
          if (note) return import.Add(below + file.path, note.Value());
          import.Refuse(below + file.path, note.GetError().message);
          return true;
        },
        [&](const std::string& path, const std::string& reason) {
          import.Refuse(below + path, reason);
        });
    if (!scan) throw CliFailure{StatusOf(scan.GetError()), scan.GetError().message};
    // Only a notice, the import goes on. One file gives "left out notes/a.pdf, which is not named
    // .txt or .md"; three give "left out 3 files that are not named .txt or .md, such as
    // notes/a.pdf".
    if (const std::size_t left_out = scan.Value().left_out; left_out > 0) {
      const std::string first = TerminalUtf8(below + scan.Value().first_left_out, false);
      io.err << "vellumkit-cli: left out "
             << (left_out == 1 ? first + ", which is not"
                               : std::to_string(left_out) + " files that are not")
             << " named .txt or .md" << (left_out == 1 ? "" : ", such as " + first) << '\n';
    }
    return;
  }
  if (in == "-") {
    const Status read = ImportJsonLines(
        [&](char* into, std::size_t size) -> long {
          // The last read usually comes up short and sets the fail bit along with the end of
          // input, so only bad() counts as an error. gcount() then gives the short piece, and 0 on
          // the next call.
          io.in.read(into, static_cast<std::streamsize>(size));
          if (io.in.bad()) return -1;
          return static_cast<long>(io.in.gcount());
        },
        "standard input", import);
    if (!read) throw CliFailure{kCliFailed, read.GetError().message};
    return;
  }
  if (SameFile(in, database)) {
    throw CliFailure{kCliBadArguments, "IN is the database itself"};
  }
  auto file = RegularFile::Open(in);
  if (!file) throw CliFailure{StatusOf(file.GetError()), file.GetError().message};
  const Status read = ImportJsonLines(
      [&](char* into, std::size_t size) -> long {
        // read() already keeps the same contract: a count, 0 at the end, -1 on failure.
        return static_cast<long>(::read(file.Value().Descriptor(), into, size));
      },
      in, import);
  if (!read) throw CliFailure{kCliFailed, read.GetError().message};
}

}  // namespace

int ImportNotes(const Arguments& args, CliIo& io) {
  Expect(args, 3, "import IN DB [--format jsonl|folder] [--cut]");
  const std::string& in = args.positional[1];
  const std::string& path = args.positional[2];
  struct stat info {};
  // stat follows links, so a link to a folder counts as a folder. An IN that does not exist falls
  // to "jsonl" and fails when ReadImport opens it.
  const bool in_is_folder = in != "-" && ::stat(in.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  const std::string format = Option(args, "--format").value_or(in_is_folder ? "folder" : "jsonl");
  if (format != "jsonl" && format != "folder") {
    throw CliFailure{kCliBadArguments, "import reads --format jsonl or --format folder"};
  }
  if (in == "-" && format == "folder") {
    throw CliFailure{kCliBadArguments, "a folder cannot come from standard input"};
  }
  // Both would be taken from the same stream, and the password line would be missing from the
  // notes or the notes from the password.
  if (in == "-" && Option(args, "--password-file") == "-") {
    throw CliFailure{kCliBadArguments,
                     "standard input cannot give both the notes and the password"};
  }
  // Whatever would stop the save is found before anything is read.
  if (Status target = CheckSaveTarget(path); !target) {
    throw CliFailure{kCliFailed, target.GetError().message};
  }
  // Stamped before the load, so that a save by another program during the load is also noticed by
  // ChangeSince below.
  FileStamp seen = StampFile(path);
  PasswordSource passwords(io);
  OpenedDatabase db = seen.exists ? OpenDatabase(path, args, passwords, io.fits_in_memory)
                                  : OpenedDatabase{NotesTable::Empty(), DatabaseForm::Plain, {}};
  // A new database is Windows-1252 unless --code-page makes it UTF-8.
  if (!seen.exists) {
    // Has to precede the NoteImport, which is given the table's code page when it is made.
    db.table.SetTextCodePage(CodePageOption(args, "--code-page").value_or(CodePage::Windows1252));
  }
  NoteImport import(db.table, {db.table.TextCodePage(), args.Has("--cut"), CDate(LocalTimeNow())});
  ReadImport(in, format == "folder", path, io, import);
  import.Finish(db.form);
  for (const ImportReport& cut : import.Cuts()) Report(io, cut);
  for (const ImportReport& problem : import.Problems()) Report(io, problem);
  // Up to here only the table in memory has changed, so throwing leaves the file as it was.
  if (const std::size_t problems = import.Problems().size(); problems > 0) {
    // Recognises the problem by the wording of its reason: a change to that phrase where the
    // reason is made has to be repeated here, or the remedy is no longer offered. With UTF-8 the
    // conversion would bring nothing, so the hint is for Windows-1252 alone.
    const bool characters = std::any_of(
        import.Problems().begin(), import.Problems().end(), [](const ImportReport& problem) {
          return problem.reason.find("database cannot hold") != std::string::npos;
        });
    const std::string remedy = characters && db.table.TextCodePage() == CodePage::Windows1252
                                   ? " (vellumkit-cli convert --code-page utf-8 first makes DB "
                                     "hold every character)"
                                   : "";
    throw CliFailure{kCliFailed, "nothing was imported: " + std::to_string(problems) +
                                     (problems == 1 ? " note does" : " notes do") +
                                     " not fit, as said above" + remedy};
  }
  // Returning before the write also means that a DB that did not exist is not created.
  if (import.Added() == 0) {
    io.err << "vellumkit-cli: " << TerminalUtf8(in, false)
           << " holds no notes; nothing was written\n";
    return kCliOk;
  }
  // A program that saved the database meanwhile (or made it) keeps what it saved.
  if (ChangeSince(seen, path) != FileChange::kUnchanged) {
    throw CliFailure{kCliFailed, "\"" + path +
                                     "\" was changed by another program during the import; "
                                     "nothing was written. Import again."};
  }
  // An existing database keeps the form and password it was opened with; a new one is saved plain
  // with the empty password set above.
  if (Status saved = WriteDatabase(path, db.table, db.form, db.password.View(), nullptr, nullptr,
                                   io.file_calls);
      !saved) {
    throw CliFailure{kCliFailed, saved.GetError().message};
  }
  return kCliOk;
}

}  // namespace vellumkit
