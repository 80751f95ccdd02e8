// MultiByteToWideChar and WideCharToMultiByte over the cached ICU
// converters.
#include <string.h>
#include <unicode/ucnv_cb.h>

#include "emu/win32/text/codepage_locale.h"
#include "emu/win32/core/lasterror.h"

namespace {

// Context that WideCharToMultiByte hands to write_default through ICU. It lives on that call's
// stack, borrows the bytes, and carries back in used whether a default character was written.
struct DefaultChar {
  const char* bytes;
  int32_t length;
  bool utf8;
  bool strict;
  BOOL used;
};

// Unmappable characters become the default character; in UTF-8 an unpaired
// surrogate becomes U+FFFD. Under the strict flag the error stays.
void write_default(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                   UConverterCallbackReason reason, UErrorCode* error) {
  // Later reasons (reset, close, clone) announce converter events, not characters, so there is
  // nothing to write.
  if (reason > UCNV_IRREGULAR) return;
  DefaultChar* d = const_cast<DefaultChar*>(static_cast<const DefaultChar*>(context));
  // With *error left set ICU stops, and convert reports ERROR_NO_UNICODE_TRANSLATION.
  if (d->strict) return;
  *error = U_ZERO_ERROR;
  if (d->utf8) {
    ucnv_cbFromUWriteBytes(args, "\xEF\xBF\xBD", 3, 0, error);
  } else {
    d->used = TRUE;
    ucnv_cbFromUWriteBytes(args, d->bytes, d->length, 0, error);
  }
}

// Runs one whole conversion into the output, or counts it through a scratch
// area when the output size is 0. Returns the count or 0 with the last error.
template <typename In, typename Out, typename Step>
int convert(Out* out, int out_size, const In* in, int in_length, Step step) {
  const In* source = in;
  const In* const source_end = in + in_length;
  int64_t total = 0;
  UErrorCode error = U_ZERO_ERROR;
  if (out_size > 0) {
    Out* target = out;
    step(&target, out + out_size, &source, source_end, &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    total = target - out;
  } else {
    Out scratch[512];
    // An overflow here only means the scratch area is full. source keeps its place and the
    // converter its pending output, so 1200 ASCII bytes count as 512 + 512 + 176. The error must
    // be cleared each round, since ICU calls do nothing when entered with a failure.
    do {
      error = U_ZERO_ERROR;
      Out* target = scratch;
      step(&target, scratch + 512, &source, source_end, &error);
      total += target - scratch;
    } while (error == U_BUFFER_OVERFLOW_ERROR);
  }
  if (U_FAILURE(error)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // Reachable only when counting: a billion UTF-16 units of three UTF-8 bytes each need 3 billion
  // bytes, more than an int holds.
  if (total > INT32_MAX) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return static_cast<int>(total);
}

}  // namespace

extern "C" int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR multi_byte, int multi_byte_length, LPWSTR wide,
                                   int wide_size) {
  const emu_cp::Converter lease(code_page);
  UConverter* c = lease.get();
  if (c == nullptr || multi_byte == nullptr || multi_byte_length == 0 || multi_byte_length < -1 || wide_size < 0 ||
      (wide == nullptr && wide_size != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int length = multi_byte_length == -1 ? static_cast<int>(strlen(multi_byte)) + 1 : multi_byte_length;
  UErrorCode status = U_ZERO_ERROR;
  // With the flag set, the stop callback installed by Converter stays, and undecodable bytes end
  // the conversion with an error. These changes need no undoing, as Converter sets callbacks and
  // fallback afresh for each holder.
  if ((flags & MB_ERR_INVALID_CHARS) == 0) {
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    ucnv_setFallback(c, true);
  }
  return convert(wide, wide_size, multi_byte, length,
                 [c](UChar** t, UChar* t_end, const char** s, const char* s_end, UErrorCode* e) {
                   // The flush argument is true because the input is whole: a character cut off at
                   // its end is treated as invalid, not held for a next call.
                   ucnv_toUnicode(c, t, t_end, s, s_end, nullptr, true, e);
                 });
}

extern "C" int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_length, LPSTR multi_byte,
                                   int multi_byte_size, LPCSTR default_char, LPBOOL used_default) {
  // Resolved first, so that CP_ACP falls under the UTF-8 rules below when the ANSI code page is
  // 65001.
  const bool utf8 = emu_cp_resolve(code_page) == CP_UTF8;
  const emu_cp::Converter lease(code_page);
  UConverter* c = lease.get();
  if (c == nullptr || wide == nullptr || wide_length == 0 || wide_length < -1 || multi_byte_size < 0 ||
      (multi_byte == nullptr && multi_byte_size != 0) ||
      (utf8 && (default_char != nullptr || used_default != nullptr))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int length = wide_length;
  if (length == -1) {
    length = 0;
    while (wide[length] != 0) ++length;
    ++length;
  }
  // WC_ERR_INVALID_CHARS takes effect for UTF-8 only; on other pages unmappable characters still
  // become the default.
  DefaultChar d{"?", 1, utf8, (flags & WC_ERR_INVALID_CHARS) != 0 && utf8, FALSE};
  if (default_char != nullptr && default_char[0] != '\0') {
    d.bytes = default_char;
    d.length = default_char[1] != '\0' ? 2 : 1;
  }
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(c, write_default, &d, nullptr, nullptr, &status);
  // ICU's fallback mappings serve as the best fit, so WC_NO_BEST_FIT_CHARS turns them off.
  ucnv_setFallback(c, !utf8 && (flags & WC_NO_BEST_FIT_CHARS) == 0);
  const int result = convert(multi_byte, multi_byte_size, wide, length,
                             [c](char** t, char* t_end, const UChar** s, const UChar* s_end, UErrorCode* e) {
                               ucnv_fromUnicode(c, t, t_end, s, s_end, nullptr, true, e);
                             });
  // The callback must not outlive its context.
  ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  // Also written after a counting call or a failed conversion, but not after the parameter error
  // above.
  if (used_default != nullptr) *used_default = d.used;
  return result;
}
