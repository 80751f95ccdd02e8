// Conversion steps over the compatibility maps: binary searches of the two
// sorted arrays, one character at a time.
#include "runtime/encoding/strings/compat_maps.h"

#include "runtime/encoding/escapes/inband_escape.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/encoding/utf/utf_rules.h"

using namespace btk_utf8;

namespace {

// Both codes are negative, which lets one int32_t carry either a character's width or a failure,
// and lets the steps test success with status >= 0.
constexpr int32_t kIllegal = BTK_UTF_ILLEGAL;
constexpr int32_t kNoRoom = BTK_UTF_NO_ROOM;

// Exact binary search: lower 0, upper count - 1, probe (lower + upper + 1) / 2.
template <typename Key, typename Field>
const btk_wc_map_entry* search(const btk_wc_map_entry* map, int32_t count, Key key, Field field) {
  // The array must be sorted ascending, as unsigned values, by the same field that the callback
  // reads. With 5 entries and the key in entry 3, the probes are 2, 4 and 3. A count of 0 makes
  // upper -1, so the loop is skipped and the map pointer is never read.
  int32_t lower = 0;
  int32_t upper = count - 1;
  while (lower <= upper) {
    const int32_t probe = (lower + upper + 1) / 2;
    const uint32_t v = field(map[probe]);
    if (v == key) return &map[probe];
    if (v < key)
      lower = probe + 1;
    else
      upper = probe - 1;
  }
  return nullptr;
}

// The native wide character of a code point, 0 when the map has none.
uint32_t wide_of(uint32_t cp) {
  // 0 doubles as "no mapping", so callers must handle U+0000 themselves; they do so by not looking
  // up values below 0x80.
  const btk_unicode_state_rec& s = btk_unicode_state;
  const btk_wc_map_entry* e =
      search(s.compat_by_code_point, s.compat_count, cp, [](const btk_wc_map_entry& m) { return m.code_point; });
  return e != nullptr ? e->wide : 0;
}

// The code point of a native wide character, 0 when the map has none.
uint32_t code_point_of(uint32_t wide) {
  const btk_unicode_state_rec& s = btk_unicode_state;
  const btk_wc_map_entry* e =
      search(s.compat_by_wide, s.compat_count, wide, [](const btk_wc_map_entry& m) { return uint32_t{m.wide}; });
  return e != nullptr ? e->code_point : 0;
}

// Reads one code point; its width in input elements, or kIllegal.
int32_t read(const char16_t* p, const char16_t* end, uint32_t* cp) {
  // A result of 0 or less from next_utf16 becomes kIllegal, so the caller's cursor never advances
  // by zero on UTF-16 input.
  const int32_t units = next_utf16(p, end, cp);
  return units > 0 ? units : kIllegal;
}

int32_t read(const char* p, const char* end, uint32_t* cp) {
  if (static_cast<unsigned char>(*p) < 0x80) {
    *cp = static_cast<unsigned char>(*p);
    return 1;
  }
  // Passes the bytes that remain, so the decoder can tell when a sequence is cut off by the end of
  // the input. Its negative results need no translation here, as to_os turns each into kIllegal.
  return btk_utf8_seq_to_ucs4(cp, p, static_cast<int32_t>(end - p));
}

// Unicode into native wide characters, or (with a null output) counted.
template <typename In>
bool to_os(btk_cmap_state* state, int64_t* count, char16_t** out, char16_t* out_end, const In** in, const In* in_end) {
  // A null out selects counting, and only then is count used, so each wrapper passes null for the
  // one it does not need. Both passes share the mapping and substitution code, which keeps the
  // count equal to what a later conversion with the same mode writes.
  bool substituted = false;
  int32_t status = 0;
  while (*in < in_end) {
    uint32_t cp = 0;
    const int32_t width = read(*in, in_end, &cp);
    if (width < 0) {
      status = kIllegal;
      break;
    }
    char16_t units[12];
    int32_t n = 1;
    const uint32_t wide = cp < 0x80 ? cp : wide_of(cp);
    // wide_of returns 0 for a missing character, so a real U+0000 needs the separate cp test to
    // pass.
    if (wide != 0 || cp == 0) {
      units[0] = static_cast<char16_t>(wide);
    } else if (state->mode == 0) {
      status = kIllegal;
      break;
    } else if (state->mode == -1) {
      char16_t utf16[2];
      // A character above U+FFFF gives two UTF-16 units, others one. The escape is built from
      // these units, and n becomes its full length, so the room test below accepts or refuses it
      // whole.
      const int32_t count16 = static_cast<int32_t>(put_utf16(utf16, cp) - utf16);
      n = btk_esc_encode_units(units, utf16, count16);
      substituted = true;
    } else {
      // Only the low 16 bits are used: mode 0x3F writes "?" for each character the map lacks.
      units[0] = static_cast<char16_t>(state->mode & 0xFFFF);
      substituted = true;
    }
    if (out != nullptr) {
      // The test is <= and not <, which keeps one element free for a terminator: with 2 elements
      // left a single unit fits, with 1 left it does not. Nothing has been stored yet at this
      // point, so neither cursor moves on failure.
      if (out_end - *out <= n) {
        status = kNoRoom;
        break;
      }
      for (int32_t i = 0; i < n; ++i) *(*out)++ = units[i];
    } else {
      *count += n;
    }
    *in += width;
    // Keeps the width of the last character, not a total: "a" followed by a mapped three-byte
    // UTF-8 character ends with 3. Empty input leaves 0, which also counts as success.
    status = width;
  }
  // A loss flag that is already nonzero keeps its value, so one flag can gather losses over
  // several calls. A counting pass raises it too.
  if (substituted && state->loss != nullptr && *state->loss == 0) *state->loss = 1;
  state->status = status;
  return status >= 0;
}

// Native wide characters into UTF-16 or UTF-8 (Out char or char16_t), or
// counted with a null output.
template <typename Out>
bool from_os(int32_t* status_out, int64_t* count, Out** out, Out* out_end, const char16_t** in,
             const char16_t* in_end) {
  int32_t status = 0;
  while (*in < in_end) {
    const uint32_t wide = **in;
    const uint32_t cp = wide < 0x80 ? wide : code_point_of(wide);
    // A code point of 0 is valid only for a wide 0; for any other it means the map has no entry.
    // Mapped values that are not Unicode scalars are refused before they reach the encoders.
    if ((cp == 0 && wide != 0) || !is_scalar(cp)) {
      status = kIllegal;
      break;
    }
    // The length depends on the output type: U+00E9 takes 2 bytes in UTF-8 but 1 unit in UTF-16.
    int32_t n;
    if constexpr (sizeof(Out) == 1)
      n = encoded_length(cp);
    else
      n = utf16_length(cp);
    if (out != nullptr) {
      // As in to_os, one element stays free, so a three-byte character needs at least 4 bytes of
      // room.
      if (out_end - *out <= n) {
        status = kNoRoom;
        break;
      }
      if constexpr (sizeof(Out) == 1)
        *out = put(*out, cp);
      else
        *out = put_utf16(*out, cp);
    } else {
      *count += n;
    }
    // Advances only after the character is written or counted, so after a failure the cursor still
    // points at the one that was not converted.
    ++*in;
    status = 1;
  }
  *status_out = status;
  return status >= 0;
}

}  // namespace

extern "C" bool btk_cmap_utf16_to_os_count(btk_cmap_state* state, int64_t* count, const char16_t** in,
                                           const char16_t* in_end) {
  return to_os<char16_t>(state, count, nullptr, nullptr, in, in_end);
}
extern "C" bool btk_cmap_utf16_to_os(btk_cmap_state* state, char16_t** out, char16_t* out_end, const char16_t** in,
                                     const char16_t* in_end) {
  return to_os<char16_t>(state, nullptr, out, out_end, in, in_end);
}
extern "C" bool btk_cmap_utf8_to_os_count(btk_cmap_state* state, int64_t* count, const char** in, const char* in_end) {
  return to_os<char>(state, count, nullptr, nullptr, in, in_end);
}
extern "C" bool btk_cmap_utf8_to_os(btk_cmap_state* state, char16_t** out, char16_t* out_end, const char** in,
                                    const char* in_end) {
  return to_os<char>(state, nullptr, out, out_end, in, in_end);
}
extern "C" bool btk_cmap_os_to_utf16_count(int32_t* status, int64_t* count, const char16_t** in,
                                           const char16_t* in_end) {
  return from_os<char16_t>(status, count, nullptr, nullptr, in, in_end);
}
extern "C" bool btk_cmap_os_to_utf16(int32_t* status, char16_t** out, char16_t* out_end, const char16_t** in,
                                     const char16_t* in_end) {
  return from_os<char16_t>(status, nullptr, out, out_end, in, in_end);
}
extern "C" bool btk_cmap_os_to_utf8_count(int32_t* status, int64_t* count, const char16_t** in,
                                          const char16_t* in_end) {
  return from_os<char>(status, count, nullptr, nullptr, in, in_end);
}
extern "C" bool btk_cmap_os_to_utf8(int32_t* status, char** out, char* out_end, const char16_t** in,
                                    const char16_t* in_end) {
  return from_os<char>(status, nullptr, out, out_end, in, in_end);
}
