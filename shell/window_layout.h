#pragma once

class QWidget;

namespace vellumkit {

struct AppState;
struct MainControls;

// Lays the controls out for `window`'s current client size, by the layout rule that the
// options choose.
void ResizeWindow(AppState& app, QWidget* window, const MainControls& controls);

}  // namespace vellumkit
