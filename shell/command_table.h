#pragma once

#include <functional>
#include <initializer_list>
#include <unordered_map>

namespace vellumkit {

// The routes from command identifiers to what they do, built once in one place.
class CommandTable {
 public:
  using Handler = std::function<void()>;

  // `command` runs `handler`. A command is routed once: a second route ends the program.
  void Route(int command, Handler handler);
  void Route(std::initializer_list<int> commands, const Handler& handler);
  bool IsRouted(int command) const { return m_handlers.contains(command); }
  // Runs the command's handler; a command with none does nothing.
  void Dispatch(int command) const;

 private:
  std::unordered_map<int, Handler> m_handlers;
};

}  // namespace vellumkit
