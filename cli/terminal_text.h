#pragma once
// The system's texts and lists are GBK with CR LF; the terminal and the programs that read a command's
// output on Linux expect UTF-8 with LF. Bytes that are not GBK are never dropped: each becomes U+FFFD
// and is reported with its line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A text of the system (a message, a status line, a keyword) for the terminal: UTF-8, CR LF as LF.
std::string Utf8Of(std::string_view gbk);

enum class ListEncoding { Utf8, Gbk };

// A list as another program reads it.
struct ConvertedList {
  // A line that holds bytes that are not GBK: its number from 1, counted at every LF as Linux tools
  // count lines, and those bytes in their order.
  struct Fault {
    std::size_t line = 0;
    std::string bytes;
  };
  std::string bytes;
  std::vector<Fault> faults;
};

// Every CR LF of `gbk` becomes LF (or stays CR LF with `crlf`); a lone CR or LF stays as it is. In UTF-8
// each byte that is not GBK becomes U+FFFD; in GBK every byte stays, so that the output with `crlf` is
// the list's own bytes. Either way the faults are listed.
ConvertedList ConvertList(std::string_view gbk, ListEncoding encoding, bool crlf);
