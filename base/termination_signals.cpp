#include "base/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace vellumkit {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Where the handler writes; one pipe for the one object there is.
volatile sig_atomic_t g_pipe = -1;

void HandleSignal(int signal_number) {
  const int saved = errno;  // the interrupted code may be about to read it
  const unsigned char number = static_cast<unsigned char>(signal_number);
  if (g_pipe >= 0) (void)!::write(g_pipe, &number, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  int ends[2];
  // Without a pipe the signals keep ending the process, as they do for any program.
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  m_read = ends[0];
  m_write = ends[1];
  g_pipe = m_write;
  m_notifier = new QSocketNotifier(m_read, QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, [this] { ReadPipe(); });
  struct sigaction action {};
  action.sa_handler = HandleSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], &action, &m_before[i]);
  }
}

TerminationSignals::~TerminationSignals() {
  if (m_read < 0) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], &m_before[i], nullptr);
  }
  g_pipe = -1;
  ::close(m_read);
  ::close(m_write);
}

void TerminationSignals::Deliver(int signal_number) { HandleSignal(signal_number); }

void TerminationSignals::ReadPipe() {
  unsigned char numbers[16];
  for (;;) {
    const ssize_t got = ::read(m_read, numbers, sizeof numbers);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    for (ssize_t i = 0; i < got; ++i) emit received(numbers[i]);
  }
}

}  // namespace vellumkit
