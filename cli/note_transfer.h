#pragma once

#include "cli/cli_support.h"

namespace vellumkit {

// vellumkit-cli export DB --format jsonl|csv|markdown [OUT]: the notes for other tools.
int ExportNotes(const Arguments& args, CliIo& io);

// vellumkit-cli import IN DB [--format jsonl|folder] [--cut]: notes from JSON Lines or a folder
// of text files appended to DB, all of them or, when any does not fit, none.
int ImportNotes(const Arguments& args, CliIo& io);

}  // namespace vellumkit
