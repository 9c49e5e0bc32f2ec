#pragma once

namespace vellumkit {

// Lays the controls out for the main window's current client size, by the layout rule
// that the options choose.
void ResizeWindow();

// Sets the caption from the "FileName In Title" option and the current file.
void SetWindowTitle();

}  // namespace vellumkit
