// The system's GBK with CR LF as other programs on Linux read it: UTF-8 with LF, or GBK with either line
// break; a byte that is not GBK is never dropped.

#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/gbk.h"

namespace {

struct ListCase {
  std::string name;
  std::string gbk;
  ListEncoding encoding;
  bool crlf;
  std::string expected;
  std::vector<ConvertedList::Fault> faults;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c) {
  return out << c.name;
}

class ConvertList : public testing::TestWithParam<ListCase> {};

TEST_P(ConvertList, GivesTheBytesAndTheFaults) {
  const ListCase& c = GetParam();
  const ConvertedList list = ::ConvertList(c.gbk, c.encoding, c.crlf);
  EXPECT_EQ(list.bytes, c.expected);
  ASSERT_EQ(list.faults.size(), c.faults.size());
  for (std::size_t i = 0; i < c.faults.size(); ++i) {
    EXPECT_EQ(list.faults[i].line, c.faults[i].line) << "fault " << i;
    EXPECT_EQ(list.faults[i].bytes, c.faults[i].bytes) << "fault " << i;
  }
}

const std::string kReplacement = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertList,
    testing::Values(
        ListCase{"empty", "", ListEncoding::Utf8, false, "", {}},
        ListCase{"lines", Gbk("苹果\r\n香蕉\r\n"), ListEncoding::Utf8, false, "苹果\n香蕉\n", {}},
        ListCase{"no break at the end", Gbk("苹果\r\n香蕉"), ListEncoding::Utf8, false, "苹果\n香蕉", {}},
        ListCase{"kept CR LF", Gbk("苹果\r\n\r\n香蕉"), ListEncoding::Utf8, true, "苹果\r\n\r\n香蕉", {}},
        ListCase{"lone LF and CR stay", "a\nb\rc\r\n", ListEncoding::Utf8, true, "a\nb\rc\r\n", {}},
        ListCase{"the euro sign", "\x80", ListEncoding::Utf8, false, "\xE2\x82\xAC", {}},
        ListCase{"a lead byte without its trail",
                 "a\x81 b\r\nok\r\n\xFF\xFE",
                 ListEncoding::Utf8,
                 false,
                 "a" + kReplacement + " b\nok\n" + kReplacement + kReplacement,
                 {{1, "\x81"}, {3, "\xFF\xFE"}}},
        // The CR of a line break never completes a character: the lead byte before it stands alone.
        ListCase{"a lead byte before the line break",
                 "\xB0\r\nx",
                 ListEncoding::Utf8,
                 false,
                 kReplacement + "\nx",
                 {{1, "\xB0"}}},
        // Lines are counted at every LF, as Linux tools count them.
        ListCase{"lines counted at every LF",
                 "a\nb\r\n\xFF",
                 ListEncoding::Utf8,
                 false,
                 "a\nb\n" + kReplacement,
                 {{3, "\xFF"}}},
        ListCase{"GBK keeps every byte",
                 Gbk("苹果") + "\xFF\r\n",
                 ListEncoding::Gbk,
                 false,
                 Gbk("苹果") + "\xFF\n",
                 {{1, "\xFF"}}},
        ListCase{"GBK with CR LF is the list",
                 Gbk("苹果\r\n香蕉\n"),
                 ListEncoding::Gbk,
                 true,
                 Gbk("苹果\r\n香蕉\n"),
                 {}}));

TEST(Utf8Of, GivesAMessageInUtf8WithLf) {
  EXPECT_EQ(Utf8Of(Gbk("哥：当前抓取工作已经完成了\r\n\r\n到Brimmel休息一下再工作吧！")),
            "哥：当前抓取工作已经完成了\n\n到Brimmel休息一下再工作吧！");
  EXPECT_EQ(Utf8Of("\xFF" + Gbk("苹果")), kReplacement + "苹果");
}

}  // namespace
