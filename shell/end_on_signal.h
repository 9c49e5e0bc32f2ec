#pragma once

#include <QObject>
#include <memory>

namespace vellumkit {

class Desktop;
class MainWindow;
class TerminationSignals;

// The system asks the program to end (a shutdown, a logout, a service manager, Ctrl+C in a
// terminal): it takes the close button's decision without asking anyone, since nobody may
// be there to answer. With AutoSave on, the database is saved; when it is not, or the save
// cannot complete without a question, the unsaved notes stay in the recovery journal for
// the next start. Then the program ends as after a close: the settings written, the lock
// given up. From then on every question, even one already open, goes unanswered: a box
// gets the answer of one closed without a button (OK where it reports a failure), a
// password prompt the password it shows.
class EndOnSignal : public QObject {
 public:
  EndOnSignal(MainWindow& window, TerminationSignals& termination);
  ~EndOnSignal() override;

  bool Ended() const { return m_ended; }

 private:
  void End(int signal_number);

  MainWindow& m_window;
  Desktop& m_desktop;
  std::unique_ptr<Desktop> m_nobody;
  bool m_ended = false;
};

}  // namespace vellumkit
