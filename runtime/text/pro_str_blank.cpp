// Blank tests, padding and trims of narrow and wide text.
#include <ctype.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

// The cast matters where char is signed: bytes from 0x80 up would reach isspace as negative
// values, which it does not accept.
bool space_byte(char c) { return isspace((unsigned char)c) != 0; }

// A carriage return is not in this set, so the trims that use it at the end turn "a\r\n" into
// "a\r".
bool blank_unit(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

}  // namespace

extern "C" int32_t pro_str_is_blank(const char* text) {
  if (text == nullptr) return 1;
  for (const char* p = text; *p != '\0'; ++p)
    if (!space_byte(*p)) return 0;
  return 1;
}

// The end is inclusive: the byte at end is tested too. A null end means up to the terminator, and
// an end before start leaves nothing to test, which counts as blank.
extern "C" int32_t pro_str_range_is_blank(const char* start, const char* end) {
  if (start == nullptr) return 1;
  for (const char* p = start; *p != '\0' && (end == nullptr || p <= end); ++p)
    if (!space_byte(*p)) return 0;
  return 1;
}

// Only spaces and tabs count here, so a lone newline makes the text non-blank, unlike in
// pro_str_is_blank.
extern "C" int32_t pro_wcs_is_blank(const char16_t* text) {
  if (text == nullptr) return 1;
  for (const char16_t* p = text; *p != 0; ++p)
    if (*p != u' ' && *p != u'\t') return 0;
  return 1;
}

// The size is that of the whole buffer, terminator included. "ab" with size 5 gets two blanks at 2
// and 3 and the terminator at 4. An empty text, or one that does not fit the size, is left
// unchanged with result 0.
extern "C" int32_t pro_str_pad_blanks(char* text, int32_t size) {
  if (text == nullptr || size < 2) return 0;
  const size_t length = strlen(text);
  if (length == 0 || length >= (size_t)size) return 0;
  memset(text + length, ' ', (size_t)size - 1 - length);
  text[size - 1] = '\0';
  return 1;
}

// The result points into the caller's buffer, past the leading white space, so a heap block must
// still be freed through the original pointer.
extern "C" char* pro_trim_blanks(char* text) {
  if (text == nullptr) return nullptr;
  while (space_byte(*text)) ++text;
  // The search starts after the skipped white space, so leading newlines do not cut the text: "\n
  // a b \nc" becomes "a b", and everything from the next newline on is dropped.
  char* end = strchr(text, '\n');
  if (end == nullptr) end = text + strlen(text);
  while (end > text && space_byte(end[-1])) --end;
  *end = '\0';
  return text;
}

// Returns the new end, that is the address of the terminator, not the start of the text.
extern "C" char16_t* pro_wcs_trim_end(char16_t* text) {
  if (text == nullptr) return nullptr;
  char16_t* end = text + pro_wcslen(text);
  while (end > text && btk_iswspace(end[-1])) --end;
  *end = 0;
  return end;
}

extern "C" char16_t* pro_wcs_trim(char16_t* text) {
  if (text == nullptr) return nullptr;
  // With the end trimmed first, a text of white space only is already empty and the loop below
  // stops at once.
  pro_wcs_trim_end(text);
  while (*text != 0 && btk_iswspace(*text)) ++text;
  return text;
}

extern "C" char16_t* pro_wcs_trim_end_blanks(char16_t* text) {
  if (text == nullptr) return nullptr;
  char16_t* end = text + pro_wcslen(text);
  while (end > text && blank_unit(end[-1])) --end;
  *end = 0;
  return end;
}

// Unlike pro_wcs_trim, this moves the text to the front of the buffer, so the returned pointer is
// the one passed in. The two ends use different sets: any wide white space in front, only
// blank_unit at the back.
extern "C" char16_t* pro_wcs_trim_in_place(char16_t* text) {
  if (text == nullptr) return nullptr;
  const char16_t* start = text;
  while (*start != 0 && btk_iswspace(*start)) ++start;
  size_t length = pro_wcslen(start);
  while (length > 0 && blank_unit(start[length - 1])) --length;
  // Source and destination overlap, hence memmove. The terminator is not part of the move and is
  // written afterwards.
  memmove(text, start, length * sizeof(char16_t));
  text[length] = 0;
  return text;
}

extern "C" char* pro_str_cut_newline(char* text) {
  if (text == nullptr) return nullptr;
  char* feed = strchr(text, '\n');
  if (feed != nullptr) *feed = '\0';
  return text;
}

// Whatever follows the last newline goes too: "a\nb\nc" becomes "a\nb", where the cut of
// pro_str_cut_newline leaves "a".
extern "C" char16_t* pro_wcs_cut_last_newline(char16_t* text) {
  if (text == nullptr) return nullptr;
  char16_t* feed = pro_wcsrchr(text, u'\n');
  if (feed != nullptr) *feed = 0;
  return text;
}

// Returns the address of the written terminator, so a caller can append there or subtract to get
// the length. The destination needs room for the whole source and its terminator.
extern "C" char* pro_str_keep_printable(const char* source, char* destination) {
  if (destination == nullptr) return nullptr;
  char* out = destination;
  if (source != nullptr)
    for (const char* p = source; *p != '\0'; ++p)
      if (space_byte(*p) || isprint((unsigned char)*p)) *out++ = *p;
  *out = '\0';
  return out;
}

// The result is left in text, and the return value is null on each path. "abcab" with pattern "ab"
// becomes "bcb": only the first byte of each occurrence goes.
extern "C" char* pro_str_delete_at_pattern(char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr || pattern[0] == '\0') return nullptr;
  const size_t pattern_length = strlen(pattern);
  // Removing a byte shifts the rest left, and the search goes on from the
  // same place: that is the next byte of the original text. So one pass
  // drops each byte where an occurrence starts; the bytes ahead of the
  // reading position are still the original ones.
  char* out = text;
  for (const char* p = text; *p != '\0'; ++p)
    if (strncmp(p, pattern, pattern_length) != 0) *out++ = *p;
  *out = '\0';
  return nullptr;
}
