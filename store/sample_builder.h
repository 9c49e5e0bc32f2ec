#pragma once

namespace vellumkit {

class NoteViews;

// After two questions, replaces the notes in memory with the six sample notes or a
// thousand generated ones, and shows them; the current file name stays.
void BuildSampleDatabase(NoteViews& views);

}  // namespace vellumkit
