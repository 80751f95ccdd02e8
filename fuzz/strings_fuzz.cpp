// Fuzz target of the whole-string conversions (btk_conv.h): the UTF-16 and
// UTF-8 conversions, the code-page conversions, the mode dispatchers, the
// allocating forms, the C-library forms and the general conversions with
// their "Legacy" routes by session language. The running mode is the
// process's (BTK_UNICODE_DISABLED); each input picks the session language.
//
// Input: the conversion (a byte), the session language, the substitution
// mode, the source length and the capacity of the bounded call, then the
// text: bytes for a narrow source, two bytes a unit for a 16-bit one.
//
// Checked besides memory safety, on exact buffers: a conversion that
// counts (null destination) without an error writes exactly that many
// elements and the terminator when given that room; a bounded call never
// writes past its capacity and always terminates; a capacity of 0 gives 35.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/text/pro_mbtowc.h"

namespace {

using qev_fuzz::exact;
using qev_fuzz::exact_copy;
using qev_fuzz::fail;
using qev_fuzz::Input;

// One input's choices.
struct Case {
  int32_t mode;           // substitution: 0 strict, -1 escape, -2 the run, else a byte or unit
  int32_t source_length;  // -1: up to the terminator
  int32_t capacity;       // of the bounded call
  std::string bytes;      // the narrow source
  std::u16string units;   // the 16-bit source
};

// Counts, converts with exactly the counted room, then with the case's
// capacity.
template <class D, class S, class F>
void sized(const char* name, F convert, const std::basic_string<S>& text, const Case& c) {
  std::unique_ptr<S[]> src = exact_copy(text);
  int32_t counted = -1;
  const int32_t status = convert(nullptr, 0, &counted, src.get(), c.source_length);
  if (status == BTK_CONV_OK) {
    if (counted < 0) fail(name, "negative count");
    std::unique_ptr<D[]> dst = exact<D>((size_t)counted + 1);
    int32_t length = -1;
    if (convert(dst.get(), counted + 1, &length, src.get(), c.source_length) != BTK_CONV_OK)
      fail(name, "counted room is not enough");
    if (length != counted || dst[counted] != 0) fail(name, "length differs from the count");
  }
  std::unique_ptr<D[]> dst = exact<D>((size_t)c.capacity);
  int32_t length = -1;
  const int32_t cut = convert(dst.get(), c.capacity, &length, src.get(), c.source_length);
  if (c.capacity == 0) {
    // An empty source succeeds before the capacity is looked at.
    const bool empty = c.source_length == 0 || text.empty() || text[0] == 0;
    if (!empty && cut != BTK_CONV_NO_CAPACITY) fail(name, "capacity 0 does not give 35");
    return;
  }
  if (cut == BTK_CONV_OK || cut == BTK_CONV_FULL || cut == BTK_CONV_ILLEGAL) {
    if (length < 0 || length >= c.capacity || dst[length] != 0) fail(name, "bounded output not terminated in room");
  }
}

// Allocating forms: the result (from the memory manager) is terminated at
// the length given.
template <class D, class S, class F>
void allocating(const char* name, F convert, const std::basic_string<S>& text, const Case& c) {
  std::unique_ptr<S[]> src = exact_copy(text);
  D* result = nullptr;
  int32_t length = -1;
  const int32_t status = convert(&result, &length, src.get(), c.source_length);
  if ((status == BTK_CONV_OK || status == BTK_CONV_ILLEGAL) && result != nullptr && length >= 0 && result[length] != 0)
    fail(name, "result not terminated at its length");
  memmgr_free(result);
}

// The C library's manner: elements written without the terminator.
template <class D, class S, class F>
void clib(const char* name, F convert, const std::basic_string<S>& text, const Case& c) {
  std::unique_ptr<S[]> src = exact_copy(text);
  const size_t counted = convert(nullptr, src.get(), 0);
  if (counted != (size_t)-1 && counted < (1u << 24)) {
    std::unique_ptr<D[]> dst = exact<D>(counted + 1);
    if (convert(dst.get(), src.get(), counted + 1) != counted || dst[counted] != 0)
      fail(name, "counted room gives another length");
  }
  std::unique_ptr<D[]> dst = exact<D>((size_t)c.capacity);
  const size_t written = convert(dst.get(), src.get(), (size_t)c.capacity);
  if (written != (size_t)-1 && written > (size_t)c.capacity) fail(name, "wrote past the capacity");
}

// The unbounded general forms: room for one unit a byte, four bytes a unit.
void general(const Case& c, int which) {
  std::unique_ptr<char[]> narrow = exact_copy(c.bytes);
  std::unique_ptr<char16_t[]> wide = exact_copy(c.units);
  const size_t narrow_length = strlen(narrow.get());
  size_t wide_length = 0;
  while (wide[wide_length] != 0) wide_length++;
  std::unique_ptr<char16_t[]> to_wide = exact<char16_t>(narrow_length + 1);
  std::unique_ptr<char[]> to_narrow = exact<char>(wide_length * 4 + 1);
  switch (which) {
    case 0: btk_str_to_wstr(to_wide.get(), narrow.get()); break;
    case 1: btk_wstr_to_str(to_narrow.get(), wide.get()); break;
    case 2: btk_wstr_to_str_target(to_narrow.get(), wide.get(), 1); break;
    case 3: strtows(to_wide.get(), narrow.get()); break;
    case 4: wstostr(to_narrow.get(), wide.get(), 0); break;
    case 5: wstostr(to_narrow.get(), wide.get(), 1); break;
    case 6: {
      std::unique_ptr<char16_t[]> dst = exact<char16_t>((size_t)c.capacity);
      btk_str_to_wstr_sized(dst.get(), c.capacity, narrow.get());
      break;
    }
    case 7: {
      std::unique_ptr<char[]> dst = exact<char>((size_t)c.capacity);
      btk_wstr_to_str_sized(dst.get(), c.capacity, wide.get());
      break;
    }
    case 8: {
      // Character by character, as the scanners of the runtime go.
      const char* p = narrow.get();
      const char* end = p + narrow_length;
      while (p < end) {
        char16_t unit = 0;
        const int32_t used = btk_mbtowc_by_mode(&unit, p, (int32_t)(end - p));
        if (pro_mbtowc(&unit, p, (int32_t)(end - p)) > (int32_t)(end - p)) fail("pro_mbtowc", "used past the size");
        if (used > (int32_t)(end - p)) fail("btk_mbtowc_by_mode", "used past the size");
        p += used > 0 ? used : 1;
      }
      char bytes[4];
      for (size_t i = 0; i < wide_length; i++) pro_wctomb(bytes, wide[i]);
      break;
    }
    default: {
      char16_t* dup = btk_str_dup_wide(narrow.get());
      char* back = btk_wstr_dup_utf8(wide.get());
      memmgr_free(dup);
      memmgr_free(back);
      break;
    }
  }
}

// The dispatchers with a substitution mode take it and a loss flag.
void run(const Case& c, uint8_t which) {
  int32_t loss = 0;
  const int32_t mode = c.mode;
  switch (which % 32) {
    case 0: sized<char, char16_t>("btk_utf16_to_utf8_str", btk_utf16_to_utf8_str, c.units, c); break;
    case 1: sized<char16_t, char>("btk_utf8_to_utf16_str", btk_utf8_to_utf16_str, c.bytes, c); break;
    case 2: sized<char, char16_t>("btk_conv_wcs_to_mbs", btk_conv_wcs_to_mbs, c.units, c); break;
    case 3: sized<char, char16_t>("btk_cp_wcs_to_mbs_str", btk_cp_wcs_to_mbs_str, c.units, c); break;
    case 4: sized<char16_t, char>("btk_cp_mbs_to_wcs_str", btk_cp_mbs_to_wcs_str, c.bytes, c); break;
    case 5:
      sized<char, char16_t>(
          "btk_wcs_to_native_mbs",
          [&](char* d, int32_t n, int32_t* l, const char16_t* s, int32_t sl) {
            return btk_wcs_to_native_mbs(d, n, l, s, sl, mode, &loss);
          },
          c.units, c);
      break;
    case 6: sized<char16_t, char>("btk_native_mbs_to_wcs", btk_native_mbs_to_wcs, c.bytes, c); break;
    case 7:
      sized<char16_t, char16_t>(
          "btk_wcs_to_os_wcs",
          [&](char16_t* d, int32_t n, int32_t* l, const char16_t* s, int32_t sl) {
            return btk_wcs_to_os_wcs(d, n, l, s, sl, (int16_t)mode, &loss);
          },
          c.units, c);
      break;
    case 8: sized<char16_t, char16_t>("btk_os_wcs_to_wcs", btk_os_wcs_to_wcs, c.units, c); break;
    case 9:
      sized<char, char>(
          "btk_mbs_to_native_mbs",
          [&](char* d, int32_t n, int32_t* l, const char* s, int32_t sl) {
            return btk_mbs_to_native_mbs(d, n, l, s, sl, mode, &loss);
          },
          c.bytes, c);
      break;
    case 10:
      sized<char, char>(
          "btk_mbs_to_legacy_mbs",
          [&](char* d, int32_t n, int32_t* l, const char* s, int32_t sl) {
            return btk_mbs_to_legacy_mbs(d, n, l, s, sl, mode, &loss);
          },
          c.bytes, c);
      break;
    case 11: sized<char, char>("btk_native_mbs_to_mbs", btk_native_mbs_to_mbs, c.bytes, c); break;
    case 12: sized<char, char>("btk_legacy_mbs_to_mbs", btk_legacy_mbs_to_mbs, c.bytes, c); break;
    case 13:
      sized<char16_t, char>(
          "btk_mbs_to_os_wcs",
          [&](char16_t* d, int32_t n, int32_t* l, const char* s, int32_t sl) {
            return btk_mbs_to_os_wcs(d, n, l, s, sl, (int16_t)mode, &loss);
          },
          c.bytes, c);
      break;
    case 14: sized<char, char16_t>("btk_os_wcs_to_mbs", btk_os_wcs_to_mbs, c.units, c); break;
    case 15:
      sized<char, char16_t>(
          "btk_wcs_to_legacy_mbs",
          [&](char* d, int32_t n, int32_t* l, const char16_t* s, int32_t sl) {
            return btk_wcs_to_legacy_mbs(d, n, l, s, sl, mode, &loss);
          },
          c.units, c);
      break;
    case 16: sized<char16_t, char>("btk_legacy_mbs_to_wcs", btk_legacy_mbs_to_wcs, c.bytes, c); break;
    case 17: allocating<char, char16_t>("btk_wcs_to_mbs_alloc", btk_wcs_to_mbs_alloc, c.units, c); break;
    case 18: allocating<char16_t, char>("btk_mbs_to_wcs_alloc", btk_mbs_to_wcs_alloc, c.bytes, c); break;
    case 19: allocating<char, char16_t>("btk_cp_wcs_to_mbs_alloc", btk_cp_wcs_to_mbs_alloc, c.units, c); break;
    case 20: allocating<char16_t, char>("btk_cp_mbs_to_wcs_alloc", btk_cp_mbs_to_wcs_alloc, c.bytes, c); break;
    case 21: allocating<char, char>("btk_native_mbs_to_mbs_alloc", btk_native_mbs_to_mbs_alloc, c.bytes, c); break;
    case 22: clib<char, char16_t>("btk_wcstombs_utf8", btk_wcstombs_utf8, c.units, c); break;
    case 23: clib<char16_t, char>("btk_mbstowcs_utf8", btk_mbstowcs_utf8, c.bytes, c); break;
    case 24: clib<char, char16_t>("btk_wcstombs_native", btk_wcstombs_native, c.units, c); break;
    case 25: clib<char16_t, char>("btk_mbstowcs_native", btk_mbstowcs_native, c.bytes, c); break;
    default: general(c, which / 32 % 2 * 6 + which % 32 - 26); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t which = in.byte();
  const uint8_t language = in.byte();
  const uint8_t mode = in.byte();
  const uint8_t length = in.byte();
  const uint16_t capacity = in.u16();
  const std::string text = in.rest();

  Case c;
  c.mode = mode == 0 ? 0 : mode == 1 ? -1 : mode == 2 ? -2 : mode;
  c.capacity = capacity % 1024;
  c.bytes = text;
  c.units.assign(text.size() / 2, u'\0');
  memcpy(c.units.data(), text.data(), c.units.size() * 2);
  // Mostly up to the terminator; otherwise a length that may cut a
  // character or run past the terminator.
  c.source_length = length < 128 ? -1 : (int32_t)((length - 128) * (text.size() + 2) / 127);
  lang_set_session_language(language % 21);
  run(c, which);
  return 0;
}
