// The states of one whole-string conversion through ICU converters, and the
// operations that open and close them, count a result's length, fill a
// bounded output, or write into a growing output pool.
//
// Every state begins with its ICU error (0 at the start). Opening takes the
// row's converter from the cache and installs the callbacks of the state's
// substitution mode (rows with the stateful flag keep theirs); closing
// resets the side used after an error and gives the converter back.
//
// Counting adds the elements the converted text needs to *count and
// returns true while the ICU error is not an error. Filling writes into
// [*out, out_end) and keeps one element free for the caller's terminator: a
// character that would leave the area full is cut back whole and the error
// becomes U_BUFFER_OVERFLOW_ERROR. Cursors advance over what was done.
#pragma once
#include <stdbool.h>
#include <stdint.h>
#include <unicode/ucnv.h>

#include "runtime/encoding/converters/converter_callbacks.h"
#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/encoding/converters/out_pool.h"

#ifdef __cplusplus
extern "C" {
#endif

// UTF-16 into the bytes of one row. The context's row is the euro row and
// its flag the caller's loss flag (may be null).
typedef struct btk_from_utf16_state {
  UErrorCode icu_error;
  btk_from_ucb_context context;
  int32_t mode;
  btk_encoding_id row;
  UConverter* converter;
} btk_from_utf16_state;

// The bytes of one row into UTF-16.
typedef struct btk_to_utf16_state {
  UErrorCode icu_error;
  btk_encoding_id row;
  UConverter* converter;
} btk_to_utf16_state;

// The bytes of a source row into the bytes of a target row, through UTF-16.
typedef struct btk_transcode_state {
  UErrorCode icu_error;
  btk_from_ucb_context context;
  int32_t mode;
  btk_encoding_id target_row;
  btk_encoding_id source_row;
  UConverter* target;
  UConverter* source;
} btk_transcode_state;

bool btk_from_utf16_state_open(btk_from_utf16_state* state);
void btk_from_utf16_state_close(btk_from_utf16_state* state);
bool btk_to_utf16_state_open(btk_to_utf16_state* state);
void btk_to_utf16_state_close(btk_to_utf16_state* state);
bool btk_transcode_state_open(btk_transcode_state* state);
void btk_transcode_state_close(btk_transcode_state* state);

// Counting, with flush: units into bytes, bytes into units, bytes into
// target bytes, bytes into the UTF-8 length of their units, and UTF-8 into
// the bytes of the row (an illegal UTF-8 sequence sets U_INVALID_CHAR_FOUND
// after the text before it is counted).
bool btk_from_utf16_state_count(btk_from_utf16_state* state, int64_t* count, const char16_t** in,
                                const char16_t* in_end);
bool btk_to_utf16_state_count(btk_to_utf16_state* state, int64_t* count, const char** in, const char* in_end);
bool btk_transcode_state_count(btk_transcode_state* state, int64_t* count, const char** in, const char* in_end);
bool btk_to_utf16_state_count_utf8(btk_to_utf16_state* state, int64_t* count, const char** in, const char* in_end);
bool btk_from_utf16_state_count_utf8(btk_from_utf16_state* state, int64_t* count, const char** in, const char* in_end);

// Filling a bounded output.
bool btk_from_utf16_state_fill(btk_from_utf16_state* state, char** out, char* out_end, const char16_t** in,
                               const char16_t* in_end);
bool btk_transcode_state_fill(btk_transcode_state* state, char** out, char* out_end, const char** in,
                              const char* in_end);
bool btk_from_utf16_state_fill_utf8(btk_from_utf16_state* state, char** out, char* out_end, const char** in,
                                    const char* in_end);
bool btk_to_utf16_state_fill_utf8(btk_to_utf16_state* state, char** out, char* out_end, const char** in,
                                  const char* in_end);

// Writing into a byte pool: the cursor and the end of its current chunk
// move on to the next chunk as chunks fill; a chunk that cannot be had sets
// U_MEMORY_ALLOCATION_ERROR.
bool btk_transcode_state_pool(btk_transcode_state* state, btk_out_pool* pool, char** out, char** chunk_end,
                              const char** in, const char* in_end);
bool btk_to_utf16_state_pool_utf8(btk_to_utf16_state* state, btk_out_pool* pool, char** out, char** chunk_end,
                                  const char** in, const char* in_end);

#ifdef __cplusplus
}
#endif
