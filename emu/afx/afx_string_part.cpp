// CString pieces and searches: Left/Mid/Right, Find, ReverseFind, Replace,
// Insert and Delete. Matches are taken only at character boundaries, so a
// trail byte of a double-byte character (0x5C among them) never matches.
#include <string.h>

#include <new>

#include "emu/afx/afx_string.h"
#include "emu/afx/afx_string_internal.h"

using emu_afx::CharScanner;

namespace {

// Cuts, searches and edits the text by byte position. Searches walk forward from position 0 with a
// CharScanner, because a byte can be told to be a lead or a trail byte only from the characters
// before it. Left, Right and Mid clamp their arguments and copy bytes without looking at
// characters. Replace and Insert build the result in a separate string and move it in, while
// Delete closes the gap in place.
int32_t clamp(int64_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : static_cast<int32_t>(value);
}

// The 64-bit sum cannot overflow, and it is tested first so that memcmp stays inside the text. An
// empty what matches at any position up to length.
bool matches_at(const char* text, int32_t length, int32_t pos, const char* what, int32_t what_length) {
  return pos + static_cast<int64_t>(what_length) <= length &&
         memcmp(text + pos, what, static_cast<size_t>(what_length)) == 0;
}

}  // namespace

CString CString::Left(int32_t count) const { return CString(GetString(), clamp(count, 0, length_)); }

CString CString::Right(int32_t count) const {
  const int32_t n = clamp(count, 0, length_);
  return CString(GetString() + (length_ - n), n);
}

// length_ serves as "the rest": the other overload cuts it down to what follows first.
CString CString::Mid(int32_t first) const { return Mid(first, length_); }

CString CString::Mid(int32_t first, int32_t count) const {
  // Clamping first keeps length_ - from at 0 or more. Mid(4, 10) of "abcdef" starts at 4, cuts the
  // count to 2 and gives "ef".
  const int32_t from = clamp(first, 0, length_);
  return CString(GetString() + from, clamp(count, 0, length_ - from));
}

int32_t CString::Find(char ch, int32_t start) const {
  const char* text = GetString();
  CharScanner scan;
  // The walk begins at 0 even when start is larger, since start itself may fall on a trail byte.
  for (int32_t pos = 0; pos < length_; pos += scan.CharLength(text, pos, length_))
    if (pos >= start && text[pos] == ch) return pos;
  return -1;
}

int32_t CString::Find(const char* what, int32_t start) const {
  if (what == nullptr || start > length_) return -1;
  if (start < 0) start = 0;
  // Reading at most length_ + 1 bytes is enough to see that what is too long, and keeps the cast
  // in range.
  const int32_t what_length = static_cast<int32_t>(strnlen(what, static_cast<size_t>(length_) + 1));
  if (what_length > length_) return -1;
  const char* text = GetString();
  CharScanner scan;
  // pos may reach length_ so that an empty what can match at the end: Find("", 3) on "abc" gives
  // 3. There the step is 1, as no character is left to measure.
  for (int32_t pos = 0; pos <= length_; pos += pos < length_ ? scan.CharLength(text, pos, length_) : 1)
    if (pos >= start && matches_at(text, length_, pos, what, what_length)) return pos;
  return -1;
}

int32_t CString::ReverseFind(char ch) const {
  const char* text = GetString();
  CharScanner scan;
  int32_t found = -1;
  // A backward walk could not tell a trail byte from a whole character, so the last match of a
  // forward walk is kept.
  for (int32_t pos = 0; pos < length_; pos += scan.CharLength(text, pos, length_))
    if (text[pos] == ch) found = pos;
  return found;
}

int32_t CString::Replace(const char* old_text, const char* new_text) {
  // An empty old_text would match without advancing pos, and the loops below would not end.
  if (old_text == nullptr || *old_text == '\0' || length_ == 0) return 0;
  const int32_t old_length = static_cast<int32_t>(strnlen(old_text, static_cast<size_t>(length_) + 1));
  if (old_length > length_) return 0;
  if (new_text == nullptr) new_text = "";
  const size_t new_length = strlen(new_text);
  const char* text = GetString();

  // First pass counts the matches so the result is built in one allocation.
  int32_t count = 0;
  CharScanner scan;
  for (int32_t pos = 0; pos < length_;) {
    // A match skips its full length, so matches do not overlap: "aa" is found once in "aaa". The
    // second pass must take the same steps, or it would not write exactly total bytes.
    if (matches_at(text, length_, pos, old_text, old_length)) {
      ++count;
      pos += old_length;
    } else {
      pos += scan.CharLength(text, pos, length_);
    }
  }
  if (count == 0) return 0;

  // Replacing "-" by "::" in "a-b-c" gives 5 + 2 * (2 - 1) = 7.
  const int64_t total = length_ + static_cast<int64_t>(count) * (static_cast<int64_t>(new_length) - old_length);
  if (total > INT32_MAX - 1) throw std::bad_alloc();
  // Both arguments may point into this string, so its text must stay intact until the result is
  // complete.
  CString result;
  char* out = result.GetBuffer(static_cast<int32_t>(total));
  for (int32_t pos = 0; pos < length_;) {
    if (matches_at(text, length_, pos, old_text, old_length)) {
      memcpy(out, new_text, new_length);
      out += new_length;
      pos += old_length;
    } else {
      const int32_t n = scan.CharLength(text, pos, length_);
      memcpy(out, text + pos, static_cast<size_t>(n));
      out += n;
      pos += n;
    }
  }
  result.ReleaseBuffer(static_cast<int32_t>(total));
  *this = static_cast<CString&&>(result);
  return count;
}

int32_t CString::Insert(int32_t index, const char* text) {
  const size_t n = text != nullptr ? strlen(text) : 0;
  if (n == 0) return length_;
  if (length_ + static_cast<int64_t>(n) > INT32_MAX - 1) throw std::bad_alloc();
  // A negative index inserts at the front, one past the end appends.
  const int32_t at = clamp(index, 0, length_);
  const int32_t total = length_ + static_cast<int32_t>(n);
  // Built in a new string: text may point into this one.
  CString result;
  char* out = result.GetBuffer(total);
  memcpy(out, GetString(), static_cast<size_t>(at));
  memcpy(out + at, text, n);
  memcpy(out + at + n, GetString() + at, static_cast<size_t>(length_ - at));
  result.ReleaseBuffer(total);
  *this = static_cast<CString&&>(result);
  return length_;
}

int32_t CString::Delete(int32_t index, int32_t count) {
  const int32_t at = clamp(index, 0, length_);
  const int32_t n = clamp(count, 0, length_ - at);
  // A positive n implies a non-empty text, so text_ is not null here.
  if (n > 0) {
    memmove(text_ + at, text_ + at + n, static_cast<size_t>(length_ - at - n));
    length_ -= n;
    text_[length_] = '\0';
  }
  return length_;
}
