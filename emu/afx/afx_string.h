// The framework's narrow string class. Text is held in the emulated ANSI code
// page (emu/win32/text/codepage.h); every operation that looks at characters is
// double-byte aware under a double-byte code page such as 936: a lead byte
// and its trail byte form one character, and a trail byte (which may be
// 0x5C '\' or an ASCII letter) is never found, trimmed or case-mapped on its
// own. Copies are independent (no sharing needed by the callers).
#pragma once
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "emu/win32/core/types.h"

class CString {
 public:
  CString();
  CString(const CString& other);
  CString(CString&& other) noexcept;
  CString(const char* text);                  // null gives an empty string
  CString(const char* text, int32_t length);  // the first length bytes, up to a terminator
  CString(char ch, int32_t repeat = 1);
  // Converted from UTF-16 through the ANSI code page (unmappable characters
  // become '?'); null gives an empty string.
  CString(const char16_t* wide);
  ~CString();

  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString& operator=(const char* text);
  CString& operator=(const char16_t* wide);
  CString& operator=(char ch);
  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);

  int32_t GetLength() const;  // in bytes
  bool IsEmpty() const;
  void Empty();
  operator const char*() const;  // never null
  const char* GetString() const;
  char GetAt(int32_t index) const;  // index checked: out of range gives 0
  void SetAt(int32_t index, char ch);
  char operator[](int32_t index) const;

  // Byte-order comparison (strcmp) and its case-free form (ASCII letters).
  int32_t Compare(const char* text) const;
  int32_t CompareNoCase(const char* text) const;

  // Counts and positions are in bytes; out-of-range arguments are clamped,
  // never read outside the text.
  CString Left(int32_t count) const;
  CString Right(int32_t count) const;
  CString Mid(int32_t first) const;
  CString Mid(int32_t first, int32_t count) const;

  // Positions of the first match at or after start, -1 when none. A single
  // byte is matched only at a character boundary.
  int32_t Find(char ch, int32_t start = 0) const;
  int32_t Find(const char* text, int32_t start = 0) const;
  int32_t ReverseFind(char ch) const;

  // ASCII letters only; double-byte characters stay as they are.
  CString& MakeUpper();
  CString& MakeLower();
  // White space (space, \t, \n, \v, \f, \r) at the ends.
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  // Given characters at the ends.
  CString& Trim(const char* chars);
  CString& TrimRight(char ch);

  int32_t Replace(const char* old_text, const char* new_text);
  int32_t Insert(int32_t index, const char* text);
  int32_t Delete(int32_t index, int32_t count = 1);

  // printf formatting of the C library (used for numbers and plain strings).
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);

  // A writable buffer of at least min_length + 1 bytes; ReleaseBuffer sets
  // the length from the terminator (or to new_length when >= 0).
  char* GetBuffer(int32_t min_length);
  void ReleaseBuffer(int32_t new_length = -1);

  // The text as UTF-16 through the ANSI code page, written into out (at most
  // out_units units with the terminator); returns the units written without
  // the terminator, or -1 when out_units is too small (out is then empty).
  int32_t ToWide(char16_t* out, int32_t out_units) const;

 private:
  char* text_;
  int32_t length_;
  int32_t capacity_;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);  // "x" == s would be ambiguous without it
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
