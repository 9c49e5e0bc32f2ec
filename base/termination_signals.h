#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace vellumkit {

// SIGTERM, SIGHUP and SIGINT, taken out of the signal handler and handed to the event loop:
// the handler only writes the signal's number into a pipe, and a socket notifier on the
// pipe's other end reads it there, where any work is safe. One object at a time; while it
// lives the signals no longer end the process by themselves, and its end gives them back
// what they did before.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

  // Hands `signal_number` on the way the system's signal goes: what a test does.
  void Deliver(int signal_number);

 signals:
  void received(int signal_number);

 private:
  void ReadPipe();

  int m_read = -1;
  int m_write = -1;
  QSocketNotifier* m_notifier = nullptr;
  struct sigaction m_before[3] = {};
};

}  // namespace vellumkit
