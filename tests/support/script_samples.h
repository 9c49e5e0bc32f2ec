#pragma once

#include <string>
#include <vector>

namespace vellumkit::testing {

// Text in one of the scripts a UTF-8 database holds, in UTF-8, as the tests of every place
// that text goes through use it.
struct ScriptSample {
  const char* label;
  // A word as a note holds it, standing alone in its text.
  std::string word;
  // The same word as a search may give it: in another letter case or composed otherwise.
  std::string as_searched;
  // A stretch inside the word that is no word of its own (empty: the script has none), and a
  // term that must not find the word although it looks alike.
  std::string inside;
  std::string unlike;
  // Three names in the order the name sort gives them, ascending.
  std::vector<std::string> sorted_names;
};

inline const std::vector<ScriptSample>& ScriptSamples() {
  static const std::vector<ScriptSample> samples = {
      {"Cyrillic",
       "\u041F\u0440\u0438\u0432\u0435\u0442",
       "\u043F\u0420\u0418\u0412\u0415\u0422",
       "\u0440\u0438\u0432\u0435",
       "\u041F\u0440\u0438\u0432\u0435\u0434",
       {"\u0430\u043D\u043D\u0430", "\u0411\u043E\u0440\u0438\u0441", "\u0432\u0435\u0440\u0430"}},
      {"Greek",
       "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1",
       "\u039A\u0391\u039B\u0397\u039C\u0388\u03A1\u0391",
       "\u03BB\u03B7\u03BC",
       "\u039A\u03B1\u03BB\u03B7\u03BC\u03B5\u03C1\u03B1",
       {"\u0386\u03BB\u03C6\u03B1", "\u03B2\u03AE\u03C4\u03B1", "\u0393\u03AC\u03BC\u03BC\u03B1"}},
      {"Hebrew",
       "\u05E9\u05DC\u05D5\u05DD",
       "\u05E9\u05DC\u05D5\u05DD",
       "\u05DC\u05D5",
       "\u05E9\u05DC\u05D5\u05DE",
       {"\u05D0\u05D1\u05D0", "\u05D1\u05D9\u05EA", "\u05D2\u05DF"}},
      {"Arabic",
       "\u0645\u0631\u062D\u0628\u0627",
       "\u0645\u0631\u062D\u0628\u0627",
       "\u0631\u062D\u0628",
       "\u0645\u0631\u062D\u0628\u0629",
       {"\u0628\u0627\u0628", "\u062A\u0641\u0627\u062D", "\u062B\u0644\u062C"}},
      {"Chinese",
       "\u4F60\u597D",
       "\u4F60\u597D",
       "\u4F60",
       "\u60A8\u597D",
       {"\u4E00\u6708", "\u4E09\u6708", "\u4E8C\u6708"}},
      {"Japanese",
       "\u3053\u3093\u306B\u3061\u306F",
       "\u3053\u3093\u306B\u3061\u306F",
       "\u306B\u3061",
       "\u30B3\u30F3\u30CB\u30C1\u30CF",
       {"\u3042\u3055", "\u3044\u306C", "\u3046\u307F"}},
      {"emoji with a skin tone",
       "\U0001F44D\U0001F3FD",
       "\U0001F44D\U0001F3FD",
       "",
       "\U0001F44D\U0001F3FF",
       {"\U0001F44D\U0001F3FB", "\U0001F44D\U0001F3FD", "\U0001F44D\U0001F3FF"}},
      {"combining marks", "Cafe\u0301", "CAF\u00C9", "Caf", "Cafe\u0300", {"eb", "ez", "E\u0301a"}},
      {"Turkish dotless i",
       "\u0131l\u0131k",
       "\u0131L\u0131K",
       "l\u0131",
       "ilik",
       {"iz", "\u0130nce", "\u0131l\u0131k"}},
  };
  return samples;
}

}  // namespace vellumkit::testing
