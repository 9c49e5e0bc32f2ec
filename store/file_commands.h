#pragma once

namespace vellumkit {

// Save (command 556): the password first when the encrypted form is chosen, then the
// database under the current file, reported in the status bar.
void SaveDatabase();

}  // namespace vellumkit
