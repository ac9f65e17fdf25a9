#include "view/plain_matcher.h"

#include <cstddef>
#include <optional>

#include "fpdf_text.h"

namespace {

// Characters that the engine folds into ASCII from outside it: the capital
// I with dot above and the Kelvin sign.
bool FoldsIntoAscii(wchar_t c) { return c == 0x0130 || c == 0x212A; }

wchar_t FoldAscii(wchar_t c) {
  return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// What may stand between two words of a query.
bool IsGap(wchar_t c) { return c == L'\n' || c == L' ' || c == L'\r' || c == 0x00A0; }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The query's words: split at spaces, where runs of spaces count once, a
// leading space gives an empty first word and a trailing one an empty last
// word; a query of spaces only is one word.
std::vector<std::wstring> SplitQuery(const std::wstring& query) {
  if (query.find_first_not_of(L' ') == std::wstring::npos) return {query};
  std::vector<std::wstring> words;
  size_t pos = 0;
  while (true) {
    const size_t end = query.find(L' ', pos);
    words.push_back(query.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos));
    if (end == std::wstring::npos) break;
    pos = query.find_first_not_of(L' ', end);
    if (pos == std::wstring::npos) pos = query.size();
  }
  return words;
}

// The engine's whole-word test of text[start..end]. Its ranges are kept as
// they are, with their open ends: a neighbouring letter, digit, ligature or
// one of [\]^_` rejects the match.
bool IsWholeWord(const std::wstring& text, size_t start, size_t end) {
  if (start > end) return false;
  const size_t count = end - start + 1;
  if (count == 1 && text[start] > 255) return true;
  const wchar_t left = start >= 1 ? text[start - 1] : 0;
  const wchar_t right = start + count < text.size() ? text[start + count] : 0;
  auto rejects = [](wchar_t c) {
    return (c > L'A' && c < L'a') || (c > L'a' && c < L'z') || (c > 0xFB00 && c < 0xFB06) ||
           IsDigit(c);
  };
  if (rejects(left) || rejects(right)) return false;
  auto isLetter = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
  if (isLetter(left) || isLetter(right)) return false;
  if (IsDigit(left) && IsDigit(text[start])) return false;
  if (IsDigit(right) && IsDigit(text[end])) return false;
  return true;
}

// One search of the engine's, step by step as FPDFText_FindNext takes it,
// over the folded text. Its state carries from one result to the next.
class EngineStyleFind {
 public:
  EngineStyleFind(const std::wstring& text, std::vector<std::wstring> words, bool wholeWord)
      : text_(text), words_(std::move(words)), wholeWord_(wholeWord) {}

  // The next result, its first and last index in resStart/resEnd.
  bool Next() {
    if (text_.empty() || !nextStart_) return false;
    const size_t length = text_.size();
    size_t start = *nextStart_;
    if (start >= length) return false;
    const int count = static_cast<int>(words_.size());
    size_t resultPos = 0;
    bool spaceStart = false;
    for (int i = 0; i < count; ++i) {
      const std::wstring& word = words_[static_cast<size_t>(i)];
      if (word.empty()) {
        if (i == count - 1) {
          if (start >= length) return false;
          if (IsGap(text_[start])) {
            resultPos = start + 1;
            break;
          }
          i = -1;
        } else if (i == 0) {
          spaceStart = true;
        }
        continue;
      }
      const size_t found = text_.find(word, start);
      if (found == std::wstring::npos) return false;
      resultPos = found;
      const size_t endIndex = found + word.size() - 1;
      if (i == 0) resStart_ = found;
      bool match = true;
      if (i != 0 && !spaceStart) {
        // Two words of an ASCII query never touch: a gap must part them.
        if (start == found) match = false;
        for (size_t d = start; d < found; ++d) {
          if (!IsGap(text_[d])) {
            match = false;
            break;
          }
        }
      } else if (spaceStart) {
        if (found > 0) {
          if (!IsGap(text_[found - 1])) {
            match = false;
            resStart_ = found;
          } else {
            resStart_ = found - 1;
          }
        }
      }
      if (wholeWord_ && match) match = IsWholeWord(text_, found, endIndex);
      if (match) {
        start = endIndex + 1;
      } else {
        i = -1;
        start = resStart_ + words_[spaceStart ? 1 : 0].size();
      }
    }
    resEnd_ = resultPos + words_.back().size() - 1;
    // The engine would find the same result for ever: none is given then.
    if (*nextStart_ > resEnd_) return false;
    nextStart_ = resEnd_ + 1;
    return true;
  }

  size_t resStart() const { return resStart_; }
  size_t resEnd() const { return resEnd_; }

 private:
  const std::wstring& text_;
  const std::vector<std::wstring> words_;
  const bool wholeWord_;
  std::optional<size_t> nextStart_ = 0;
  size_t resStart_ = 0;
  size_t resEnd_ = 0;
};

}  // namespace

bool PlainMatcherAnswers(const std::wstring& text, const std::wstring& query, unsigned long flags) {
  if (query.empty()) return false;
  for (wchar_t c : query)
    if (c == 0 || c >= 128) return false;
  if (flags & FPDF_MATCHCASE) return true;
  for (wchar_t c : text)
    if (FoldsIntoAscii(c)) return false;
  return true;
}

bool FindPlainInPageText(const std::wstring& text, int pageIndex, const std::wstring& query,
                         unsigned long flags, int limit, std::vector<SearchHit>& hits) {
  const bool matchCase = (flags & FPDF_MATCHCASE) != 0;
  std::wstring folded = text;
  std::wstring foldedQuery = query;
  if (!matchCase) {
    for (wchar_t& c : folded) c = FoldAscii(c);
    for (wchar_t& c : foldedQuery) c = FoldAscii(c);
  }
  EngineStyleFind find(folded, SplitQuery(foldedQuery), (flags & FPDF_MATCHWHOLEWORD) != 0);
  while (find.Next()) {
    const size_t first = find.resStart();
    const size_t last = find.resEnd();
    if (last < first) continue;
    if (limit > 0 && hits.size() >= static_cast<size_t>(limit)) return true;
    hits.push_back(
        SearchHit{pageIndex, static_cast<int>(first), static_cast<int>(last - first + 1)});
  }
  return false;
}
