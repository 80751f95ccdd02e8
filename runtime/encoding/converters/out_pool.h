// The growing output of the allocating conversions: a first chunk of 512
// elements inside the record (on the caller's stack) and up to fifteen heap
// chunks, each twice the size of the one before, so one pool holds at most
// 512 * (2^16 - 1) elements. A character may straddle two chunks; the
// reader joins the chunks in order.
#pragma once
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { BTK_POOL_FIRST = 512, BTK_POOL_CHUNKS = 16 };

typedef struct btk_out_pool {
  char first[BTK_POOL_FIRST];
  char* chunks[BTK_POOL_CHUNKS];
  int32_t current;     // index of the chunk being written
  int32_t last;        // index of the last chunk allocated
  int64_t chunk_size;  // elements of the current chunk
} btk_out_pool;

typedef struct btk_out_pool_units {
  char16_t first[BTK_POOL_FIRST];
  char16_t* chunks[BTK_POOL_CHUNKS];
  int32_t current;
  int32_t last;
  int64_t chunk_size;
} btk_out_pool_units;

// An empty pool writing into its first chunk.
void btk_out_pool_init(btk_out_pool* pool);
void btk_out_pool_init_units(btk_out_pool_units* pool);

// Moves to the next chunk, twice the size, reusing one that an earlier pass
// allocated. Null when memory runs out or the sixteen chunks are used up;
// the pool never writes past its chunk list.
char* btk_out_pool_next(btk_out_pool* pool);
char16_t* btk_out_pool_next_units(btk_out_pool_units* pool);

// Elements written so far, the cursor being in the current chunk.
int64_t btk_out_pool_length(const btk_out_pool* pool, const char* cursor);
int64_t btk_out_pool_length_units(const btk_out_pool_units* pool, const char16_t* cursor);

// Frees every heap chunk except the current one, which the caller has made
// the result or freed.
void btk_out_pool_release(btk_out_pool* pool);
void btk_out_pool_release_units(btk_out_pool_units* pool);

// Writers. The cursor and the end of the current chunk advance into new
// chunks as needed. The two UTF writers return the byte length of the last
// character of two or more bytes (1 when there was none), -42 at an unpaired
// surrogate or an illegal sequence (the input cursor on it) and -12 when a
// chunk cannot be had.
int32_t btk_out_pool_put_utf16_as_utf8(btk_out_pool* pool, char** out, char** chunk_end, const char16_t** in,
                                       const char16_t* in_end);
int32_t btk_out_pool_put_utf8_as_utf16(btk_out_pool_units* pool, char16_t** out, char16_t** chunk_end, const char** in,
                                       const char* in_end);
// Decodes the body of a character escape in byte text (the cursor on the
// last '%' of "=%%%") into UTF-8, leaving the cursor on the first character
// that does not continue a triple. An invalid surrogate sequence sets *error
// to U_INVALID_CHAR_FOUND, a chunk that cannot be had to
// U_MEMORY_ALLOCATION_ERROR; true while *error is not an error.
bool btk_out_pool_put_escape_utf8(btk_out_pool* pool, char** out, char** chunk_end, const char** escape,
                                  const char* escape_end, int32_t* error);

// Single elements and short byte sequences, split across chunks as needed;
// false when a chunk cannot be had.
bool btk_out_pool_put_bytes(btk_out_pool* pool, char** out, char** chunk_end, const char* bytes, int64_t count);
bool btk_out_pool_put_units(btk_out_pool_units* pool, char16_t** out, char16_t** chunk_end, const char16_t* units,
                            int64_t count);

#ifdef __cplusplus
}
#endif
