// Whole-string conversions between Unicode and the C library's native wide
// characters. Outside a UTF-8 locale the compatibility maps translate; in a
// UTF-8 locale the native wide characters are UTF-16 units, the maps are
// never built, and the text passes unchanged (checked for unpaired
// surrogates).
#include "runtime/encoding/strings/whole_string.h"
#include "runtime/encoding/strings/whole_string_members_internal.h"

using namespace btk_walk;

namespace {

// Moves whole strings between Unicode and native wide characters, with two ways through each
// conversion. Each exported function hands its arguments to sized, instantiated with one of the
// four member structs, whose fill and count take a stretch of text and return a status. Both
// methods read the global locale flag on each call: if it is set, the text is checked and handled
// as plain UTF-16, otherwise the btk_cmap functions translate it and leave their result in the
// caller's state. The flag must not change between counting a text and filling it, or the two
// could disagree.
bool identity() { return btk_unicode_state.utf8_locale != 0; }

// Only negative statuses reach utf_status as they are; a positive one is turned into 0 first, so
// it does not count as an error.
int32_t map_status(int32_t status) { return utf_status(status < 0 ? status : 0); }

// UTF-16 copied as it is, or counted with a null output; one element is kept
// free, and a pair that would fill the output is taken back whole.
int32_t pass_units(int64_t* count, char16_t** out, char16_t* out_end, const char16_t** in, const char16_t* in_end) {
  // A null out selects counting, and out_end then goes unread. *in moves only after a whole
  // character has been handled, so on an error it still points at the character that failed, with
  // everything before it already written or counted.
  while (*in < in_end) {
    uint32_t cp = 0;
    const int32_t n = btk_utf8::next_utf16(*in, in_end, &cp);
    if (n == 0) return E_INVALID_CHAR_SEQUENCE;
    if (out != nullptr) {
      // The test is <= so that one unit stays free: with two units left a single unit fits (2 >
      // 1), but a surrogate pair gives 2 <= 2 and is refused before either half is written.
      if (out_end - *out <= n) return E_BUFFER_OVERFLOW;
      for (int32_t i = 0; i < n; ++i) *(*out)++ = (*in)[i];
    } else {
      *count += n;
    }
    *in += n;
  }
  return E_OK;
}

// The state belongs to the caller, so nothing is opened or closed for it. whole() stays false,
// which lets the walk cut the text into stretches and keep plain ASCII and escape runs away from
// the maps.
struct MapMember : NoConverter {
  using State = btk_cmap_state;
};

struct Utf16ToOs : MapMember {
  using Src = char16_t;
  using Dst = char16_t;
  static constexpr Form kSrc = Form::kUnits, kDst = Form::kUnits;
  static constexpr bool kEscapes = false, kEuro = false;
  static int32_t fill(State* s, char16_t** o, char16_t* end, const char16_t** in, const char16_t* in_end) {
    // On this path the state is neither read nor written, so its status keeps the value it had.
    if (identity()) return pass_units(nullptr, o, end, in, in_end);
    btk_cmap_utf16_to_os(s, o, end, in, in_end);
    return map_status(s->status);
  }
  static int32_t count(State* s, int64_t* n, const char16_t** in, const char16_t* in_end) {
    if (identity()) return pass_units(n, nullptr, nullptr, in, in_end);
    btk_cmap_utf16_to_os_count(s, n, in, in_end);
    return map_status(s->status);
  }
};

struct OsToUtf16 : MapMember {
  using Src = char16_t;
  using Dst = char16_t;
  static constexpr Form kSrc = Form::kUnits, kDst = Form::kUnits;
  // With escapes on, the walk stops at '=' and looks for character escapes itself. That scan does
  // not ask for the locale, so it also happens where the units pass unchanged.
  static constexpr bool kEscapes = true, kEuro = false;
  static int32_t fill(State* s, char16_t** o, char16_t* end, const char16_t** in, const char16_t* in_end) {
    if (identity()) return pass_units(nullptr, o, end, in, in_end);
    btk_cmap_os_to_utf16(&s->status, o, end, in, in_end);
    return map_status(s->status);
  }
  static int32_t count(State* s, int64_t* n, const char16_t** in, const char16_t* in_end) {
    if (identity()) return pass_units(n, nullptr, nullptr, in, in_end);
    btk_cmap_os_to_utf16_count(&s->status, n, in, in_end);
    return map_status(s->status);
  }
};

struct Utf8ToOs : MapMember {
  using Src = char;
  using Dst = char16_t;
  static constexpr Form kSrc = Form::kUtf8, kDst = Form::kUnits;
  static constexpr bool kEscapes = false, kEuro = false;
  static int32_t fill(State* s, char16_t** o, char16_t* end, const char** in, const char* in_end) {
    // Utf8ToUtf16 does not look at its state argument, so null will do; its State is int32_t, and
    // s could not be passed in its place.
    if (identity()) return Utf8ToUtf16::fill(nullptr, o, end, in, in_end);
    btk_cmap_utf8_to_os(s, o, end, in, in_end);
    return map_status(s->status);
  }
  static int32_t count(State* s, int64_t* n, const char** in, const char* in_end) {
    if (identity()) return Utf8ToUtf16::count(nullptr, n, in, in_end);
    btk_cmap_utf8_to_os_count(s, n, in, in_end);
    return map_status(s->status);
  }
};

struct OsToUtf8 : MapMember {
  using Src = char16_t;
  using Dst = char;
  static constexpr Form kSrc = Form::kUnits, kDst = Form::kUtf8;
  static constexpr bool kEscapes = true, kEuro = false;
  static int32_t fill(State* s, char** o, char* end, const char16_t** in, const char16_t* in_end) {
    if (identity()) return Utf16ToUtf8::fill(nullptr, o, end, in, in_end);
    btk_cmap_os_to_utf8(&s->status, o, end, in, in_end);
    return map_status(s->status);
  }
  static int32_t count(State* s, int64_t* n, const char16_t** in, const char16_t* in_end) {
    // The count is in bytes, not units: U+20AC is one unit in the source and three bytes in UTF-8.
    if (identity()) return Utf16ToUtf8::count(nullptr, n, in, in_end);
    btk_cmap_os_to_utf8_count(&s->status, n, in, in_end);
    return map_status(s->status);
  }
};

}  // namespace

extern "C" int32_t btk_utf16_to_os_wcs_str(char16_t* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                           int32_t src_length, btk_cmap_state* state) {
  return sized<Utf16ToOs>(dst, capacity, length, src, src_length, state);
}

extern "C" int32_t btk_os_wcs_to_utf16_str(char16_t* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                           int32_t src_length, btk_cmap_state* state) {
  return sized<OsToUtf16>(dst, capacity, length, src, src_length, state);
}

extern "C" int32_t btk_utf8_to_os_wcs_str(char16_t* dst, int32_t capacity, int32_t* length, const char* src,
                                          int32_t src_length, btk_cmap_state* state) {
  return sized<Utf8ToOs>(dst, capacity, length, src, src_length, state);
}

// Here capacity and length are in bytes and src_length in 16-bit units, the reverse of
// btk_utf8_to_os_wcs_str.
extern "C" int32_t btk_os_wcs_to_utf8_str(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                          int32_t src_length, btk_cmap_state* state) {
  return sized<OsToUtf8>(dst, capacity, length, src, src_length, state);
}
