/*
 * Turns the words of a command line into Arguments, and a path with those Arguments into an opened
 * database. OpenDatabase settles the code page option first, then ReadAnyDatabase probes the file
 * and goes to PasswordSource::Get only for an encrypted form. Failures found on the way are thrown
 * as CliFailure with the exit status already chosen.
 */
#include "cli/cli_support.h"

#include <algorithm>

#include "base/code_page.h"
#include "base/guarded_buffer.h"
#include "cli/password_input.h"
#include "store/database_file.h"

namespace vellumkit {

Arguments ParseArguments(const std::vector<std::string>& args) {
  static const char* const kValued[] = {
      "--password-file", "--new-password-file", "--to",
      "--mode",          "--word-chars",        "--today",
      "--format",        "--code-page",         "--from-code-page"};
  static const char* const kSwitches[] = {"--open-anyway", "--whole-words", "--case-sensitive",
                                          "--no-andor",    "--all",         "--cut"};
  Arguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg == "--") {
      // Everything after "--" is positional, which is how a file name that begins with two dashes
      // can be given.
      parsed.positional.insert(parsed.positional.end(), args.begin() + i + 1, args.end());
      break;
    }
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
    } else if (std::find(std::begin(kSwitches), std::end(kSwitches), arg) != std::end(kSwitches)) {
      // Switches match by their whole text, so "--all=1" is not one; it falls to the branch below
      // and is refused as an unknown option.
      parsed.switches.insert(arg);
    } else if (arg.starts_with("--")) {
      std::string value;
      // The first equals sign splits: "--word-chars=a=b" gives the name "--word-chars" and the
      // value "a=b". "--mode=" counts as having a value, an empty one, and does not take the next
      // word.
      const auto equals = arg.find('=');
      bool has_value = equals != std::string::npos;
      if (has_value) {
        value = arg.substr(equals + 1);
        arg.resize(equals);
      }
      bool known = false;
      for (const char* name : kValued) known = known || arg == name;
      if (!known) throw CliFailure{kCliBadArguments, "unknown option " + arg};
      if (!has_value) {
        if (i + 1 >= args.size()) throw CliFailure{kCliBadArguments, arg + " needs a value"};
        // The next word is taken whatever it looks like, so "--to --cut" makes "--cut" the value.
        // Moving i on keeps it from being read again as an argument.
        value = args[++i];
      }
      // When an option is repeated, the last value wins.
      parsed.options[arg] = value;
    } else {
      // A lone "-" lands here, since only words with two dashes are options; commands rely on that
      // to name standard input or output.
      parsed.positional.push_back(arg);
    }
  }
  return parsed;
}

SecretText PasswordSource::Get(const std::optional<std::string>& file, const std::string& prompt) {
  std::optional<std::string> line;
  if (file) {
    auto read =
        *file == "-" ? ReadPasswordLine(m_io.in, "standard input") : ReadPasswordFile(*file);
    if (!read) {
      throw CliFailure{kCliBadArguments,
                       "cannot read a password from " + *file + ": " + read.GetError().message};
    }
    line = std::move(read.Value());
  } else {
    // ask_password may be null, and it may return nothing; both leave line empty and end in the
    // same error.
    if (m_io.ask_password) line = m_io.ask_password(prompt);
    if (!line) {
      throw CliFailure{kCliBadArguments,
                       "a password is needed: give --password-file (or run on a terminal)"};
    }
  }
  // A password is the same bytes whatever the notes' code page, as in the program.
  std::string converted = Utf8ToDatabaseBytes(*line, CodePage::Windows1252);
  // The UTF-8 line is wiped as soon as its converted form exists, and that form in turn once the
  // SecretText is made, also when the password then proves empty and is refused.
  WipeString(*line);
  SecretText password(converted);
  WipeString(converted);
  if (password.Empty()) throw CliFailure{kCliBadArguments, "the password is empty"};
  return password;
}

// An absent option gives nullopt, while one given with an empty value gives an empty string;
// callers that fall back to a default do so only for the first.
std::optional<std::string> Option(const Arguments& args, const std::string& name) {
  const auto found = args.options.find(name);
  if (found == args.options.end()) return std::nullopt;
  return found->second;
}

int StatusOf(const Error& error) {
  return error.kind == ErrorKind::WrongPassword ? kCliWrongPassword : kCliFailed;
}

std::optional<CodePage> CodePageOption(const Arguments& args, const std::string& name) {
  const std::optional<std::string> value = Option(args, name);
  if (!value) return std::nullopt;
  const std::optional<CodePage> code_page = CodePageNamed(*value);
  if (!code_page) throw CliFailure{kCliBadArguments, name + " is windows-1252 or utf-8"};
  return code_page;
}

namespace {

// The probe decides the form before a password is asked, so a file that cannot be probed fails
// without a prompt. A plain database returns an empty password, which is why Convert must find one
// itself for an encrypted OUT.
OpenedDatabase ReadAnyDatabase(const std::string& path, const Arguments& args,
                               PasswordSource& passwords, MemoryCheck fits_in_memory) {
  auto info = ProbeDatabaseFile(path);
  if (!info) throw CliFailure{StatusOf(info.GetError()), info.GetError().message};
  if (info.Value().form == DatabaseForm::Plain) {
    PlainLoadReport report;
    auto table = ReadPlainDatabase(path, &report, nullptr, fits_in_memory);
    if (!table) throw CliFailure{StatusOf(table.GetError()), table.GetError().message};
    // The tool cannot ask before a save loses the ends of the lines, so it reads no such file.
    if (auto problem = PlainLayoutProblem(path, report)) {
      throw CliFailure{kCliFailed, problem->message};
    }
    return {std::move(table.Value()), DatabaseForm::Plain, SecretText()};
  }
  const DatabaseForm form = info.Value().form;
  SecretText password = passwords.Get(Option(args, "--password-file"), "Password: ");
  auto loaded =
      ReadDatabase(path, form, password.View(), args.Has("--open-anyway"), nullptr, fits_in_memory);
  if (!loaded) {
    std::string message = loaded.GetError().message;
    // The hint is limited to the classic form, because --open-anyway does not open a strong
    // database with a wrong password.
    if (loaded.GetError().kind == ErrorKind::WrongPassword && form == DatabaseForm::Encrypted) {
      message += " (--open-anyway opens it all the same)";
    }
    throw CliFailure{StatusOf(loaded.GetError()), message};
  }
  return {std::move(loaded.Value().notes), form, std::move(password)};
}

}  // namespace

OpenedDatabase OpenDatabase(const std::string& path, const Arguments& args,
                            PasswordSource& passwords, MemoryCheck fits_in_memory,
                            const std::string& code_page_option) {
  // Read before the file, so a mistyped code page fails before a password is asked.
  const std::optional<CodePage> code_page = CodePageOption(args, code_page_option);
  OpenedDatabase db = ReadAnyDatabase(path, args, passwords, fits_in_memory);
  // No field was cut at its width (such a plain file is refused), so the bytes stay as read.
  if (code_page) db.table.SetTextCodePage(*code_page);
  return db;
}

// The count includes the command word: for "convert IN OUT" it is 3, and "convert a.db" has 2 and
// gets the usage line. Once it has passed, commands index args.positional without further checks.
void Expect(const Arguments& args, std::size_t count, const char* usage) {
  if (args.positional.size() != count) {
    throw CliFailure{kCliBadArguments, std::string("usage: vellumkit-cli ") + usage};
  }
}

}  // namespace vellumkit
