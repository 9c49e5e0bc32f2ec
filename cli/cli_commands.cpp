/*
 * Carries one command line from its words to its exit status. RunCli parses the words and hands
 * them to RunCommand, which picks the command by the first positional argument. The commands
 * defined here check what they can without the database, load it into memory through OpenDatabase
 * and a PasswordSource, and print to io.out; Convert can also write a database file. They report
 * failure by throwing CliFailure, which RunCli turns into a line on io.err and the exit status.
 */
#include "cli/cli_commands.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <map>
#include <new>
#include <ostream>
#include <set>

#include "base/code_page.h"
#include "cli/cli_support.h"
#include "cli/events_command.h"
#include "cli/note_transfer.h"
#include "cli/terminal_text.h"
#include "search/search_engine.h"
#include "search/unicode_folding.h"
#include "store/database_file.h"
#include "store/note_recoding.h"

namespace vellumkit {

namespace {

// A raw string, printed as it stands, so an escape such as \t reaches the reader as two
// characters. The option names are repeated in the lists of ParseArguments and in the lookups of
// the commands, and nothing ties them together: an option added to this text alone is refused as
// unknown.
constexpr const char* kUsage = R"(Usage: vellumkit-cli COMMAND ARGUMENTS [OPTIONS]

Reads and converts Vellumkit databases, in the plain form, the classic encrypted form or
the strong form. A file is read with the checks the program makes: a plain file whose lines
do not fit the fields of a note is not laid out as a database, and a file whose first bytes
are those of an encrypted form changed or cut is a damaged encrypted database; neither is
read as notes, and neither is ever written over.

Commands:
  list DB            One line per note, numbers 1 to the last, in table order, shown or
                     not: number, name, category, date stamp and view mark, separated by
                     TAB, in UTF-8 whatever the database's code page. A backslash, TAB, CR, LF or NUL inside a field is written as
                     \\, \t, \r, \n or \0, ESC as \e and any other control character
                     as \xHH.
  show DB NUMBER     The note's name, category and text, each on its own line(s), as the
                     editor shows them. On a terminal, control characters other than TAB
                     and the line ends are written as \e or \xHH.
  convert IN OUT [--to plain|encrypted|strong] [--code-page windows-1252|utf-8]
                     Writes the database IN to OUT in the chosen form (without --to, in
                     IN's). strong enciphers and authenticates the notes under a key
                     derived from the password (Argon2id, XChaCha20-Poly1305), in version 2
                     of the strong form, which keeps the file about the size of its notes:
                     such a file opens only in versions of Vellumkit that know version 2 (a
                     file of version 1 opens here as well). encrypted is the classic
                     cipher, which versions of Vellumkit without the strong form can read
                     but which protects only weakly. --code-page utf-8 writes the notes
                     anew in UTF-8, so that OUT holds text in every script (older versions
                     of Vellumkit show it garbled); windows-1252 turns them back. A note
                     whose field would no longer fit (a letter beyond ASCII takes two bytes
                     or more in UTF-8), or that holds a character Windows-1252 cannot hold,
                     is named and nothing is written. OUT "-" writes to standard output
                     (never to a terminal). OUT must be a regular file that may be
                     written, or a new file. A note that the plain form cannot hold is
                     refused (save it encrypted instead).
  search DB TERM     The numbers of the notes that match TERM, one per line, in table
                     order, as the program's search finds them: in name, category, date
                     stamp, text and number. " and " / " or " inside the term switch to
                     all terms / any term unless --no-andor. The term "..all" (exactly
                     so) finds every note, as View All does in the program.
  events DB [--today YYYY-MM-DD]
                     The event report of that day (of today without --today): the events
                     of the five days before, of the day and of the five days after, as
                     name, event and date separated by TAB.
  events DB --all    Every event, one per line in note order: name, event, date and note
                     number, separated by TAB and escaped as list escapes its fields.
  export DB --format jsonl|csv|markdown [OUT]
                     Writes every note in table order for other tools, in UTF-8.
                     jsonl: one JSON object per line and note, with number, name,
                     category, date, in_view and text, each field exactly as the database
                     holds it. csv: a header line, then one record per note with the same
                     fields, as RFC 4180 describes CSV. OUT absent or "-" writes to standard
                     output (csv on a terminal with its control characters escaped).
                     markdown: OUT is a new or empty folder that gets a folder per category
                     and in it a .md file per note, named after the note (made safe and
                     unique), holding a front matter block (name, category, date) and the
                     text; the file's time is the note's date stamp.
  import IN DB [--format jsonl|folder] [--cut]
                     Appends notes to DB, which keeps its form and password; a new DB is
                     plain. IN is a JSON Lines file as export writes it ("-" reads standard
                     input), or a folder: each .txt, .md or extensionless file below it
                     becomes a note, with name, category and date from its front matter
                     block, else from its file name, the first folder below IN that holds
                     it and its time; the text in UTF-8 or Windows-1252, whichever it is.
                     Hidden files and folders are left alone; a link is followed only to a
                     file inside IN. A note that does not fit (a character a Windows-1252
                     DB cannot hold, a field too long, a binary, unreadable or too large
                     file, a link out of IN) is reported with its file and why, and then
                     nothing is written.

Options (before or after the arguments):
  --password-file FILE      The password of an encrypted database: the first line of FILE
                            up to its first CR or LF, which end it; "-" reads a line of
                            standard input. Without it, the password is asked on the
                            terminal.
  --new-password-file FILE  For convert --to encrypted or strong: the password of OUT, the
                            same way.
                            Without it OUT keeps the password of IN, or, when IN is plain,
                            takes the one of --password-file, or is asked on the terminal.
  --to plain|encrypted|strong
                            The form that convert writes.
  --open-anyway             Open a database in the classic encrypted form even when its
                            notes do not look right with the password given. A strong
                            database never opens with a wrong password.
  --mode string|all|any     For search: the whole term as one string (the default), all of
                            its words, or any of them.
  --whole-words             For search: match whole words only.
  --case-sensitive          For search: letters must match in case.
  --no-andor                For search: " and " and " or " are ordinary words.
  --word-chars CHARS        For search: the characters that make up words (default: digits,
                            letters and the underscore).
  --code-page windows-1252|utf-8
                            The code page the notes of DB are read in, instead of the one
                            the file names (the strong form) or the guess for a file that
                            names none: UTF-8 when its text is well-formed UTF-8 with a
                            character beyond ASCII, else Windows-1252. For import, also the
                            code page of a new DB (Windows-1252 without it). For convert,
                            the code page OUT is written in.
  --from-code-page windows-1252|utf-8
                            For convert: the code page IN is read in, as --code-page for
                            the other commands.
  --today YYYY-MM-DD        For events: the day to report on instead of today.
  --all                     For events: every event, whatever its date.
  --format FORMAT           For export: jsonl, csv or markdown. For import: jsonl or folder
                            (without it, a folder IN is read as a folder, anything else as
                            JSON Lines).
  --cut                     For import: cut a field that is too long for the database (name
                            and category 50 bytes, date 20, text 5000) instead of refusing
                            its note; each cut is reported.
  --help                    This text.

Messages go to standard error, one line each, with the file names and arguments they repeat
escaped as list escapes its fields.

Exit status: 0 on success, 1 for a missing, damaged, unwritable or too large file or one
not laid out as a database (or a standard output that cannot be written), 2 for bad
arguments, 3 for a wrong password.
)";

int List(const Arguments& args, CliIo& io) {
  Expect(args, 2, "list DB");
  PasswordSource passwords(io);
  const OpenedDatabase db = OpenDatabase(args.positional[1], args, passwords, io.fits_in_memory);
  for (std::size_t i = 1; i <= db.table.UpperBound(); ++i) {
    // ListField gets the table's code page because the output is UTF-8 while the stored bytes may
    // be Windows-1252. Its escaping of TAB and line ends is what lets a script split the line
    // again into five columns.
    const auto field = [&](NoteField f) {
      return ListField(db.table.Trimmed(i, f), db.table.TextCodePage());
    };
    io.out << i << '\t' << field(NoteField::Name) << '\t' << field(NoteField::Category) << '\t'
           << field(NoteField::Date) << '\t' << field(NoteField::InView) << '\n';
  }
  return kCliOk;
}

// The number is parsed before the database is opened, so a mistyped one fails without a password
// being asked. Whether such a note exists can be told only once the table is loaded.
int Show(const Arguments& args, CliIo& io) {
  Expect(args, 3, "show DB NUMBER");
  const std::string& number = args.positional[2];
  std::size_t index = 0;
  // For this unsigned type from_chars accepts no leading blank or sign, and it stops at the first
  // character that is not a digit. "12x" yields 12 with end at the x, so end is compared as well
  // as the error. A number too large for size_t comes back as an error.
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
  if (error != std::errc() || end != number.data() + number.size()) {
    throw CliFailure{kCliBadArguments, "not a note number: " + number};
  }
  PasswordSource passwords(io);
  const OpenedDatabase db = OpenDatabase(args.positional[1], args, passwords, io.fits_in_memory);
  // 0 parses as a number, but notes count from 1, so it is refused here like a number past the
  // last.
  if (index < 1 || index > db.table.UpperBound()) {
    throw CliFailure{kCliBadArguments, "there is no note " + number + ": the database holds " +
                                           std::to_string(db.table.UpperBound()) + " notes"};
  }
  for (NoteField field : {NoteField::Name, NoteField::Category, NoteField::Text}) {
    io.out << ShowText(db.table.Trimmed(index, field), db.table.TextCodePage(), io.out_is_terminal)
           << '\n';
  }
  return kCliOk;
}

// The order is: choose the form, read IN, recode, find the password, write. A bad option, a wrong
// password or a note that cannot be recoded throws before the writing starts, so OUT is still as
// it was.
int Convert(const Arguments& args, CliIo& io) {
  Expect(args, 3, "convert IN OUT [--to plain|encrypted|strong] [--code-page windows-1252|utf-8]");
  static const std::map<std::string, DatabaseForm> kForms = {{"plain", DatabaseForm::Plain},
                                                             {"encrypted", DatabaseForm::Encrypted},
                                                             {"strong", DatabaseForm::Strong}};
  // --code-page names OUT's code page here; --from-code-page overrides IN's.
  const std::optional<CodePage> code_page = CodePageOption(args, "--code-page");
  const std::optional<std::string> to_name = Option(args, "--to");
  // With the test below, this makes three cases. "--to foo" is refused, as to_name is set but no
  // form is found. With neither --to nor --code-page there is nothing to convert, which is refused
  // too. --code-page alone passes with `to` at end(), read further down as keeping IN's form.
  const auto to = kForms.find(to_name.value_or(""));
  if ((to_name || !code_page) && to == kForms.end()) {
    throw CliFailure{kCliBadArguments,
                     "convert needs --to plain, --to encrypted or --to strong, or --code-page"};
  }
  const std::string& out = args.positional[2];
  if (out == "-" && io.out_is_terminal) {
    throw CliFailure{kCliBadArguments,
                     "a database is not written to a terminal: send standard output elsewhere"};
  }
  PasswordSource passwords(io);
  // Not const, because the table may be recoded in place and the password moved out further down.
  OpenedDatabase db =
      OpenDatabase(args.positional[1], args, passwords, io.fits_in_memory, "--from-code-page");
  // Without --to, OUT keeps IN's form.
  const DatabaseForm form = to != kForms.end() ? to->second : db.form;
  if (code_page) {
    if (Status recoded = RecodeNotes(db.table, *code_page); !recoded) {
      throw CliFailure{kCliFailed, recoded.GetError().message};
    }
  }
  // Stays empty for a plain OUT. For an encrypted one the first that applies counts:
  // --new-password-file; if IN is plain, --password-file, which opening IN left unread; if IN is
  // plain and neither is given, a question on the terminal; otherwise IN's own password.
  SecretText new_password;
  if (IsEncrypted(form)) {
    auto new_file = Option(args, "--new-password-file");
    if (!new_file && db.form == DatabaseForm::Plain) new_file = Option(args, "--password-file");
    if (new_file || db.form == DatabaseForm::Plain) {
      new_password = passwords.Get(new_file, "New password: ");
    } else {
      // db.password is not used after this, so it can be moved from. Converting encrypted to
      // strong without --new-password-file comes this way.
      new_password = std::move(db.password);
    }
  }
  if (out == "-") {
    // Pieces sent to standard output cannot be taken back, so whether the table can be written in
    // this form is asked before the first one goes out.
    if (Status writable = CanWriteDatabase(db.table, form, new_password.View()); !writable) {
      throw CliFailure{kCliFailed, writable.GetError().message};
    }
    // Pieces are written by length, so a zero byte inside one does not end it. The callback does
    // not look at the stream's state: a failed write stays recorded in io.out and is found by the
    // flush in RunCli.
    const Status formatted =
        FormatDatabase(db.table, form, new_password.View(), [&](std::string_view piece) {
          io.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        });
    if (!formatted) throw CliFailure{kCliFailed, formatted.GetError().message};
    return kCliOk;
  }
  if (Status saved =
          WriteDatabase(out, db.table, form, new_password.View(), nullptr, nullptr, io.file_calls);
      !saved) {
    std::string message = saved.GetError().message;
    // "-" is a convention of this tool, so the hint is added here to the store's message, and for
    // this kind of error only.
    if (saved.GetError().kind == ErrorKind::NotRegularFile) {
      message += " (OUT \"-\" writes to standard output)";
    }
    throw CliFailure{kCliFailed, message};
  }
  return kCliOk;
}

// Matches are recorded as view marks in the loaded table and read back from there in note order.
// The table is not saved afterwards, so the marks in the file stay as they were.
int Search(const Arguments& args, CliIo& io) {
  Expect(args, 3, "search DB TERM");
  static const std::map<std::string, int> kModes = {{"string", 3}, {"all", 2}, {"any", 1}};
  const auto mode = kModes.find(Option(args, "--mode").value_or("string"));
  if (mode == kModes.end()) throw CliFailure{kCliBadArguments, "--mode is string, all or any"};
  PasswordSource passwords(io);
  OpenedDatabase db = OpenDatabase(args.positional[1], args, passwords, io.fits_in_memory);
  // The program's search shows every note for this one term, before anything else.
  if (IsShowAllTerm(args.positional[2])) {
    // The view marks are not looked at here, so notes hidden in the file are listed too. Apart
    // from --mode, already checked above, the search options have no effect on this path.
    for (std::size_t i = 1; i <= db.table.UpperBound(); ++i) io.out << i << '\n';
    return kCliOk;
  }
  const SearchOptions options{.case_sensitive = args.Has("--case-sensitive"),
                              .whole_words = args.Has("--whole-words"),
                              .allow_and_or = !args.Has("--no-andor"),
                              .mode = mode->second};
  const CodePage code_page = db.table.TextCodePage();
  // The query is built in the table's own code page. An é typed as the UTF-8 bytes C3 A9 becomes
  // the single byte E9 for a Windows-1252 table and stays two bytes for a UTF-8 one.
  const DatabaseText term = Utf8ToDatabaseText(args.positional[2], code_page);
  const CaseFolding& folding = CaseFoldingOf(code_page);
  SearchQuery query = PrepareQuery(term.bytes, options, folding);
  // An " and " or " or " in the term may have changed the mode, so the run takes it from the
  // prepared query and not from the command line. It is copied before query.mode may become
  // kMatchNothing, a value that therefore reaches the marking through the query alone.
  SearchOptions run = options;
  run.mode = query.mode;
  // A term holding a character that no note can hold finds nothing, as in the program.
  if (!term.unstorable.empty()) query.mode = kMatchNothing;
  // Converted like the term, so that both are in the code page of the notes. The option replaces
  // the default set; it does not add to it.
  const std::string word_characters = Utf8ToDatabaseBytes(
      Option(args, "--word-chars").value_or(std::string(kDefaultWordCharacters)), code_page);
  MarkMatchingNotes(db.table, query, run, WordCharacters(word_characters), folding);
  for (std::size_t i = 1; i <= db.table.UpperBound(); ++i) {
    if (db.table.IsInView(i)) io.out << i << '\n';
  }
  return kCliOk;
}

int Events(const Arguments& args, CliIo& io) {
  Expect(args, 2, "events DB [--today YYYY-MM-DD | --all]");
  const EventsRequest request = ReadEventsOptions(Option(args, "--today"), args.Has("--all"));
  // ReadEventsOptions returns its complaint in the request. Testing it before the database is
  // opened keeps a bad option from costing the user a password prompt.
  if (!request.error.empty()) throw CliFailure{kCliBadArguments, request.error};
  PasswordSource passwords(io);
  // The opened database is a temporary that lives to the end of this statement, so its table stays
  // valid throughout PrintEvents but not beyond the call.
  PrintEvents(OpenDatabase(args.positional[1], args, passwords, io.fits_in_memory).table, request,
              io.out);
  return kCliOk;
}

int RunCommand(const Arguments& parsed, CliIo& io) {
  // Comes before the check for a command, so "--help" alone and "list --help" both print the usage
  // and succeed, although the second names no DB.
  if (parsed.help) {
    io.out << kUsage;
    return kCliOk;
  }
  if (parsed.positional.empty()) throw CliFailure{kCliBadArguments, "no command given"};
  const std::string& command = parsed.positional[0];
  if (command == "list") return List(parsed, io);
  if (command == "show") return Show(parsed, io);
  if (command == "convert") return Convert(parsed, io);
  if (command == "search") return Search(parsed, io);
  if (command == "events") return Events(parsed, io);
  if (command == "export") return ExportNotes(parsed, io);
  if (command == "import") return ImportNotes(parsed, io);
  throw CliFailure{kCliBadArguments, "unknown command " + command};
}

}  // namespace

// Parsing runs inside the try as well, so an unknown option is reported in the same way as a
// failure within a command. A CliFailure returns at once with its own status; standard output is
// checked only after a command that ran to its end.
int RunCli(const std::vector<std::string>& args, CliIo& io) {
  int status = kCliOk;
  try {
    status = RunCommand(ParseArguments(args), io);
  } catch (const CliFailure& failure) {
    io.err << "vellumkit-cli: " << TerminalUtf8(failure.message, false);
    if (failure.status == kCliBadArguments) io.err << " (see vellumkit-cli --help)";
    io.err << '\n';
    return failure.status;
  } catch (const std::bad_alloc&) {
    // A fixed text, with no string put together for it, because memory has just run out.
    io.err << "vellumkit-cli: there is not enough memory for this command\n";
    return kCliFailed;
  }
  // A full disk or a closed pipe behind standard output: what was printed is not all there.
  if (!io.out.flush()) {
    // The stream keeps its error state, so the flush also reports a write that failed much
    // earlier, say in the middle of a list. The command's own status is dropped then, since cut
    // output must not end in 0.
    io.err << "vellumkit-cli: cannot write to standard output\n";
    return kCliFailed;
  }
  return status;
}

}  // namespace vellumkit
