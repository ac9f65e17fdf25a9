// The find bar's regular expressions: ECMAScript syntax over wide text,
// matched without recursion and within a complexity limit of the matcher's
// own, so that no pattern can exhaust the stack or run for ever. Any thread;
// one expression object is not to be shared between threads.
#ifndef BRIMVALE_VIEW_REGEX_MATCHER_H_
#define BRIMVALE_VIEW_REGEX_MATCHER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One match: characters [offset, offset + length) of the text.
struct RegexMatch {
  int32_t offset = 0;
  int32_t length = 0;
};

enum class RegexOutcome {
  kComplete,   // every match was collected
  kTruncated,  // a match was met while matches already held room entries
  kTooCostly,  // the matcher reached its complexity or memory limit
  kCancelled,  // the progress function answered false
};

// room for FindRegexInText without a limit.
constexpr size_t kUnlimitedMatches = static_cast<size_t>(-1);

// Called by FindRegexInText every kRegexReadsPerProgress characters read,
// on the matcher's thread; false ends the search. Empty: never called.
using RegexProgress = std::function<bool()>;
constexpr int64_t kRegexReadsPerProgress = 1 << 14;

// The characters the matcher may read for one text of length n, over all
// of its matches together.
constexpr int64_t RegexReadBudget(size_t n) {
  return (int64_t{1} << 22) + 256 * static_cast<int64_t>(n);
}

class SearchRegex;

// Compiles pattern with the ECMAScript grammar and no other option (always
// case-sensitive) into regex, replacing what it held. False when it does not
// compile (a syntax error, or nesting or size past the compiler's own
// limits); regex is then empty.
bool CompileRegex(const std::wstring& pattern, SearchRegex& regex);

// Appends to matches every match of length above 0 of regex in text, by
// the standard iterator rules (after an empty match the search resumes one
// character further). At most room matches are appended; a further match
// gives kTruncated (so with room 0 the first match does). The work for one
// text, all of its matches together, is bounded: the matcher reads at most
// RegexReadBudget(text.size()) characters, and its own limit, which depends
// on the text's and the pattern's length only, holds for each match;
// reaching either gives kTooCostly, with matches holding those found
// before. progress (when not empty) is called as it says and ends the
// search with kCancelled by answering false. An empty regex matches
// nothing.
RegexOutcome FindRegexInText(const std::wstring& text, const SearchRegex& regex, size_t room,
                             std::vector<RegexMatch>& matches, const RegexProgress& progress = {});

// A compiled expression; empty until CompileRegex succeeds. Moves only.
class SearchRegex {
 public:
  SearchRegex();
  ~SearchRegex();
  SearchRegex(SearchRegex&&) noexcept;
  SearchRegex& operator=(SearchRegex&&) noexcept;
  SearchRegex(const SearchRegex&) = delete;  // the compiled program is large
  SearchRegex& operator=(const SearchRegex&) = delete;

  bool empty() const { return !program_; }

 private:
  struct Program;
  friend bool CompileRegex(const std::wstring& pattern, SearchRegex& regex);
  friend RegexOutcome FindRegexInText(const std::wstring& text, const SearchRegex& regex,
                                      size_t room, std::vector<RegexMatch>& matches,
                                      const RegexProgress& progress);
  std::unique_ptr<Program> program_;
};

#endif  // BRIMVALE_VIEW_REGEX_MATCHER_H_
