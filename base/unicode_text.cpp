#include "base/unicode_text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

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

// The fold of a text through ICU: from the decomposed form, so that a letter folds alike
// however it was composed, to NFC.
std::string FoldWithIcu(std::string_view utf8) {
  const std::string decomposed =
      Transformed(utf8, [](icu::StringPiece text, icu::ByteSink& sink, UErrorCode& status) {
        Normalize(icu::Normalizer2::getNFDInstance, text, sink, status);
      });
  const std::string folded =
      Transformed(decomposed, [](icu::StringPiece text, icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, text, sink, nullptr, status);
      });
  return Transformed(folded, [](icu::StringPiece text, icu::ByteSink& sink, UErrorCode& status) {
    Normalize(icu::Normalizer2::getNFCInstance, text, sink, status);
  });
}

constexpr char32_t kPlanes = 0x110000;
constexpr char32_t kBasicPlane = 0x10000;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

std::string Utf8Of(char32_t c) {
  std::string bytes;
  AppendUtf8(bytes, c);
  return bytes;
}

// Whether the character neither combines with the one before it nor may compose with it.
bool StandsOnItsOwn(char32_t c) {
  const auto code = static_cast<UChar32>(c);
  return u_getCombiningClass(code) == 0 &&
         u_getIntPropertyValue(code, UCHAR_NFC_QUICK_CHECK) == UNORM_YES;
}

// The fold of every character of the basic plane, taken from ICU once; the characters beyond
// it that change when folded (a few scripts of the supplementary planes) are looked up the
// same way as they come.
class FoldTable {
 public:
  static const FoldTable& Get() {
    static const FoldTable table;
    return table;
  }

  std::string_view Of(char32_t c) const {
    if (c < kBasicPlane) return {m_bytes.data() + m_start[c], m_start[c + 1] - m_start[c]};
    thread_local std::string beyond;
    beyond.clear();
    Append(beyond, c);
    return beyond;
  }

  void Append(std::string& out, char32_t c) const {
    if (c < kBasicPlane) {
      out.append(m_bytes, m_start[c], m_start[c + 1] - m_start[c]);
    } else if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CHANGES_WHEN_CASEFOLDED)) {
      out += FoldWithIcu(Utf8Of(c));
    } else {
      AppendUtf8(out, c);
    }
  }
  bool OnItsOwn(char32_t c) const { return c < kBasicPlane ? m_alone[c] : StandsOnItsOwn(c); }

  bool Simple(char32_t c) const {
    if (c >= kBasicPlane) {
      std::string fold;
      Append(fold, c);
      return OnItsOwn(c) && fold.size() == 4 && DecodeUtf8At(fold, 0)->length == 4;
    }
    return m_simple[c];
  }

  bool AloneInText(char32_t folded) const {
    std::call_once(m_reverse_made, [this] { MakeReverse(); });
    if (!OnItsOwn(folded) || m_inside_folds.count(folded) != 0) return false;
    const std::string own = Utf8Of(folded);
    std::string fold;
    for (const char32_t c : FoldingTo(folded)) {
      fold.clear();
      Append(fold, c);
      if (fold != own || Utf8Of(c).size() != own.size() || !OnItsOwn(c)) return false;
    }
    return true;
  }

  const std::vector<char32_t>& OtherForms(char32_t folded) const {
    std::call_once(m_reverse_made, [this] { MakeReverse(); });
    static const std::vector<char32_t> kNone;
    const auto found = m_other.find(folded);
    return found == m_other.end() ? kNone : found->second;
  }

  const std::vector<char32_t>& FoldingTo(char32_t folded) const {
    std::call_once(m_reverse_made, [this] { MakeReverse(); });
    static const std::vector<char32_t> kNone;
    const auto found = m_reverse.find(folded);
    return found == m_reverse.end() ? kNone : found->second;
  }

 private:
  FoldTable() : m_start(kBasicPlane + 1), m_alone(kBasicPlane), m_simple(kBasicPlane) {
    for (char32_t c = 0; c < kBasicPlane; ++c) {
      m_start[c] = static_cast<std::uint32_t>(m_bytes.size());
      if (IsSurrogate(c)) continue;
      const std::string bytes = Utf8Of(c);
      m_bytes += u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CHANGES_WHEN_CASEFOLDED) ||
                         !StandsOnItsOwn(c)
                     ? FoldWithIcu(bytes)
                     : bytes;
      m_alone[c] = StandsOnItsOwn(c);
    }
    m_start[kBasicPlane] = static_cast<std::uint32_t>(m_bytes.size());
    for (char32_t c = 0; c < kBasicPlane; ++c) {
      const std::size_t size = m_start[c + 1] - m_start[c];
      const std::string_view fold(m_bytes.data() + m_start[c], size);
      const auto first = fold.empty() ? std::nullopt : DecodeUtf8At(fold, 0);
      m_simple[c] = !IsSurrogate(c) && m_alone[c] && first && first->length == size &&
                    size == Utf8Of(c).size();
    }
  }

  // Every character, and the first character of its decomposition, filed under the first
  // character of its fold.
  void MakeReverse() const {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    const auto file = [&](char32_t c, char32_t under) {
      std::vector<char32_t>& list = m_reverse[under];
      if (list.empty() || list.back() != c) list.push_back(c);
    };
    std::string folded;
    for (char32_t c = 0; c < kPlanes; ++c) {
      if (IsSurrogate(c)) continue;
      if (c >= kBasicPlane &&
          !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CHANGES_WHEN_CASEMAPPED) &&
          StandsOnItsOwn(c)) {
        continue;  // a character beyond the basic plane that has no case and is its own NFC
      }
      folded.clear();
      Append(folded, c);
      const auto first = DecodeUtf8At(folded, 0);
      if (!first) continue;
      file(c, first->code_point);
      // The characters after the first of a fold of several, which a term may find there.
      for (std::size_t at = first->length; at < folded.size();) {
        const auto next = DecodeUtf8At(folded, at);
        if (!next) break;
        m_inside_folds.insert(next->code_point);
        at += next->length;
      }
      // A character that does not fold to one of its own length stands in a text for every
      // character of its fold otherwise than as their forms.
      if (!Simple(c)) {
        for (std::size_t at = 0; at < folded.size();) {
          const auto next = DecodeUtf8At(folded, at);
          if (!next) break;
          m_other[next->code_point].push_back(c);
          at += next->length;
        }
      }
      // A letter written as its base and a combining mark starts with the base.
      UChar decomposition[8];
      const int32_t length =
          nfd ? unorm2_getDecomposition(nfd, static_cast<UChar32>(c), decomposition, 8, &status)
              : -1;
      if (length > 0 && U_SUCCESS(status)) {
        UChar32 base;
        int32_t at = 0;
        U16_NEXT(decomposition, at, length, base);
        const std::vector<char32_t> variants = m_reverse[static_cast<char32_t>(base)];
        for (const char32_t variant : variants) {
          if (variant != c) file(variant, first->code_point);
        }
        // Written as its parts, the letter stands in a text with its marks.
        while (at < length) {
          UChar32 mark;
          U16_NEXT(decomposition, at, length, mark);
          m_other[first->code_point].push_back(static_cast<char32_t>(mark));
        }
      }
      status = U_ZERO_ERROR;
    }
  }

  std::vector<std::uint32_t> m_start;
  std::string m_bytes;
  std::vector<bool> m_alone;
  std::vector<bool> m_simple;
  mutable std::once_flag m_reverse_made;
  mutable std::unordered_map<char32_t, std::vector<char32_t>> m_reverse;
  mutable std::unordered_set<char32_t> m_inside_folds;
  mutable std::unordered_map<char32_t, std::vector<char32_t>> m_other;
};

}  // namespace

std::string FoldCaseUtf8(std::string_view utf8) {
  if (IsAscii(utf8)) return AsciiLowerCase(utf8);
  const FoldTable& table = FoldTable::Get();
  std::string folded;
  folded.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = DecodeUtf8At(utf8, i);
    // A combining mark, or a byte of no character: ICU folds the whole text.
    if (!c || !table.OnItsOwn(c->code_point)) return FoldWithIcu(utf8);
    table.Append(folded, c->code_point);
    i += c->length;
  }
  return folded;
}

void AppendFoldedCharacter(std::string& out, char32_t c) { FoldTable::Get().Append(out, c); }

bool FoldsOnItsOwn(char32_t c) { return FoldTable::Get().OnItsOwn(c); }

std::string_view FoldedCharacter(char32_t c) { return FoldTable::Get().Of(c); }

bool IsSimpleCharacter(char32_t c) { return FoldTable::Get().Simple(c); }

bool HasDecomposition(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  UChar parts[8];
  return U_SUCCESS(status) &&
         unorm2_getDecomposition(nfd, static_cast<UChar32>(c), parts, 8, &status) > 0;
}

const std::vector<char32_t>& OtherFormsOf(char32_t folded) {
  return FoldTable::Get().OtherForms(folded);
}

bool StandsAloneInText(char32_t folded) { return FoldTable::Get().AloneInText(folded); }

bool StandsAloneInNfc(char32_t c) {
  // The characters that some other character becomes in NFC on its own (the Kelvin sign
  // becomes "K", a compatibility ideograph the unified one).
  static const std::unordered_set<char32_t> kTargets = [] {
    std::unordered_set<char32_t> targets;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) return targets;
    for (char32_t from = 0x80; from < kPlanes; ++from) {
      if (IsSurrogate(from) || StandsOnItsOwn(from)) continue;
      UChar source[2];
      int32_t length = 0;
      U16_APPEND_UNSAFE(source, length, static_cast<UChar32>(from));
      UChar target[8];
      status = U_ZERO_ERROR;
      const int32_t made = unorm2_normalize(nfc, source, length, target, 8, &status);
      if (U_FAILURE(status) || made == 0) continue;
      UChar32 first;
      int32_t at = 0;
      U16_NEXT(target, at, made, first);
      if (at == made && static_cast<char32_t>(first) != from) {
        targets.insert(static_cast<char32_t>(first));
      }
    }
    return targets;
  }();
  return FoldTable::Get().OnItsOwn(c) && !HasDecomposition(c) && kTargets.count(c) == 0;
}

const std::vector<char32_t>& CharactersFoldingTo(char32_t folded) {
  return FoldTable::Get().FoldingTo(folded);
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
