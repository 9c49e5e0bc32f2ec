#pragma once

namespace vellumkit {

// While the program starts, Qt waits for threads it has just asked for (the session bus's,
// the desktop events', the drawing threads'); one that the system refuses, for want of
// memory, would leave it waiting without end, the window unpainted. From WatchTheStart until
// StartIsComplete such a refusal, a fatal message of Qt and a want of memory end the
// program at once with status 1 and a word on standard error instead: nothing has been
// written by then.
void WatchTheStart();
void StartIsComplete();

// Qt draws large areas on the threads of its global pool and waits for them, and a thread
// that cannot be made never finishes. So the pool keeps a few threads on small stacks, all
// made here (in the watched start) and kept for the whole run: no later drawing needs one.
void MakeDrawingThreads();

}  // namespace vellumkit
