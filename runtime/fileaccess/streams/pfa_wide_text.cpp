// Wide characters and lines of wide text over pfa files, in the session's
// encoding: UTF-8 in "Unicode" mode, else the session language's.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_dbg.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/session/session_file_chars.h"
#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/fileaccess/streams/pfa_wide.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_wstring.h"

namespace {

constexpr char16_t kEnd = 0xFFFF;
// Units converted at a time, and the bytes they may take as UTF-8.
constexpr int32_t kPieceUnits = 80;
constexpr int32_t kPieceBytes = 648;

// The line buffer of pfa_fgetws, grown to the largest capacity asked for.
char* g_line = nullptr;
int32_t g_line_size = 0;

bool is_open(const pfa* h) { return pfa_is_valid(h) && (h->flags & PFA_FLAG_OPEN) != 0 && h->stream != nullptr; }

int32_t pfa_reader(void* stream) { return pfa_fgetc(static_cast<pfa*>(stream)); }

int32_t pfa_writer(int32_t byte, void* stream) {
  const char b = static_cast<char>(byte);
  return pfa_write_file(static_cast<pfa*>(stream), 1, &b) == PFA_E_NO_ERROR ? byte & 0xFF : -1;
}

// The sessions whose bytes are their characters' values.
bool byte_is_character(int32_t language) {
  return language == 0 || language == 2 || language == 3 || language == 5 || language == 7 || language == 19;
}

bool high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

extern "C" char16_t fget_unicode_wc_pfa(pfa* h) { return is_open(h) ? fget_unicode_wc(pfa_reader, h) : kEnd; }

extern "C" char16_t put_unicode_wc_pfa(char16_t c, pfa* h) { return is_open(h) ? put_unicode_wc(c, pfa_writer, h) : c; }

extern "C" int32_t pfa_fgetwc(pfa* h) {
  if (!is_open(h)) return -1;
  if (btk_is_unicode_mode()) return btk_read_utf8_wc(pfa_reader, h);
  const int32_t language = lang_get_session_language();
  if (language == 1) {
    const char16_t c = fget_unicode_wc_pfa(h);
    return c == kEnd ? -1 : c;
  }
  if (byte_is_character(language)) return pfa_fgetc(h);
  return btk_read_session_wc(pfa_reader, h, 1);
}

extern "C" char16_t pfa_fputwc(char16_t c, pfa* h) {
  if (!btk_is_unicode_mode()) return put_unicode_wc_pfa(c, h);
  char bytes[8];
  const int32_t n = btk_wctomb(bytes, c);
  if (n > 0 && is_open(h)) pfa_write_file(h, n, bytes);
  return c;
}

extern "C" char16_t* pfa_fgetws(char16_t* output, int32_t capacity, pfa* h) {
  if (output == nullptr || capacity < 1) return nullptr;
  output[0] = 0;
  if (g_line_size < capacity) {
    memmgr_freemem_and_null(reinterpret_cast<void**>(&g_line));
    g_line_size = 0;
    g_line = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(capacity)));
    if (g_line == nullptr) return nullptr;
    g_line_size = capacity;
  }
  // Each byte read gives at most one unit, so reading one byte less than
  // the units left keeps the terminator inside both the line buffer and the
  // caller's capacity.
  int32_t used = 0;
  for (;;) {
    const int32_t remaining = capacity - used;
    int32_t count = 0;
    const int32_t status = pfa_read_line(h, remaining, &count, g_line);
    if (status == PFA_E_QUIT && used == 0) return nullptr;
    if (status != PFA_E_NO_ERROR && status != PFA_E_QUIT) {
      char name[PFA_NAME_SIZE] = "";
      pfa_get_full_name(h, name);
      dbg_err_crash_fmt("pfa_fgetws", "error %d reading %s", status, name);
      return nullptr;
    }
    if (count <= 0) return used == 0 ? nullptr : output;
    g_line[count] = '\0';
    if (btk_str_to_wstr(output + used, g_line) == nullptr) return nullptr;
    const int32_t added = static_cast<int32_t>(pro_wcslen(output + used));
    used += added;
    if (status == PFA_E_QUIT || (used > 0 && output[used - 1] == u'\n') || capacity - used <= 1) break;
  }
  return output;
}

extern "C" int32_t pfa_fputws(const char16_t* text, pfa* h) {
  if (text == nullptr) return 0;
  if (!btk_is_unicode_mode()) {
    for (const char16_t* p = text; *p != 0; ++p) pfa_fputwc(*p, h);
    return 0;
  }
  const int32_t length = static_cast<int32_t>(pro_wcslen(text));
  char bytes[kPieceBytes];
  for (int32_t at = 0; at < length;) {
    int32_t n = length - at < kPieceUnits ? length - at : kPieceUnits;
    // A surrogate pair stays in one piece.
    if (n == kPieceUnits && at + n < length && high_surrogate(text[at + n - 1]) && low_surrogate(text[at + n])) --n;
    int32_t written = 0;
    const int32_t status = btk_utf16_to_utf8_str(bytes, kPieceBytes, &written, text + at, n);
    if (status != 0 || written <= 0)
      dbg_err_crash_fmt("pfa_fputws", "conversion failed");
    else
      pfa_write_file(h, written, bytes);
    at += n;
  }
  return 0;
}
