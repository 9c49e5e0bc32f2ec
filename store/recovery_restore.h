#pragma once

namespace vellumkit {

class Database;
struct AppState;

// The start-up's load, with what a run that ended without saving left in the recovery
// folder: before anything else the user hears of it and may restore it. Yes shows the notes
// as they were, marked changed, and leaves the file as it is until a save; No sets the
// recovery data aside in the backup folder, and so does anything that keeps it from being
// restored (damage, a base that is gone, a cancelled password), with a word of why. Recovery
// data of a save that was complete (the file newer than it) is set aside without a question.
// Nothing there is ever removed. Without recovery data this is LoadData, and it returns
// false as LoadData does.
bool RestoreOrLoadData(AppState& app, Database& database);

}  // namespace vellumkit
