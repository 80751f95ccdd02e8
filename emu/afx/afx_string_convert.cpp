// CString formatting and its conversions to and from UTF-16 through the
// emulated ANSI code page.
#include <stdio.h>
#include <string.h>

#include <new>

#include "emu/afx/afx_string.h"
#include "emu/win32/text/codepage.h"

CString::CString(const char16_t* wide) : CString() {
  if (wide == nullptr || *wide == u'\0') return;
  // The size includes the terminator; unmappable characters become '?'.
  const int needed = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 1) return;
  char* buffer = GetBuffer(needed - 1);
  const int written = WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, needed, nullptr, nullptr);
  ReleaseBuffer(written > 0 ? written - 1 : 0);
}

int32_t CString::ToWide(char16_t* out, int32_t out_units) const {
  if (out == nullptr || out_units <= 0) return -1;
  out[0] = u'\0';
  if (length_ == 0) return 0;
  const int needed = MultiByteToWideChar(CP_ACP, 0, text_, length_, nullptr, 0);
  if (needed <= 0 || needed >= out_units) return -1;
  const int written = MultiByteToWideChar(CP_ACP, 0, text_, length_, out, needed);
  if (written != needed) {
    out[0] = u'\0';
    return -1;
  }
  out[written] = u'\0';
  return written;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  if (format == nullptr) {
    Empty();
    return;
  }
  va_list measure;
  va_copy(measure, args);
  const int needed = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (needed < 0) {
    Empty();
    return;
  }
  if (needed > INT32_MAX - 1) throw std::bad_alloc();
  // Formatted into a new string: an argument may be this string's text.
  CString result;
  char* buffer = result.GetBuffer(needed);
  vsnprintf(buffer, static_cast<size_t>(needed) + 1, format, args);
  result.ReleaseBuffer(needed);
  *this = static_cast<CString&&>(result);
}
