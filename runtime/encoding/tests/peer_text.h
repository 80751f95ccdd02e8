// Sample text on which ICU's tables and glibc iconv agree, so that iconv can
// serve as the independent peer of conversions through the encoding rows.
#pragma once
#include <unicode/ucnv.h>

#include <string>
#include <vector>

#include "tests/support/iconv_peer.h"

namespace peer_text {

// One character of the sample: its UTF-16 units and its bytes in the
// encoding under test (as iconv writes them).
struct Char {
  std::u16string units;
  std::string bytes;
};

inline std::u16string utf16_of(char32_t cp) {
  std::u16string u;
  if (cp >= 0x10000) {
    u.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
    u.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
  } else {
    u.push_back(static_cast<char16_t>(cp));
  }
  return u;
}

// Candidate code points: ASCII letters, Latin-1, Greek, Cyrillic, kana, CJK
// ideographs and Hangul at fixed steps, the euro sign.
inline std::vector<char32_t> candidates() {
  std::vector<char32_t> cps;
  for (char32_t c = 'A'; c <= 'Z'; c += 5) cps.push_back(c);
  for (char32_t c = 0xA1; c <= 0xFF; c += 7) cps.push_back(c);
  for (char32_t c = 0x391; c <= 0x3C9; c += 9) cps.push_back(c);
  for (char32_t c = 0x410; c <= 0x44F; c += 11) cps.push_back(c);
  for (char32_t c = 0x3041; c <= 0x30F6; c += 13) cps.push_back(c);
  for (char32_t c = 0x4E00; c <= 0x9FA5; c += 397) cps.push_back(c);
  for (char32_t c = 0xAC00; c <= 0xD7A3; c += 1009) cps.push_back(c);
  cps.push_back(0x20AC);
  cps.push_back(0x3000);
  return cps;
}

// The candidates that ICU's converter `icu_name` and iconv's `iconv_name`
// both map, to the same bytes, and back to the same character.
inline std::vector<Char> agreed(const char* icu_name, const char* iconv_name) {
  std::vector<Char> chars;
  UErrorCode status = U_ZERO_ERROR;
  UConverter* c = ucnv_open(icu_name, &status);
  if (U_FAILURE(status)) return chars;
  ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  iconv_peer::Converter to_bytes(iconv_name, "UTF-16LE");
  iconv_peer::Converter to_units("UTF-16LE", iconv_name);
  for (char32_t cp : candidates()) {
    const std::u16string u = utf16_of(cp);
    char bytes[16];
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(c, bytes, sizeof bytes, u.data(), static_cast<int32_t>(u.size()), &status);
    if (U_FAILURE(status)) continue;
    const iconv_peer::Result peer = to_bytes.run(u.data(), u.size() * 2);
    if (peer.error != 0 || peer.out != std::string(bytes, static_cast<size_t>(n))) continue;
    const iconv_peer::Result back = to_units.run(peer.out.data(), peer.out.size());
    if (back.error != 0 || iconv_peer::units_of(back.out) != u) continue;
    UChar again[4];
    status = U_ZERO_ERROR;
    const int32_t m = ucnv_toUChars(c, again, 4, bytes, n, &status);
    if (U_FAILURE(status) || std::u16string(again, static_cast<size_t>(m)) != u) continue;
    chars.push_back({u, peer.out});
  }
  ucnv_close(c);
  return chars;
}

inline std::u16string units_of(const std::vector<Char>& chars) {
  std::u16string s;
  for (const Char& c : chars) s += c.units;
  return s;
}

inline std::string bytes_of(const std::vector<Char>& chars) {
  std::string s;
  for (const Char& c : chars) s += c.bytes;
  return s;
}

}  // namespace peer_text
