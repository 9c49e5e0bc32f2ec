#include "search/search_texts.h"

#include "search/search_engine.h"
#include "store/windows1252.h"

namespace vellumkit {

SearchTexts BuildSearchTexts(const NotesTable& table, bool folded) {
  SearchTexts texts;
  texts.folded = folded;
  texts.revision = table.Revision();
  texts.starts.reserve(table.UpperBound() + 1);
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    texts.starts.push_back(texts.buffer.size());
    const std::size_t from = texts.buffer.size();
    texts.buffer += RecordText(table, i, " ");
    if (folded) {
      for (std::size_t k = from; k < texts.buffer.size(); ++k) {
        texts.buffer[k] = LowerCase1252(texts.buffer[k]);
      }
    }
    texts.buffer += '\n';
  }
  texts.starts.push_back(texts.buffer.size());
  return texts;
}

const SearchTexts& SearchTextCache::For(const NotesTable& table, bool folded) {
  SearchTexts& texts = m_texts[folded ? 1 : 0];
  if (texts.revision != table.Revision() || texts.starts.empty()) {
    texts = BuildSearchTexts(table, folded);
  }
  return texts;
}

}  // namespace vellumkit
