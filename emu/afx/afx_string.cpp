// CString storage: construction, assignment, concatenation, element access,
// the raw buffer and comparisons.
#include "emu/afx/afx_string.h"

#include <stdint.h>
#include <string.h>

#include <new>

namespace {

// Stores the text of CString in one heap block: length_ counts the text's bytes, and capacity_
// counts the block's bytes with the terminator. A string that has allocated nothing has a null
// text_ and both counts at 0. Constructors, assignments and appends from narrow text pass through
// assign_bytes or append_bytes, which follow one order: GetBuffer to make room, write the bytes,
// ReleaseBuffer to set the length and terminator. A text that would not fit an int32_t size with
// its terminator throws std::bad_alloc.
int32_t clamp_length(const char* text, int32_t length) {
  if (text == nullptr || length <= 0) return 0;
  // An earlier NUL shortens the result: the bytes "ab\0cd" with length 5 give 2.
  return static_cast<int32_t>(strnlen(text, static_cast<size_t>(length)));
}

int32_t text_length(const char* text) {
  if (text == nullptr) return 0;
  const size_t n = strlen(text);
  // One byte is kept back so that length plus terminator still fits an int32_t.
  if (n > INT32_MAX - 1) throw std::bad_alloc();
  return static_cast<int32_t>(n);
}

// Replaces the text with n bytes at p. p may point into the string itself:
// the buffer only grows when n exceeds the present length, which a pointer
// into the string cannot supply.
void assign_bytes(CString& s, const char* p, int32_t n) {
  if (n == 0 && s.IsEmpty()) return;  // no allocation for empty text
  // When the capacity suffices, the block stays in place and p remains valid even inside it.
  // Assigning the tail "cdef" of "abcdef" to the string itself then moves 4 bytes over overlapping
  // ranges, hence memmove.
  char* buffer = s.GetBuffer(n);
  if (n > 0) memmove(buffer, p, static_cast<size_t>(n));
  s.ReleaseBuffer(n);
}

// Appends n bytes at p, which may point into the string itself.
void append_bytes(CString& s, const char* p, int32_t n) {
  if (n <= 0) return;
  const int32_t old_length = s.GetLength();
  if (static_cast<int64_t>(old_length) + n > INT32_MAX - 1) throw std::bad_alloc();
  // Whether p lies in this string must be settled before GetBuffer, which may free the old block.
  // Integers are compared because ordering pointers of unrelated blocks is unspecified in C++.
  const uintptr_t base = reinterpret_cast<uintptr_t>(s.GetString());
  const uintptr_t at = reinterpret_cast<uintptr_t>(p);
  const bool inside = old_length > 0 && at >= base && at < base + static_cast<uintptr_t>(old_length);
  const uintptr_t offset = at - base;
  char* buffer = s.GetBuffer(old_length + n);
  // The offset finds the same bytes in the new block: appending "abc" to itself gives offset 0 and
  // copies the first 3 bytes to position 3.
  if (inside) p = buffer + offset;
  memmove(buffer + old_length, p, static_cast<size_t>(n));
  s.ReleaseBuffer(old_length + n);
}

}  // namespace

CString::CString() : text_(nullptr), length_(0), capacity_(0) {}

// Delegating to the default constructor gives the fields valid values before assign_bytes reads
// them.
CString::CString(const CString& other) : CString() { assign_bytes(*this, other.text_, other.length_); }

// Takes over the block. The source must be reset, or both destructors would delete it.
CString::CString(CString&& other) noexcept : text_(other.text_), length_(other.length_), capacity_(other.capacity_) {
  other.text_ = nullptr;
  other.length_ = 0;
  other.capacity_ = 0;
}

CString::CString(const char* text) : CString() { assign_bytes(*this, text, text_length(text)); }

CString::CString(const char* text, int32_t length) : CString() {
  assign_bytes(*this, text, clamp_length(text, length));
}

CString::CString(char ch, int32_t repeat) : CString() {
  if (repeat <= 0) return;
  char* buffer = GetBuffer(repeat);
  memset(buffer, ch, static_cast<size_t>(repeat));
  ReleaseBuffer(repeat);
}

CString::~CString() { delete[] text_; }

CString& CString::operator=(const CString& other) {
  if (this != &other) assign_bytes(*this, other.text_, other.length_);
  return *this;
}

CString& CString::operator=(CString&& other) noexcept {
  // Without this test a self-move would delete the block and then keep a pointer to it.
  if (this != &other) {
    delete[] text_;
    text_ = other.text_;
    length_ = other.length_;
    capacity_ = other.capacity_;
    other.text_ = nullptr;
    other.length_ = 0;
    other.capacity_ = 0;
  }
  return *this;
}

CString& CString::operator=(const char* text) {
  assign_bytes(*this, text, text_length(text));
  return *this;
}

CString& CString::operator=(const char16_t* wide) { return *this = CString(wide); }

CString& CString::operator=(char ch) {
  assign_bytes(*this, &ch, 1);
  return *this;
}

CString& CString::operator+=(const CString& other) {
  append_bytes(*this, other.text_, other.length_);
  return *this;
}

CString& CString::operator+=(const char* text) {
  append_bytes(*this, text, text_length(text));
  return *this;
}

CString& CString::operator+=(char ch) {
  append_bytes(*this, &ch, 1);
  return *this;
}

int32_t CString::GetLength() const { return length_; }
bool CString::IsEmpty() const { return length_ == 0; }

// Frees the block, so pointers from GetString or GetBuffer die here. Assigning "" instead keeps
// the capacity.
void CString::Empty() {
  delete[] text_;
  text_ = nullptr;
  length_ = 0;
  capacity_ = 0;
}

CString::operator const char*() const { return GetString(); }
const char* CString::GetString() const { return text_ != nullptr ? text_ : ""; }

// The range test also covers a null text_, whose length_ is 0.
char CString::GetAt(int32_t index) const { return index >= 0 && index < length_ ? text_[index] : '\0'; }
char CString::operator[](int32_t index) const { return GetAt(index); }

void CString::SetAt(int32_t index, char ch) {
  if (index >= 0 && index < length_) text_[index] = ch;
}

char* CString::GetBuffer(int32_t min_length) {
  // Taking the larger length means a small or negative min_length still keeps the present text.
  // The 64-bit sum cannot overflow before the limit is tested.
  int64_t needed = (min_length > length_ ? min_length : length_) + int64_t{1};
  if (needed > INT32_MAX) throw std::bad_alloc();
  if (needed > capacity_) {
    // Grow by half again so that appending in a loop stays linear.
    const int64_t grown = capacity_ + static_cast<int64_t>(capacity_) / 2;
    // With capacity 10, a need of 11 allocates 15, while a need of 100 allocates exactly 100.
    if (grown > needed) needed = grown < INT32_MAX ? grown : INT32_MAX;
    // Zeroed, so that ReleaseBuffer's search for the terminator never reads
    // bytes nobody wrote.
    char* fresh = new char[static_cast<size_t>(needed)]();
    if (length_ > 0) memcpy(fresh, text_, static_cast<size_t>(length_));
    delete[] text_;
    text_ = fresh;
    capacity_ = static_cast<int32_t>(needed);
  }
  return text_;
}

void CString::ReleaseBuffer(int32_t new_length) {
  if (text_ == nullptr) return;
  // The last byte is reserved for the terminator. With capacity 8, a new_length of 20 becomes 7,
  // and a search that meets no NUL also ends at 7.
  const int32_t limit = capacity_ - 1;
  if (new_length < 0)
    new_length = static_cast<int32_t>(strnlen(text_, static_cast<size_t>(limit)));
  else if (new_length > limit)
    new_length = limit;
  length_ = new_length;
  text_[length_] = '\0';
}

// Null counts as empty text, so an empty string equals a null const char* in the operators built
// on this.
int32_t CString::Compare(const char* text) const { return strcmp(GetString(), text != nullptr ? text : ""); }

CString operator+(const CString& a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, const char* b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const char* a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, char b) {
  CString result(a);
  result += b;
  return result;
}

bool operator==(const CString& a, const CString& b) {
  // Equal lengths are required first, so memcmp stays within both texts and NUL bytes inside them
  // are compared too, whereas Compare stops at the first NUL.
  return a.GetLength() == b.GetLength() &&
         memcmp(a.GetString(), b.GetString(), static_cast<size_t>(a.GetLength())) == 0;
}
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CString& b) { return !(b == a); }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
