#include "shell/command_table.h"

#include <cassert>

namespace vellumkit {

void CommandTable::Route(int command, Handler handler) {
  [[maybe_unused]] const bool added = m_handlers.emplace(command, std::move(handler)).second;
  assert(added && "a command is routed once");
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
