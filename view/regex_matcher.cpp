#include "view/regex_matcher.h"

#include <boost/regex.hpp>

#include <cstddef>
#include <iterator>
#include <limits>
#include <new>
#include <utility>

struct SearchRegex::Program {
  boost::wregex expression;
};

// Defaulted here because destroying the unique_ptr needs Program to be a complete type.
SearchRegex::SearchRegex() = default;
SearchRegex::~SearchRegex() = default;
SearchRegex::SearchRegex(SearchRegex&&) noexcept = default;
SearchRegex& SearchRegex::operator=(SearchRegex&&) noexcept = default;

namespace {

// ECMAScript: '^' and '$' only at the ends of the text, '.' never matches a
// line break (Boost's Perl defaults differ on both).
constexpr boost::regex_constants::syntax_option_type kSyntax = boost::regex_constants::ECMAScript |
                                                               boost::regex_constants::no_mod_m |
                                                               boost::regex_constants::no_mod_s;

// What the matcher may still read of one text, shared by the positions
// of all of its matches.
struct ReadBudget {
  int64_t left = 0;                             // characters still to be read
  int64_t untilProgress = 0;                    // reads before the next progress call
  const RegexProgress* progress = nullptr;      // null or empty: none
  RegexOutcome stop = RegexOutcome::kComplete;  // why the reads were ended
};

// Thrown once by a read past the budget or after progress said stop; the
// matcher unwinds its states and passes it on.
struct ReadsEnded {};

// A position in the text that counts every character the matcher reads.
// Random access, so that the matcher's distances cost no reads.
class CountedPosition {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = wchar_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const wchar_t*;
  using reference = const wchar_t&;

  CountedPosition() = default;
  CountedPosition(const wchar_t* at, ReadBudget* budget) : at_(at), budget_(budget) {}

  reference operator*() const {
    Read();
    return *at_;
  }
  reference operator[](difference_type n) const {
    Read();
    return at_[n];
  }
  pointer operator->() const { return at_; }
  CountedPosition& operator++() {
    ++at_;
    return *this;
  }
  CountedPosition operator++(int) {
    CountedPosition old = *this;
    ++at_;
    return old;
  }
  CountedPosition& operator--() {
    --at_;
    return *this;
  }
  CountedPosition operator--(int) {
    CountedPosition old = *this;
    --at_;
    return old;
  }
  CountedPosition& operator+=(difference_type n) {
    at_ += n;
    return *this;
  }
  CountedPosition& operator-=(difference_type n) {
    at_ -= n;
    return *this;
  }
  friend CountedPosition operator+(CountedPosition p, difference_type n) { return p += n; }
  friend CountedPosition operator+(difference_type n, CountedPosition p) { return p += n; }
  friend CountedPosition operator-(CountedPosition p, difference_type n) { return p -= n; }
  friend difference_type operator-(const CountedPosition& a, const CountedPosition& b) {
    return a.at_ - b.at_;
  }
  friend bool operator==(const CountedPosition& a, const CountedPosition& b) {
    return a.at_ == b.at_;
  }
  friend bool operator!=(const CountedPosition& a, const CountedPosition& b) {
    return a.at_ != b.at_;
  }
  friend bool operator<(const CountedPosition& a, const CountedPosition& b) {
    return a.at_ < b.at_;
  }
  friend bool operator>(const CountedPosition& a, const CountedPosition& b) {
    return a.at_ > b.at_;
  }
  friend bool operator<=(const CountedPosition& a, const CountedPosition& b) {
    return a.at_ <= b.at_;
  }
  friend bool operator>=(const CountedPosition& a, const CountedPosition& b) {
    return a.at_ >= b.at_;
  }

  const wchar_t* get() const { return at_; }

 private:
  void Read() const {
    ReadBudget& budget = *budget_;
    // After the one throw the matcher's unwinding reads freely.
    if (budget.stop != RegexOutcome::kComplete) return;
    if (--budget.left < 0) {
      budget.stop = RegexOutcome::kTooCostly;
      throw ReadsEnded();
    }
    if (--budget.untilProgress > 0) return;
    budget.untilProgress = kRegexReadsPerProgress;
    if (budget.progress && *budget.progress && !(*budget.progress)()) {
      budget.stop = RegexOutcome::kCancelled;
      throw ReadsEnded();
    }
  }

  const wchar_t* at_ = nullptr;
  ReadBudget* budget_ = nullptr;
};

}  // namespace

bool CompileRegex(const std::wstring& pattern, SearchRegex& regex) {
  regex.program_.reset();
  try {
    // Compiled into a local first, so an exception cannot leave a half-built program in regex.
    auto program = std::make_unique<SearchRegex::Program>();
    program->expression.assign(pattern, kSyntax);
    regex.program_ = std::move(program);
    return true;
  } catch (const boost::regex_error&) {
  } catch (const std::bad_alloc&) {
  } catch (const std::exception&) {
  }
  return false;
}

RegexOutcome FindRegexInText(const std::wstring& text, const SearchRegex& regex, size_t room,
                             std::vector<RegexMatch>& matches, const RegexProgress& progress) {
  if (regex.empty() || text.empty()) return RegexOutcome::kComplete;
  // Offsets are 32-bit, as the engine's character indices.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return RegexOutcome::kTooCostly;
  // One budget for every match: each search the iterator starts would
  // otherwise get a fresh limit of the matcher's own.
  ReadBudget budget;
  budget.left = RegexReadBudget(text.size());
  budget.untilProgress = kRegexReadsPerProgress;
  budget.progress = &progress;
  const CountedPosition begin(text.data(), &budget);
  const CountedPosition end(text.data() + text.size(), &budget);
  size_t added = 0;
  try {
    using Iterator = boost::regex_iterator<CountedPosition, wchar_t>;
    for (Iterator it(begin, end, regex.program_->expression), last; it != last; ++it) {
      const auto& match = (*it)[0];
      if (match.length() <= 0) continue;
      if (added >= room) return RegexOutcome::kTruncated;
      matches.push_back(RegexMatch{static_cast<int32_t>(match.first.get() - text.data()),
                                   static_cast<int32_t>(match.length())});
      ++added;
    }
  } catch (const ReadsEnded&) {
    return budget.stop;
  } catch (const std::runtime_error&) {
    // Boost's complexity and memory limits (error_complexity, error_stack).
    return RegexOutcome::kTooCostly;
  } catch (const std::bad_alloc&) {
    return RegexOutcome::kTooCostly;
  }
  return RegexOutcome::kComplete;
}
