#include "crawl/search_url.h"

#include <gtest/gtest.h>

#include "tests/support/gbk.h"

// The address is the build's host, the fixed path and query, and the keyword's bytes as they stand.
TEST(SearchUrl, AddressIsTheBuildsHostTheFixedQueryAndTheKeywordBytes) {
  const std::string prefix =
      std::string("http://") + ORNIVEX_EXPECTED_SEARCH_HOST + "/search?ie=gb2312&oe=gb2312&hl=zh-CN&q=";
  for (const std::string& keyword :
       {Gbk("笔记本电脑"), Gbk(" 手机"), std::string("a&b=%41#frag"), Gbk("俓亅"), std::string("\r\n")}) {
    SCOPED_TRACE(Utf8(keyword));
    EXPECT_EQ(BuildSearchUrl(keyword), prefix + keyword);
  }
}
