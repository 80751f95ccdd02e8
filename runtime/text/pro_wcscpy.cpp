// Copying and appending wide strings.
#include "runtime/text/pro_wstring.h"

// Copies and appends into buffers whose room the caller must provide. The appends find their
// starting point with pro_wcslen, so the destination must already be terminated.
extern "C" char16_t* pro_wcscpy(char16_t* destination, const char16_t* source) {
  size_t i = 0;
  for (; source[i] != 0; ++i) destination[i] = source[i];
  destination[i] = 0;
  return destination;
}

extern "C" char16_t* pro_wcscat(char16_t* destination, const char16_t* source) {
  pro_wcscpy(destination + pro_wcslen(destination), source);
  return destination;
}

extern "C" char16_t* pro_wcsncat(char16_t* destination, const char16_t* source, size_t n) {
  if (n == 0) return destination;
  char16_t* end = destination + pro_wcslen(destination);
  size_t i = 0;
  for (; i < n && source[i] != 0; ++i) end[i] = source[i];
  // Here i is at most n, so an append can write n + 1 units: n 2 with "abc" writes 'a', 'b' and 0.
  end[i] = 0;
  return destination;
}

extern "C" char16_t* pro_wcsncpy(char16_t* destination, const char16_t* source, size_t n) {
  size_t i = 0;
  for (; i < n && source[i] != 0; ++i) destination[i] = source[i];
  // With n 5 and "ab" this writes three zeros; with n 2, none.
  for (; i < n; ++i) destination[i] = 0;
  return destination;
}
