#include "crawl/related_searches.h"

#include <boost/regex.hpp>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "text/find_replace.h"

namespace {

// Each pattern is an opening literal, a lazy ".*?" captured as group 1, and a closing literal. Its
// leftmost match from a position begins at the first opening after it and ends at the first closing
// after that opening, and there is none when no closing follows: a later opening could only end at
// that same closing. Two literal searches therefore find the one span where the match lies, and the
// engine is given that span alone. Searched over the whole rest of the page instead, it tries every
// start position and runs to the end from each when no closing follows: quadratic time on a page full
// of openings, until it gives up.
struct LiteralPattern {
  std::string_view opening;
  std::string_view closing;
  boost::regex regex;
};

// Perl syntax, case-sensitive, "." taking every byte: a block or a link text may span lines. The
// patterns and the page are GBK bytes and are compared as such. Neither literal holds a character that
// the syntax treats specially.
const LiteralPattern* Compile(std::string_view opening, std::string_view closing) {
  constexpr auto kSyntax = boost::regex_constants::perl | boost::regex_constants::mod_s;
  const std::string pattern = std::string(opening) + "(.*?)" + std::string(closing);
  return new LiteralPattern{opening, closing, boost::regex(pattern, kSyntax)};
}

// Never destroyed: a worker may still be extracting while the process exits.
const LiteralPattern& BlockPattern() {
  static const LiteralPattern* const pattern = Compile("相关搜索", "</div></div>");
  return *pattern;
}

const LiteralPattern& LinkPattern() {
  static const LiteralPattern* const pattern = Compile("X_>", "</a>");
  return *pattern;
}

// glibc's memmem stays fast where the first byte of the literal recurs at every few bytes, as it does
// on a page made to be slow; string_view::find stops at each such byte.
std::size_t Find(std::string_view text, std::string_view literal, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  const void* found = memmem(text.data() + from, text.size() - from, literal.data(), literal.size());
  return found == nullptr ? std::string_view::npos : static_cast<const char*>(found) - text.data();
}

struct Match {
  std::string_view capture;  // group 1
  std::size_t end = 0;       // where the match ends in the text
};

// The leftmost match at or after `from`, or nothing. The engine throws when a search exceeds its own
// limits; on a span that holds exactly one match it has no cause to, but such a search would find
// nothing.
std::optional<Match> Search(std::string_view text, std::size_t from, const LiteralPattern& pattern) {
  const std::size_t opening = Find(text, pattern.opening, from);
  if (opening == std::string_view::npos) return std::nullopt;
  const std::size_t closing = Find(text, pattern.closing, opening + pattern.opening.size());
  if (closing == std::string_view::npos) return std::nullopt;
  const char* spanBegin = text.data() + opening;
  const char* spanEnd = text.data() + closing + pattern.closing.size();
  boost::cmatch match;
  try {
    if (!boost::regex_search(spanBegin, spanEnd, match, pattern.regex)) return std::nullopt;
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
  const std::size_t end = static_cast<std::size_t>(match[0].second - text.data());
  return Match{std::string_view(match[1].first, static_cast<std::size_t>(match[1].length())), end};
}

}  // namespace

RelatedSearches ExtractRelatedSearches(const Text& pageText) {
  RelatedSearches result;
  const std::optional<Match> block = Search(pageText, 0, BlockPattern());
  if (!block) return result;
  result.found = true;

  // A link tag that ends in X" reads X_> once its quotes are underscores. Only the first 30 quotes of
  // the block change, so a link behind the 31st quote is not found.
  const Text links = ReplaceText(block->capture, "\"", "_", 1, 30, true);
  // Each search resumes where the previous match ended, so matches never overlap.
  for (std::optional<Match> link = Search(links, 0, LinkPattern()); link;
       link = Search(links, link->end, LinkPattern())) {
    result.keywords.emplace_back(link->capture);
  }
  return result;
}
