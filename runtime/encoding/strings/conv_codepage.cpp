// The code-page routines of the conversion table: the native code page's
// bytes <-> the C library's wide characters through the code-page maps
// built at start-up, with no ICU converter. ASCII passes without a lookup
// and escape runs are copied element for element. In a UTF-8 locale they
// are the UTF-8 routines.
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/strings/cp_lookup_internal.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/strings/whole_string_members_internal.h"

using namespace btk_walk;

namespace {

bool utf8_locale() { return btk_unicode_state.utf8_locale != 0; }

// The outputs of both members over one loop: each character is coded by
// M::code into at most four elements, which a bounded area (its last
// element kept free for the terminator), a count or a pool takes.
template <class M, typename S, typename D>
struct CodePageMember : NoConverter {
  using Src = S;
  using Dst = D;
  using State = int32_t;

  template <typename Put>
  static int32_t each(const Src** in, const Src* in_end, Put put) {
    while (*in < in_end) {
      Dst items[4];
      int32_t used = 0;
      const int32_t n = M::code(*in, in_end, items, &used);
      if (n < 0) return E_INVALID_CHAR_SEQUENCE;
      const int32_t status = put(items, n);
      if (status != E_OK) return status;
      *in += used;
    }
    return E_OK;
  }
  static int32_t fill(State*, Dst** o, Dst* end, const Src** in, const Src* in_end) {
    return each(in, in_end, [&](const Dst* items, int32_t n) {
      if (end - *o <= n) return E_BUFFER_OVERFLOW;
      for (int32_t i = 0; i < n; ++i) *(*o)++ = items[i];
      return E_OK;
    });
  }
  static int32_t count(State*, int64_t* total, const Src** in, const Src* in_end) {
    return each(in, in_end, [&](const Dst*, int32_t n) {
      *total += n;
      return E_OK;
    });
  }
  // A sequence may straddle two chunks of the pool.
  template <typename Pool>
  static int32_t pool(State*, Pool* pool, Dst** o, Dst** end, const Src** in, const Src* in_end) {
    return each(in, in_end,
                [&](const Dst* items, int32_t n) { return pool_put(pool, o, end, items, n) ? E_OK : E_NO_MEMORY; });
  }
};

// Native bytes into wide characters.
struct CpToWide : CodePageMember<CpToWide, char, char16_t> {
  static constexpr Form kSrc = Form::kBytes, kDst = Form::kUnits;
  static constexpr bool kEscapes = false, kEuro = false;

  // One character: its unit (one element) and its length, or a negative
  // status.
  static int32_t code(const char* in, const char* in_end, char16_t* unit, int32_t* used) {
    const unsigned char c = static_cast<unsigned char>(*in);
    if (c < 0x80) {
      *unit = c;
      *used = 1;
      return 1;
    }
    *used = btk_cp_decode_char(in, in_end - in, unit);
    return *used < 0 ? *used : 1;
  }
};

// Wide characters into native bytes.
struct WideToCp : CodePageMember<WideToCp, char16_t, char> {
  static constexpr Form kSrc = Form::kUnits, kDst = Form::kBytes;
  static constexpr bool kEscapes = false, kEuro = false;

  // One unit: its bytes and their number, or a negative status.
  static int32_t code(const char16_t* in, const char16_t*, char bytes[4], int32_t* used) {
    *used = 1;
    const char16_t unit = *in;
    if (unit < 0x80) {
      bytes[0] = static_cast<char>(unit);
      return 1;
    }
    return btk_cp_encode_char(unit, bytes);
  }
};

}  // namespace

extern "C" int32_t btk_cp_wcs_to_mbs_str(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                         int32_t src_length) {
  if (utf8_locale()) return btk_utf16_to_utf8_str(dst, capacity, length, src, src_length);
  int32_t state = 0;
  return sized<WideToCp>(dst, capacity, length, src, src_length, &state);
}

extern "C" int32_t btk_cp_mbs_to_wcs_str(char16_t* dst, int32_t capacity, int32_t* length, const char* src,
                                         int32_t src_length) {
  if (utf8_locale()) return btk_utf8_to_utf16_str(dst, capacity, length, src, src_length);
  int32_t state = 0;
  return sized<CpToWide>(dst, capacity, length, src, src_length, &state);
}

// The same functions under the names the C-library layer knows them by.
extern "C" int32_t btk_cp_wcs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                     int32_t src_length) __attribute__((alias("btk_cp_wcs_to_mbs_str")));
extern "C" int32_t btk_cp_mbs_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src,
                                     int32_t src_length) __attribute__((alias("btk_cp_mbs_to_wcs_str")));

extern "C" int32_t btk_cp_wcs_to_mbs_alloc(char** result, int32_t* length, const char16_t* src, int32_t src_length) {
  if (utf8_locale()) return btk_wcs_to_mbs_alloc(result, length, src, src_length);
  int32_t state = 0;
  return allocating<WideToCp, btk_out_pool>(result, length, src, src_length, &state);
}

extern "C" int32_t btk_cp_mbs_to_wcs_alloc(char16_t** result, int32_t* length, const char* src, int32_t src_length) {
  if (utf8_locale()) return btk_mbs_to_wcs_alloc(result, length, src, src_length);
  int32_t state = 0;
  return allocating<CpToWide, btk_out_pool_units>(result, length, src, src_length, &state);
}
