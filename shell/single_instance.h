#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;

namespace vellumkit {

// The rule that only one copy of the program runs for a user: an flock in a private
// per-user folder, and a local socket on which a second copy asks the first to come to the
// front. The main procedure owns it for the life of the program.
class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process is the only running copy. A second copy asks the first to bring
  // its window to the front and gets false; the caller beeps. False with a Problem when the
  // lock cannot be taken at all: then no other copy is known to run.
  bool IsFirstInstance();
  // Why the lock could not be taken (a folder in its place, a file this user may not write,
  // no private folder for it); empty when it was taken or another copy holds it.
  const std::string& Problem() const { return m_problem; }
  // What the first copy does when a second one asks: bring its window to the front.
  void OnActivate(std::function<void()> activate) { m_activate = std::move(activate); }
  // Lets the next copy be the first one; the update's restart does this before it starts
  // the new version.
  void Release();

 private:
  void Serve();

  int m_lock = -1;
  std::string m_problem;
  std::unique_ptr<QLocalServer> m_server;
  std::function<void()> m_activate;
};

}  // namespace vellumkit
