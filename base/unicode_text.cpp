#include "base/unicode_text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include "base/code_page.h"
#include "base/utf8.h"

namespace vellumkit {

namespace {

std::string AsciiLowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
}

// The text through one of ICU's UTF-8 transforms; ill-formed bytes became U+FFFD first, so
// that every transform sees well-formed text.
template <typename Transform>
std::string Transformed(std::string_view utf8, Transform transform) {
  const std::string text = DatabaseTextToUtf8(utf8, CodePage::Utf8);
  std::string out;
  out.reserve(text.size());
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode status = U_ZERO_ERROR;
  transform(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, status);
  // ICU fails only for want of memory, and then the text is compared as it is.
  return U_SUCCESS(status) ? out : text;
}

void Normalize(const icu::Normalizer2* (*instance)(UErrorCode&), icu::StringPiece text,
               icu::ByteSink& sink, UErrorCode& status) {
  const icu::Normalizer2* normalizer = instance(status);
  if (U_SUCCESS(status)) normalizer->normalizeUTF8(0, text, sink, nullptr, status);
}

}  // namespace

std::string FoldCaseUtf8(std::string_view utf8) {
  if (IsAscii(utf8)) return AsciiLowerCase(utf8);
  // Folded from the decomposed form, so that a letter folds alike however it was composed.
  const std::string decomposed =
      Transformed(utf8, [](icu::StringPiece text, icu::ByteSink& sink, UErrorCode& status) {
        Normalize(icu::Normalizer2::getNFDInstance, text, sink, status);
      });
  const std::string folded =
      Transformed(decomposed, [](icu::StringPiece text, icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, text, sink, nullptr, status);
      });
  return NfcUtf8(folded);
}

std::string NfcUtf8(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Transformed(utf8, [](icu::StringPiece text, icu::ByteSink& sink, UErrorCode& status) {
    Normalize(icu::Normalizer2::getNFCInstance, text, sink, status);
  });
}

bool IsUnicodeWordCharacter(char32_t c) {
  constexpr std::uint32_t kWordCategories = U_GC_L_MASK | U_GC_ND_MASK | U_GC_M_MASK;
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & kWordCategories) != 0;
}

}  // namespace vellumkit
