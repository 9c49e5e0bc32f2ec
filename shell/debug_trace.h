#pragma once

#include <QString>

class QPlainTextEdit;

namespace vellumkit {

// Marks the start of one of the program's operations: it becomes the operation that a
// report of an unexpected error names, and a line of the debug trace while that is on.
void EnterOperation(const char* name);

// Opens the "Debug" window, or closes it when it is open.
void ToggleDebugTrace();
bool DebugTraceOn();
// Writes one line into the trace, when it is on.
void TraceLine(const QString& line);
// The trace window while the trace is on, else null.
QPlainTextEdit* DebugWindow();

}  // namespace vellumkit
