// CString case mapping, case-free comparison and trimming. Only single-byte
// characters are mapped or trimmed: the trail byte of a double-byte
// character may be an ASCII letter, '\' or any byte a caller trims.
#include <string.h>

#include "emu/afx/afx_string.h"
#include "emu/afx/afx_string_internal.h"

using emu_afx::CharScanner;

namespace {

char to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Maps the single-byte characters of the text in place.
void map_single_bytes(char* text, int32_t length, char (*map)(char)) {
  CharScanner scan;
  for (int32_t pos = 0; pos < length;) {
    const int32_t n = scan.CharLength(text, pos, length);
    if (n == 1) text[pos] = map(text[pos]);
    pos += n;
  }
}

}  // namespace

int32_t CString::CompareNoCase(const char* text) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(GetString());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
  CharScanner scan;
  // Both sides stay on the same character boundaries: a difference ends the
  // loop, and equal lead bytes start characters of the same length.
  for (size_t i = 0;; ++i) {
    unsigned char ca = a[i];
    unsigned char cb = b[i];
    if (scan.IsLead(ca) && a[i + 1] != '\0' && ca == cb) {
      ++i;
      ca = a[i];
      cb = b[i];
    } else {
      ca = static_cast<unsigned char>(to_lower(static_cast<char>(ca)));
      cb = static_cast<unsigned char>(to_lower(static_cast<char>(cb)));
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == '\0') return 0;
  }
}

CString& CString::MakeUpper() {
  map_single_bytes(text_, length_, to_upper);
  return *this;
}

CString& CString::MakeLower() {
  map_single_bytes(text_, length_, to_lower);
  return *this;
}

namespace {

// Keeps text[first, last) of s, where both ends are character boundaries.
template <typename Trimmed>
void trim_ends(CString& s, bool left, bool right, Trimmed trimmed) {
  const char* text = s.GetString();
  const int32_t length = s.GetLength();
  CharScanner scan;
  int32_t first = 0;
  int32_t last = 0;  // end of the last character that stays
  bool kept_any = false;
  for (int32_t pos = 0; pos < length;) {
    const int32_t n = scan.CharLength(text, pos, length);
    const bool cut = n == 1 && trimmed(text[pos]);
    if (!cut) {
      if (!kept_any) first = pos;
      kept_any = true;
      last = pos + n;
    }
    pos += n;
  }
  if (!kept_any) {
    // Nothing but trimmed characters: trimming either end empties it.
    if (left || right) s.Empty();
    return;
  }
  if (!left) first = 0;
  if (!right) last = length;
  if (first == 0 && last == length) return;
  char* buffer = s.GetBuffer(0);
  memmove(buffer, buffer + first, static_cast<size_t>(last - first));
  s.ReleaseBuffer(last - first);
}

}  // namespace

CString& CString::Trim() {
  trim_ends(*this, true, true, is_space);
  return *this;
}

CString& CString::TrimLeft() {
  trim_ends(*this, true, false, is_space);
  return *this;
}

CString& CString::TrimRight() {
  trim_ends(*this, false, true, is_space);
  return *this;
}

CString& CString::Trim(const char* chars) {
  if (chars == nullptr || *chars == '\0') return *this;
  trim_ends(*this, true, true, [chars](char c) { return c != '\0' && strchr(chars, c) != nullptr; });
  return *this;
}

CString& CString::TrimRight(char ch) {
  trim_ends(*this, false, true, [ch](char c) { return c == ch; });
  return *this;
}
