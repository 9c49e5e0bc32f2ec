#pragma once

namespace vellumkit {

class Database;
struct AppState;

// After two questions, replaces the notes in memory with the six sample notes or a
// thousand generated ones; the current file name stays. True when the notes were replaced,
// for the caller to show them.
bool BuildSampleDatabase(AppState& app, Database& database);

}  // namespace vellumkit
