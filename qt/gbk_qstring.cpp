/*
 * Converts between GBK-encoded Text and QString by way of UTF-16, the form both QString and the
 * GBK codec work in.
 */
#include "qt/gbk_qstring.h"

#include "text/gbk_codec.h"

QString ToQString(const Text& text) {
  std::u16string characters = DecodeGbk(text);
  return QString::fromUtf16(characters.data(), static_cast<qsizetype>(characters.size()));
}

Text ToText(const QString& text) {
  // size() counts UTF-16 units, so a surrogate pair reaches the encoder as two units.
  return EncodeGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<std::size_t>(text.size())));
}
