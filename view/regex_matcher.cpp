/*
 * Keeps Boost.Regex behind SearchRegex's private Program, so users of the header need no Boost
 * types. CompileRegex fills the object, FindRegexInText walks a text with it, and both turn
 * Boost's exceptions into return values.
 */
#include "view/regex_matcher.h"

#include <boost/regex.hpp>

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
                             std::vector<RegexMatch>& matches) {
  if (regex.empty() || text.empty()) return RegexOutcome::kComplete;
  // Offsets are 32-bit, as the engine's character indices.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return RegexOutcome::kTooCostly;
  // Counts this call's matches only, since the vector may already hold others.
  size_t added = 0;
  try {
    using Iterator = boost::regex_iterator<std::wstring::const_iterator>;
    for (Iterator it(text.begin(), text.end(), regex.program_->expression), end; it != end; ++it) {
      const auto& match = (*it)[0];
      // Skipped before the room test, so an empty match never counts as truncation: a* over "baac"
      // stores just offset 1, length 2.
      if (match.length() <= 0) continue;
      // With room 2, exactly two matches end in kComplete; only a third gives kTruncated.
      if (added >= room) return RegexOutcome::kTruncated;
      matches.push_back(RegexMatch{static_cast<int32_t>(match.first - text.begin()),
                                   static_cast<int32_t>(match.length())});
      ++added;
    }
  } catch (const std::runtime_error&) {
    // Boost's complexity and memory limits (error_complexity, error_stack).
    return RegexOutcome::kTooCostly;
  } catch (const std::bad_alloc&) {
    return RegexOutcome::kTooCostly;
  }
  return RegexOutcome::kComplete;
}
