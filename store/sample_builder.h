#pragma once

namespace vellumkit {

// After two questions, replaces the notes in memory with the six sample notes or a
// thousand generated ones; the current file name stays.
void BuildSampleDatabase();

// Ctrl+T (534): the sample builder.
void RunTest();

}  // namespace vellumkit
