#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "base/result.h"
#include "base/secret_text.h"
#include "cli/cli_commands.h"
#include "store/database_form.h"
#include "store/notes_table.h"

namespace vellumkit {

// What every command of vellumkit-cli shares: its arguments, its failures, the passwords it
// reads and the databases it opens.

// Ends a command with its exit status and a message for standard error.
struct CliFailure {
  int status;
  std::string message;
};

struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  std::set<std::string> switches;
  bool help = false;
  bool Has(const std::string& name) const { return switches.count(name) != 0; }
};

Arguments ParseArguments(const std::vector<std::string>& args);
std::optional<std::string> Option(const Arguments& args, const std::string& name);
// Throws the usage of the command when it was not given `count` arguments.
void Expect(const Arguments& args, std::size_t count, const char* usage);
// The exit status of a failed read or write.
int StatusOf(const Error& error);

// Reads passwords from files, standard input or the terminal; "-" may serve twice, giving
// the first and then the second line of standard input.
class PasswordSource {
 public:
  explicit PasswordSource(CliIo& io) : m_io(io) {}
  SecretText Get(const std::optional<std::string>& file, const std::string& prompt);

 private:
  CliIo& m_io;
};

// The notes' code page that the option `name` gives ("windows-1252" or "utf-8"), nothing
// when it is not given; throws the usage when it names another.
std::optional<CodePage> CodePageOption(const Arguments& args, const std::string& name);

// The database's table holds its notes in their code page (NotesTable::TextCodePage).
struct OpenedDatabase {
  NotesTable table;
  DatabaseForm form;
  SecretText password;
};

// The database at `path`, asking for its password when it is enciphered, after the checks
// the program makes: a damaged file, and a plain one not laid out as a database, are refused.
// The notes' code page is the one the option `code_page_option` names, else what the load
// found (a strong file's header, or the guess for a file without one).
OpenedDatabase OpenDatabase(const std::string& path, const Arguments& args,
                            PasswordSource& passwords, MemoryCheck fits_in_memory,
                            const std::string& code_page_option = "--code-page");

}  // namespace vellumkit
