// Any bytes as the settings file: the settings read from it, written back into it or into a
// new file, read back the same, and writing them again changes nothing more.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/app_settings.h"
#include "base/profile_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellumkit;
  using fuzzing::Require;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  ProfileFile file(content);
  const AppSettings read = ReadSettings(file, "/p/");

  WriteSettings(read, true, file);
  const std::string written = file.Content();
  Require(ReadSettings(ProfileFile(written), "/p/") == read, "settings written back read the same");

  ProfileFile fresh;
  WriteSettings(read, true, fresh);
  Require(ReadSettings(ProfileFile(fresh.Content()), "/p/") == read,
          "settings written into a new file read the same");

  ProfileFile again(written);
  WriteSettings(read, true, again);
  Require(again.Content() == written, "a second write changes nothing");
  return 0;
}
