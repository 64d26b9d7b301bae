#include "text/line_breaks.h"

#include <cstring>
#include <string_view>

namespace {

// Whether a character begins at `position`. A byte below 0x80 is a character of its own or the second
// byte of one, so a character begins after it either way; from there every byte of 0x80 or above takes
// the next byte. So a character begins at `position` when the bytes of 0x80 and above just before it
// are an even number.
bool BeginsCharacter(std::string_view text, std::size_t position) {
  std::size_t high = 0;
  while (high < position && IsLeadByte(text[position - 1 - high])) ++high;
  return high % 2 == 0;
}

// Whether the CR or LF at `position` that begins a character is part of a CR LF.
bool InCrLf(std::string_view text, std::size_t position) {
  if (text[position] == '\r') return position + 1 < text.size() && text[position + 1] == '\n';
  return position > 0 && text[position - 1] == '\r' && BeginsCharacter(text, position - 1);
}

// Whether some CR or LF that begins a character is not part of a CR LF. Found with memchr, so a text of
// CR LF lines costs a look at each of its line breaks.
bool HasLoneLineBreak(std::string_view text) {
  for (const char byte : {'\r', '\n'}) {
    const char* data = text.data();
    for (std::size_t at = 0; at < text.size();) {
      const void* found = std::memchr(data + at, byte, text.size() - at);
      if (found == nullptr) break;
      const std::size_t position = static_cast<const char*>(found) - data;
      if (BeginsCharacter(text, position) && !InCrLf(text, position)) return true;
      at = position + 1;
    }
  }
  return false;
}

}  // namespace

Text WithCrLfLineBreaks(Text text) {
  if (!HasLoneLineBreak(text)) return text;
  Text fixed;
  fixed.reserve(text.size() + text.size() / 8);
  std::size_t copied = 0;  // text[copied, at) goes to `fixed` as it is
  for (std::size_t at = 0; at < text.size();) {
    const char byte = text[at];
    if (byte != '\r' && byte != '\n') {
      at += IsLeadByte(byte) ? 2 : 1;
      continue;
    }
    fixed.append(text, copied, at - copied);
    fixed += "\r\n";
    at += byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    copied = at;
  }
  if (copied < text.size()) fixed.append(text, copied);
  return fixed;
}
