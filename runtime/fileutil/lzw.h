// The compress format: the LZW writer, and the reader's state, code
// unpacking and buffers (its calls over whole pieces: uncompress.h).
#pragma once
#include <stdint.h>

#include "runtime/memory/memmgr/memmgr.h"

#ifdef __cplusplus
extern "C" {
#endif

// The three bytes that open a stream: 1F 9D, then the flags (bits 0-4 the
// largest code width, always 16 here; 0x80 block mode, with the clear code).
typedef struct Lzw_header {
  uint8_t magic[2];
  uint8_t flags;
} Lzw_header;

// One writer stream: made by the first compress_buffer, freed by
// compress_buffer_finish. The large variant fills the direct slots, the hash
// and the byte slot map; the small one its two open-addressing arrays.
typedef struct Lzw_compress_state {
  int32_t code_width;     // 9-16
  int32_t max_code;       // 2^w - 1; 65536 at width 16
  int32_t next_code;      // next free code, up to 65536 (full)
  int32_t grow;           // the next code written ends the current width
  int32_t variant;        // 1 large, 0 small
  int32_t reset;          // a ratio drop was seen: restart at the next long piece
  int32_t position16;     // codes written at width 16 in the run, modulo 8
  int32_t best_ratio;     // best input/output ratio since the dictionary started
  uint16_t group[8];      // codes waiting to be packed
  int32_t group_count;    // 0-7
  int32_t pending;        // code of the input string matched so far
  uint16_t (*slots)[32];  // 65536 rows: child of (prefix, slot of the byte); 0 none
  uint16_t* hash_codes;   // 0x20000 children, 0 = empty
  uint32_t* hash_keys;    // 0x20000 keys: prefix * 256 + byte
  uint8_t slot_of[256];   // direct slot (1-31) of each byte value, 0 none
  int32_t block_mode;     // the stream uses the clear code
  int32_t* small_keys;    // small variant: 69001 keys prefix + byte * 65536, -1 empty
  uint16_t* small_codes;  // small variant: 69001 children
} Lzw_compress_state;

// Compresses one piece of the source into *out (at least 2 * len + 256
// bytes) and gives the bytes written; the first piece's bytes start with the
// header. A first piece under 128000 bytes makes the small variant. Mode 0
// fixed byte order, 1 counted, 2 counted with block mode; others as 0.
// len of 0 or less: 0, nothing written, no state made.
int32_t compress_buffer(uint8_t** out, const uint8_t* in, Lzw_compress_state** state, int32_t len, int32_t mode);
// The same stream with the small variant's table whatever the piece sizes.
int32_t compress_buffer_small(uint8_t** out, const uint8_t* in, Lzw_compress_state** state, int32_t len);
// Writes the end of the stream (at most 16 bytes), frees the state and sets
// *state to null; the bytes written, 0 for a null state.
int32_t compress_buffer_finish(uint8_t** out, Lzw_compress_state** state);
// Makes (when *state is null) or clears the large variant's state and starts
// a dictionary, with the direct slots given from the piece's byte order in
// modes 1 and 2. 1, or 0 when memory cannot be had.
int32_t compress_init(Lzw_compress_state** state, const uint8_t* piece, int32_t len, int32_t mode);
// Byte values of the piece by falling count into order[1..256].
void compress_byte_order(const uint8_t* piece, int32_t len, uint8_t* order);
// counts[b] - counts[a]: larger counts sort first.
int32_t compress_count_compare(uint8_t a, uint8_t b, const int32_t* counts);
// A process-wide counter: kind 2 sets it to 0 and gives 1; kind 3 counts and
// gives 1 from the fiftieth such call on, else 0; other kinds give 1.
int32_t tick_count_check(int32_t kind);

// One reader stream: made by the first uncompress_buffer, freed by
// uncompress_buffer_finish.
typedef struct Lzw_uncompress_state {
  int32_t code_width;    // w, 9-16
  int32_t max_code;      // v = 2^w - 1
  int32_t code_count;    // u: codes of the run read so far, plus F - 1
  uint8_t** strings;     // the caller's 65537 pointers: string of each code
  int32_t block_mode;    // 0 or 0x80
  int32_t mode16;        // codes are read as plain 16-bit values
  int32_t next_code;     // entry made at the next code, up to 65536
  uint16_t* codes;       // 0x10000 codes unpacked by one reading
  uint16_t* lengths;     // 0x10000 string lengths
  uint8_t* work_begin;   // the work area: bytes 0-255, then the strings
  uint8_t* work_end;     // after the last string copied
  int32_t ok;            // 0 after an error, for good
  int32_t full;          // the last entry has been completed
  uint8_t carry[16];     // bytes of an incomplete group
  int32_t carry_length;  // 0-16
  int32_t flush;         // decode the carry as the last, partial group
  int32_t max_width;     // the header's largest code width, 9-16
} Lzw_uncompress_state;

// The reader's callbacks: the capacity of a buffer, and a buffer of at least
// the new size holding the old bytes (a new one for null), or null.
typedef int32_t (*uncompress_size_fn)(void* buffer, void* ctx);
typedef void* (*uncompress_grow_fn)(void* buffer, int32_t new_size, void* ctx, clump* owner);

// Unpacks the codes of the input (or of the carry, when flushing) into
// codes, widths growing up to the state's largest width; their number, or
// -1 for a clear code among codes narrower than that width in a group read
// whole.
int32_t uncompress_read_codes(const uint8_t** in, int32_t* remaining, int32_t* mode16, uint16_t* codes,
                              int32_t block_mode, Lzw_uncompress_state* state, int32_t* u, int32_t* v, uint8_t* carry,
                              int32_t* carry_length, int32_t flush);
// The system's callbacks, on memory-manager blocks; also used for the work area.
void* uncompress_grow_output(void* buffer, int32_t new_size, void* ctx, clump* owner);
int32_t uncompress_output_size(void* buffer, void* ctx);
int32_t uncompress_free_output(uint8_t** buffer);
// The process-wide free list of work areas (0x100000 bytes when new); 1.
int32_t uncompress_get_work(uint8_t** work);
int32_t uncompress_release_work(uint8_t** work);

#ifdef __cplusplus
}
#endif
