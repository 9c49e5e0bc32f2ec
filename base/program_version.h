#pragma once

namespace vellumkit {

// Shown in the window title and compared by the update check.
inline constexpr const char* kProgramVersion = "1.2";

}  // namespace vellumkit
