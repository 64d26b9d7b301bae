#include "crawl/related_searches.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "text/find_replace.h"

namespace {

// The block pattern "相关搜索(.*?)</div></div>" and the link pattern "X_>(.*?)</a>" (Perl syntax,
// case-sensitive, "." taking every byte) are each an opening literal, a lazy group and a closing
// literal. The leftmost match of such a pattern from a position begins at the first opening after it
// and ends at the first closing after that opening; when no closing follows there is no match at all,
// as a later opening could only end at that same closing. Two literal searches therefore give exactly
// the regular-expression match, in linear time on any page. A regular-expression search tries every
// start position instead and runs to the end of the page from each: seconds on a page full of
// openings, until the engine gives up. The tests and the fuzz target compare with that search
// (tests/support/plain_extraction.h).
struct LiteralPattern {
  std::string_view opening;
  std::string_view closing;
};

// The page and the literals are GBK bytes and are compared as such.
constexpr LiteralPattern kBlock{"相关搜索", "</div></div>"};
constexpr LiteralPattern kLink{"X_>", "</a>"};

// glibc's memmem stays fast where the literal's first byte recurs every few bytes, as on a page made to
// be slow; string_view::find stops at each such byte.
std::size_t Find(std::string_view text, std::string_view literal, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  const void* found = memmem(text.data() + from, text.size() - from, literal.data(), literal.size());
  return found == nullptr ? std::string_view::npos : static_cast<const char*>(found) - text.data();
}

struct Match {
  std::string_view capture;  // group 1
  std::size_t end = 0;       // where the match ends in the text
};

// The leftmost match at or after `from`, or nothing.
std::optional<Match> Search(std::string_view text, std::size_t from, const LiteralPattern& pattern) {
  const std::size_t opening = Find(text, pattern.opening, from);
  if (opening == std::string_view::npos) return std::nullopt;
  const std::size_t begin = opening + pattern.opening.size();
  const std::size_t closing = Find(text, pattern.closing, begin);
  if (closing == std::string_view::npos) return std::nullopt;
  return Match{text.substr(begin, closing - begin), closing + pattern.closing.size()};
}

}  // namespace

RelatedSearches ExtractRelatedSearches(const Text& pageText) {
  RelatedSearches result;
  const std::optional<Match> block = Search(pageText, 0, kBlock);
  if (!block) return result;
  result.found = true;

  // A link tag that ends in X" reads X_> once its quotes are underscores. Only the first 30 quotes of
  // the block change, so a link behind the 31st quote is not found.
  const Text links = ReplaceText(block->capture, "\"", "_", 1, 30, true);
  // Each search resumes where the previous match ended, so matches never overlap.
  for (std::optional<Match> link = Search(links, 0, kLink); link; link = Search(links, link->end, kLink)) {
    result.keywords.emplace_back(link->capture);
  }
  return result;
}
