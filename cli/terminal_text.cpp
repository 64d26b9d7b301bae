#include "cli/terminal_text.h"

#include "text/gbk_codec.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

void AppendUtf8(std::string& out, char16_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | character >> 6);
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | character >> 12);
    out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

// The codec keeps what does not decode as kByteCharacterBase + byte; a lone CR or LF is one of those,
// but it is a character of its own for every other program.
bool IsKeptByte(char16_t character) {
  return character >= kByteCharacterBase && character < kByteCharacterBase + 256;
}

// Appends the UTF-8 of one piece of GBK without a line break of the system in it, and the bytes that
// did not decode to `faultyBytes`.
void AppendDecoded(std::string& out, std::string_view gbk, std::string& faultyBytes) {
  for (char16_t character : DecodeGbk(gbk)) {
    if (!IsKeptByte(character)) {
      AppendUtf8(out, character);
      continue;
    }
    const auto byte = static_cast<char>(character - kByteCharacterBase);
    if (byte == '\r' || byte == '\n') {
      out += byte;
      continue;
    }
    out += kReplacement;
    faultyBytes += byte;
  }
}

}  // namespace

std::string Utf8Of(std::string_view gbk) {
  return ConvertList(gbk, ListEncoding::Utf8, false).bytes;
}

ConvertedList ConvertList(std::string_view gbk, ListEncoding encoding, bool crlf) {
  ConvertedList list;
  list.bytes.reserve(gbk.size() + gbk.size() / 2);
  std::string decoded;
  std::size_t lineNumber = 1;
  std::size_t start = 0;
  while (start <= gbk.size()) {
    const std::size_t lf = gbk.find('\n', start);
    const bool last = lf == std::string_view::npos;
    std::string_view line = gbk.substr(start, last ? std::string_view::npos : lf - start);
    // The system's line break is CR LF; the CR is no part of the line.
    const bool crLf = !last && line.ends_with('\r');
    if (crLf) line.remove_suffix(1);
    std::string faultyBytes;
    decoded.clear();
    AppendDecoded(decoded, line, faultyBytes);
    list.bytes += encoding == ListEncoding::Utf8 ? std::string_view(decoded) : line;
    if (!faultyBytes.empty()) list.faults.push_back({lineNumber, std::move(faultyBytes)});
    if (last) break;
    list.bytes += crLf && crlf ? "\r\n" : "\n";
    start = lf + 1;
    ++lineNumber;
  }
  return list;
}
