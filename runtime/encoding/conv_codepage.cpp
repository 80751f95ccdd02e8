// The code-page routines of the conversion table: the native code page's
// bytes <-> the C library's wide characters through the code-page maps
// built at start-up, with no ICU converter. ASCII passes without a lookup
// and escape runs are copied element for element. In a UTF-8 locale they
// are the UTF-8 routines.
#include "runtime/encoding/btk_conv.h"
#include "runtime/encoding/cp_lookup.h"
#include "runtime/encoding/unicode_state.h"
#include "runtime/encoding/whole_string_members.h"

using namespace btk_walk;

namespace {

// Converts between code-page bytes and UTF-16 units one character at a time, in both directions.
// Each direction is a struct whose decode or encode handles a single character, and whose fill,
// count and pool loops differ only in where the result goes. The exported functions hand the
// struct to the sized or allocating template, or pass the whole call to the UTF-8 routines when
// the locale flag is set. The flag is read on every call, so the start-up state must be in place
// before a conversion.
bool utf8_locale() { return btk_unicode_state.utf8_locale != 0; }

// Native bytes into wide characters.
struct CpToWide : NoConverter {
  using Src = char;
  using Dst = char16_t;
  using State = int32_t;
  static constexpr Form kSrc = Form::kBytes, kDst = Form::kUnits;
  static constexpr bool kEscapes = false, kEuro = false;

  // One character: its length and unit, or a negative status.
  static int32_t decode(const char* in, const char* in_end, char16_t* unit) {
    // A plain char may be signed: byte 0x81 would then be -127 and pass the ASCII test below. At
    // least one byte must be left, since it is read without a check.
    const unsigned char c = static_cast<unsigned char>(*in);
    if (c < 0x80) {
      *unit = c;
      return 1;
    }
    // The number of bytes left goes along as the bound for a multi-byte character.
    return btk_cp_decode_char(in, in_end - in, unit);
  }
  static int32_t fill(State*, char16_t** o, char16_t* end, const char** in, const char* in_end) {
    while (*in < in_end) {
      char16_t unit = 0;
      const int32_t n = decode(*in, in_end, &unit);
      // The cursor has not moved yet, so on failure it still points at the start of the character
      // that could not be converted.
      if (n < 0) return E_INVALID_CHAR_SEQUENCE;
      // One unit stays free for the terminator: an area of 4 units takes 3 characters and refuses
      // the fourth. The test follows the decoding, so a bad character is reported even when the
      // area is already full.
      if (end - *o <= 1) return E_BUFFER_OVERFLOW;
      *(*o)++ = unit;
      *in += n;
    }
    return E_OK;
  }
  static int32_t count(State*, int64_t* total, const char** in, const char* in_end) {
    while (*in < in_end) {
      char16_t unit = 0;
      const int32_t n = decode(*in, in_end, &unit);
      if (n < 0) return E_INVALID_CHAR_SEQUENCE;
      // A character makes one unit whatever its byte length: an ASCII letter and a two-byte
      // character are 3 bytes and add 2. The terminator is not counted.
      ++*total;
      *in += n;
    }
    return E_OK;
  }
  static int32_t pool(State*, btk_out_pool_units* pool, char16_t** o, char16_t** end, const char** in,
                      const char* in_end) {
    while (*in < in_end) {
      char16_t unit = 0;
      const int32_t n = decode(*in, in_end, &unit);
      if (n < 0) return E_INVALID_CHAR_SEQUENCE;
      // No unit is held back for a terminator here, unlike in fill.
      if (!btk_out_pool_put_units(pool, o, end, &unit, 1)) return E_NO_MEMORY;
      *in += n;
    }
    return E_OK;
  }
};

// Wide characters into native bytes.
struct WideToCp : NoConverter {
  using Src = char16_t;
  using Dst = char;
  using State = int32_t;
  static constexpr Form kSrc = Form::kUnits, kDst = Form::kBytes;
  static constexpr bool kEscapes = false, kEuro = false;

  // Sees one unit by itself, so the two halves of a surrogate pair are looked up separately. The
  // callers' buffers have 4 bytes, which is the longest result they can take.
  static int32_t encode(char16_t unit, char bytes[4]) {
    if (unit < 0x80) {
      bytes[0] = static_cast<char>(unit);
      return 1;
    }
    return btk_cp_encode_char(unit, bytes);
  }
  static int32_t fill(State*, char** o, char* end, const char16_t** in, const char16_t* in_end) {
    while (*in < in_end) {
      char bytes[4];
      const int32_t n = encode(**in, bytes);
      if (n < 0) return E_INVALID_CHAR_SEQUENCE;
      // The last element stays free for the terminator.
      if (end - *o <= n) return E_BUFFER_OVERFLOW;
      // The test above covered the whole sequence, so a character is never written in part: 2
      // bytes need at least 3 elements left.
      for (int32_t i = 0; i < n; ++i) *(*o)++ = bytes[i];
      ++*in;
    }
    return E_OK;
  }
  static int32_t count(State*, int64_t* total, const char16_t** in, const char16_t* in_end) {
    while (*in < in_end) {
      char bytes[4];
      // Using the same encode as fill keeps the measured length equal to what fill writes; the
      // bytes themselves are dropped.
      const int32_t n = encode(**in, bytes);
      if (n < 0) return E_INVALID_CHAR_SEQUENCE;
      *total += n;
      ++*in;
    }
    return E_OK;
  }
  // A sequence may straddle two chunks of the pool.
  static int32_t pool(State*, btk_out_pool* pool, char** o, char** end, const char16_t** in,
                      const char16_t* in_end) {
    while (*in < in_end) {
      char bytes[4];
      const int32_t n = encode(**in, bytes);
      if (n < 0) return E_INVALID_CHAR_SEQUENCE;
      if (!btk_out_pool_put_bytes(pool, o, end, bytes, n)) return E_NO_MEMORY;
      ++*in;
    }
    return E_OK;
  }
};

}  // namespace

extern "C" int32_t btk_cp_wcs_to_mbs_str(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                         int32_t src_length) {
  if (utf8_locale()) return btk_utf16_to_utf8_str(dst, capacity, length, src, src_length);
  // Only there because the template takes a state pointer; the loops of both structs ignore it.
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
// An alias is a second symbol for the same code, not a wrapper, and its target must be defined in
// this same source file.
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
