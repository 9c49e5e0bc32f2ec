#pragma once

class QWidget;

namespace vellumkit {

struct AppSettings;
struct MainControls;

// Lays the controls out for `window`'s current client size, by the layout rule that the
// options choose.
void ResizeWindow(QWidget* window, const MainControls& controls, const AppSettings& settings);

}  // namespace vellumkit
