#pragma once
// The extraction read the obvious way: each pattern searched with Boost.Regex over the whole rest of the
// text. It is what ExtractRelatedSearches must give byte for byte; the tests, the fuzz target and the
// benchmark's baseline compare with it. On a page full of pattern openings it takes quadratic time,
// until the engine gives up.

#include <boost/regex.hpp>

#include <stdexcept>

#include "crawl/related_searches.h"
#include "text/find_replace.h"

struct PlainExtraction {
  RelatedSearches related;
  bool gaveUp = false;  // the engine hit one of its limits: that search found nothing more
};

inline PlainExtraction ExtractWithPlainSearch(const Text& page) {
  constexpr auto kSyntax = boost::regex_constants::perl | boost::regex_constants::mod_s;
  // 相关搜索 as GBK bytes, so that the header reads the same in targets compiled with any charset.
  static const boost::regex block("\xCF\xE0\xB9\xD8\xCB\xD1\xCB\xF7(.*?)</div></div>", kSyntax);
  static const boost::regex link("X_>(.*?)</a>", kSyntax);
  PlainExtraction plain;
  try {
    boost::smatch blockMatch;
    if (!boost::regex_search(page, blockMatch, block)) return plain;
    plain.related.found = true;
    const Text links = ReplaceText(blockMatch.str(1), "\"", "_", 1, 30, true);
    for (boost::sregex_iterator it(links.begin(), links.end(), link), end; it != end; ++it) {
      plain.related.keywords.push_back((*it).str(1));
    }
  } catch (const std::runtime_error&) {
    plain.gaveUp = true;
  }
  return plain;
}
