#include "shell/command_table.h"

#include <cstdio>
#include <cstdlib>

namespace vellumkit {

void CommandTable::Route(int command, Handler handler) {
  // Two routes for one command would leave one of them dead: a fault of the program itself,
  // which no build may start with.
  if (!m_handlers.emplace(command, std::move(handler)).second) {
    std::fprintf(stderr, "vellumkit: command %d is routed twice\n", command);
    std::abort();
  }
}

void CommandTable::Route(std::initializer_list<int> commands, const Handler& handler) {
  for (int command : commands) Route(command, handler);
}

void CommandTable::Dispatch(int command) const {
  // The handler may replace the table's owner's state, so it runs from a copy.
  if (const auto found = m_handlers.find(command); found != m_handlers.end()) {
    const Handler handler = found->second;
    handler();
  }
}

}  // namespace vellumkit
