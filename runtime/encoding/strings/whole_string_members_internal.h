// The members of the whole-string family as walk members: their forms,
// states and engines.
#pragma once
#include "runtime/encoding/strings/compat_maps.h"
#include "runtime/encoding/converters/conv_state.h"
#include "runtime/encoding/converters/uconv_cache.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/utf/utf_rules.h"
#include "runtime/encoding/strings/whole_string_walk_internal.h"

namespace btk_walk {

// Rows whose text goes to the converter in one piece: the stateful rows,
// and the UTF-16 and UTF-32 rows, whose bytes below 0x80 are no ASCII
// characters (copying them directly would corrupt the text).
inline bool row_whole(btk_encoding_id id) {
  const btk_encoding_id row = btk_encoding_resolve(id);
  // An id that does not resolve must not index the table; it counts as a row that may be cut into
  // stretches.
  if (row < 0) return false;
  const btk_encoding_entry& e = btk_encoding_table[row];
  // UTF-8 is a Unicode form too, but its bytes below 0x80 are the ASCII characters themselves, so
  // they can be copied past the converter.
  return e.stateful || (e.unicode_form && row != BTK_ENC_UTF8);
}

// Members without a converter.
struct NoConverter {
  template <typename S>
  static bool open(S*) {
    return true;
  }
  template <typename S>
  static void close(S*) {}
  // With no converter there is nothing that can fail to open. The methods are templates so that
  // members with different state types can share them, and they leave the state alone.
  template <typename S>
  static int32_t open_status(const S*) {
    return E_OK;
  }
  template <typename S>
  static bool whole(const S*) {
    return false;
  }
};

// The int32_t state only fills the place the walk expects; none of the steps read or write it, and
// results travel through the return value.
struct Utf16ToUtf8 : NoConverter {
  using Src = char16_t;
  using Dst = char;
  using State = int32_t;
  static constexpr Form kSrc = Form::kUnits, kDst = Form::kUtf8;
  static constexpr bool kEscapes = false, kEuro = false;
  static int32_t fill(State*, char** o, char* end, const char16_t** in, const char16_t* in_end) {
    return utf_status(btk_utf16_to_utf8_bounded(o, end, in, in_end));
  }
  static int32_t count(State*, int64_t* n, const char16_t** in, const char16_t* in_end) {
    int32_t status = 0;
    // Reports through a local status, so a count leaves no trace in the caller's state.
    btk_utf16_utf8_length(&status, n, in, in_end);
    return utf_status(status);
  }
  static int32_t pool(State*, btk_out_pool* pool, char** o, char** end, const char16_t** in, const char16_t* e) {
    const int32_t r = btk_out_pool_put_utf16_as_utf8(pool, o, end, in, e);
    // -12 from the pool means that no memory was left, which has to stay apart from the text
    // errors that utf_status maps.
    return r == -12 ? E_NO_MEMORY : utf_status(r);
  }
};

struct Utf8ToUtf16 : NoConverter {
  using Src = char;
  using Dst = char16_t;
  using State = int32_t;
  static constexpr Form kSrc = Form::kUtf8, kDst = Form::kUnits;
  static constexpr bool kEscapes = false, kEuro = false;
  static int32_t fill(State*, char16_t** o, char16_t* end, const char** in, const char* in_end) {
    int32_t status = 0;
    btk_utf8_to_utf16_bounded(&status, o, end, in, in_end);
    return utf_status(status);
  }
  static int32_t count(State*, int64_t* n, const char** in, const char* in_end) {
    // The check and the count are one pass, so ill-formed UTF-8 is already reported while
    // counting, before a destination is needed.
    return utf_status(btk_utf8_check_count(n, in, in_end));
  }
  static int32_t pool(State*, btk_out_pool_units* pool, char16_t** o, char16_t** end, const char** in, const char* e) {
    const int32_t r = btk_out_pool_put_utf8_as_utf16(pool, o, end, in, e);
    return r == -12 ? E_NO_MEMORY : utf_status(r);
  }
};

// Members over one converter state.
template <typename S>
struct OneConverter {
  // Reads the error stored in the state, the same field that the fill and count steps report from,
  // so a failed open and a failed conversion give statuses of the same kind.
  static int32_t open_status(const S* s) { return btk_icu_status(s->icu_error); }
  // When this is true the walk passes the source to the engine in a single call and does not pick
  // out escape runs, character escapes or euro bytes.
  static bool whole(const S* s) { return row_whole(s->row); }
};

// The engine calls return nothing useful to the walk directly; each step reads the outcome from
// icu_error after the call. An error thus stays in the state beyond the step that met it.
struct Utf16ToEnc : OneConverter<btk_from_utf16_state> {
  using Src = char16_t;
  using Dst = char;
  using State = btk_from_utf16_state;
  static constexpr Form kSrc = Form::kUnits, kDst = Form::kBytes;
  static constexpr bool kEscapes = false, kEuro = false;
  static bool open(State* s) { return btk_from_utf16_state_open(s); }
  static void close(State* s) { btk_from_utf16_state_close(s); }
  static int32_t fill(State* s, char** o, char* end, const char16_t** in, const char16_t* in_end) {
    btk_from_utf16_state_fill(s, o, end, in, in_end);
    return btk_icu_status(s->icu_error);
  }
  static int32_t count(State* s, int64_t* n, const char16_t** in, const char16_t* in_end) {
    btk_from_utf16_state_count(s, n, in, in_end);
    return btk_icu_status(s->icu_error);
  }
};

struct EncToUtf16 : OneConverter<btk_to_utf16_state> {
  using Src = char;
  using Dst = char16_t;
  using State = btk_to_utf16_state;
  static constexpr Form kSrc = Form::kBytes, kDst = Form::kUnits;
  // Both flags change what interrupts a stretch: '=' and the two euro bytes end the pending text,
  // which goes to the converter before the walk handles the special character itself.
  static constexpr bool kEscapes = true, kEuro = true;
  static bool open(State* s) { return btk_to_utf16_state_open(s); }
  static void close(State* s) { btk_to_utf16_state_close(s); }
  static int32_t fill(State* s, char16_t** o, char16_t* end, const char** in, const char* in_end) {
    // An error left by an earlier stretch is reported again, and neither pointer moves.
    if (U_FAILURE(s->icu_error)) return btk_icu_status(s->icu_error);
    // ICU writes up to the last element but one, the terminator's place.
    char16_t* const start = *o;
    // Flush is true because each stretch is handed over as complete text: an unfinished multibyte
    // character at its end is treated as truncated input, not kept for the next call. The limit
    // end - 1 requires at least one free element on entry.
    ucnv_toUnicode(s->converter, o, end - 1, in, in_end, nullptr, true, &s->icu_error);
    // ICU can stop between the halves of a pair. With four units of room it may write three: for
    // "ab" and U+1F600 these are 'a', 'b' and 0xD83D, and the step back leaves two. Comparing with
    // start keeps the test from reading a unit that this call did not write.
    if (s->icu_error == U_BUFFER_OVERFLOW_ERROR && *o > start && btk_utf8::is_high_surrogate((*o)[-1])) --*o;
    return btk_icu_status(s->icu_error);
  }
  static int32_t count(State* s, int64_t* n, const char** in, const char* in_end) {
    btk_to_utf16_state_count(s, n, in, in_end);
    return btk_icu_status(s->icu_error);
  }
};

// Shares its state type and its open and close with Utf16ToEnc; only the engine calls differ, as
// they read UTF-8 directly.
struct Utf8ToEnc : OneConverter<btk_from_utf16_state> {
  using Src = char;
  using Dst = char;
  using State = btk_from_utf16_state;
  static constexpr Form kSrc = Form::kUtf8, kDst = Form::kBytes;
  static constexpr bool kEscapes = false, kEuro = false;
  static bool open(State* s) { return btk_from_utf16_state_open(s); }
  static void close(State* s) { btk_from_utf16_state_close(s); }
  static int32_t fill(State* s, char** o, char* end, const char** in, const char* in_end) {
    btk_from_utf16_state_fill_utf8(s, o, end, in, in_end);
    return btk_icu_status(s->icu_error);
  }
  static int32_t count(State* s, int64_t* n, const char** in, const char* in_end) {
    btk_from_utf16_state_count_utf8(s, n, in, in_end);
    return btk_icu_status(s->icu_error);
  }
};

struct EncToUtf8 : OneConverter<btk_to_utf16_state> {
  using Src = char;
  using Dst = char;
  using State = btk_to_utf16_state;
  static constexpr Form kSrc = Form::kBytes, kDst = Form::kUtf8;
  static constexpr bool kEscapes = true, kEuro = true;
  static bool open(State* s) { return btk_to_utf16_state_open(s); }
  static void close(State* s) { btk_to_utf16_state_close(s); }
  static int32_t fill(State* s, char** o, char* end, const char** in, const char* in_end) {
    btk_to_utf16_state_fill_utf8(s, o, end, in, in_end);
    return btk_icu_status(s->icu_error);
  }
  static int32_t count(State* s, int64_t* n, const char** in, const char* in_end) {
    btk_to_utf16_state_count_utf8(s, n, in, in_end);
    return btk_icu_status(s->icu_error);
  }
  // Takes end by address, unlike fill, because the pool can move on to another chunk and then both
  // the cursor and its limit change.
  static int32_t pool(State* s, btk_out_pool* pool, char** o, char** end, const char** in, const char* e) {
    btk_to_utf16_state_pool_utf8(s, pool, o, end, in, e);
    return btk_icu_status(s->icu_error);
  }
};

struct EncToEnc {
  using Src = char;
  using Dst = char;
  using State = btk_transcode_state;
  static constexpr Form kSrc = Form::kBytes, kDst = Form::kBytes;
  // The source is bytes, yet neither flag is set: '=' is ordinary ASCII here, so a character
  // escape is carried over as text and not decoded.
  static constexpr bool kEscapes = false, kEuro = false;
  static bool open(State* s) { return btk_transcode_state_open(s); }
  static void close(State* s) { btk_transcode_state_close(s); }
  static int32_t open_status(const State* s) { return btk_icu_status(s->icu_error); }
  // One such row on either side is enough. With a stateful target, for example, ASCII copied past
  // the converter would ignore the shift state that the bytes before it had set, even if the
  // source row is a simple one.
  static bool whole(const State* s) { return row_whole(s->target_row) || row_whole(s->source_row); }
  static int32_t fill(State* s, char** o, char* end, const char** in, const char* in_end) {
    btk_transcode_state_fill(s, o, end, in, in_end);
    return btk_icu_status(s->icu_error);
  }
  static int32_t count(State* s, int64_t* n, const char** in, const char* in_end) {
    btk_transcode_state_count(s, n, in, in_end);
    return btk_icu_status(s->icu_error);
  }
  static int32_t pool(State* s, btk_out_pool* pool, char** o, char** end, const char** in, const char* e) {
    btk_transcode_state_pool(s, pool, o, end, in, e);
    return btk_icu_status(s->icu_error);
  }
};

}  // namespace btk_walk
