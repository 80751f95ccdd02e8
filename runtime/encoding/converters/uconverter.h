// The streaming converter between one encoding row and UTF-16: a
// reference-counted object that converts in both directions across any
// number of calls. It keeps escape runs (0x01, up to 16 characters in
// 0x20-0x9F, 0x02) whole even when they are split between calls, decodes the
// character escapes "=%%%"..."%=", reads the euro byte of a row (and 0xA4 in
// single-byte rows) as U+20AC, applies the Japanese mapping fix-ups of the
// GB2312 and EUC-JP rows, and replaces what it cannot convert according to
// its substitution mode (0 strict, -1 escape, -2 the run 01 6F 02, other
// values a byte). Its substitutions are silent.
//
// Steps return 0, 33 (no ICU converter), 35 (a null object), 68 (the output
// is full: call again with more room; the object keeps what it needs), or a
// mapped ICU error such as 368. Cursors advance over what was converted;
// bytes that begin a run or an escape still open at the end of the input
// are held inside the object until more input (or flush) decides them.
#pragma once
#include <stdbool.h>
#include <stdint.h>
#include <unicode/ucnv.h>

#include "runtime/encoding/converters/converter_callbacks.h"
#include "runtime/encoding/tables/encoding_table.h"

#ifdef __cplusplus
#include "runtime/platform/baselib/btk_object.h"

// One direction's state across calls: input held back (a run or an escape
// not yet decided, and what followed it), output queued (the elements of a
// run or escape not yet written), and whether ICU holds output it could not
// write.
template <typename In, int32_t HeldN, typename Out, int32_t QueuedN>
struct btk_uconv_side {
  In held[HeldN] = {};
  int32_t held_read = 0;
  int32_t held_write = 0;
  Out queued[QueuedN] = {};
  int32_t queued_read = 0;
  int32_t queued_write = 0;
  bool overflow = false;

  void clear() {
    held_read = held_write = 0;
    queued_read = queued_write = 0;
    overflow = false;
  }
  int32_t held_count() const { return held_write > held_read ? held_write - held_read : 0; }
};

class btkUConverter : public btkObject {
 public:
  enum {
    kHeldBytes = 84,
    kQueuedUnits = 28,
    kHeldUnits = 20,
    kQueuedBytes = 20,
  };

  btkUConverter(btk_encoding_id id, int32_t mode);
  ~btkUConverter() override;
  // A new object of the same row and mode, or null.
  btkObject* clone() override;

  UConverter* converter = nullptr;
  btk_encoding_id row = -1;
  uint8_t multibyte = 0;
  int32_t mode = 0;
  uint8_t euro_byte = 0;
  uint8_t second_euro_byte = 0;
  // The ASCII bytes (units) that the table maps to themselves, bit c of
  // word c / 64, found once at open: only these skip ICU, so that no
  // result depends on where the input was cut.
  uint64_t to_plain[2] = {};
  uint64_t from_plain[2] = {};

  // Bytes to UTF-16, and UTF-16 to bytes.
  btk_uconv_side<char, kHeldBytes, char16_t, kQueuedUnits> to;
  btk_to_ucb_context* to_context = nullptr;
  btk_uconv_side<char16_t, kHeldUnits, char, kQueuedBytes> from;
  btk_from_ucb_context* from_context = nullptr;
};
#else
typedef struct btkUConverter btkUConverter;
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A new object (reference count 0: one release frees it) in *out; 35 for a
// null out, 112 when memory runs out, 371 when no ICU converter can be had
// for the encoding; *out is null on failure.
int32_t btk_uconv_create(btkUConverter** out, btk_encoding_id id, int32_t mode);
// Forgets everything held in both directions; null is ignored.
void btk_uconv_reset(btkUConverter* object);

int32_t btk_uconv_to_utf16(btkUConverter* object, char16_t** units, char16_t* units_end, const char** bytes,
                           const char* bytes_end, bool flush);
// With offsets: for each unit written, the offset from this call's first
// input byte of the byte it came from; -1 for units from bytes of an earlier
// call. A null offsets cursor is btk_uconv_to_utf16.
int32_t btk_uconv_to_utf16_offsets(btkUConverter* object, char16_t** units, char16_t* units_end, const char** bytes,
                                   const char* bytes_end, int32_t** offsets, bool flush);
int32_t btk_uconv_from_utf16(btkUConverter* object, char** bytes, char* bytes_end, const char16_t** units,
                             const char16_t* units_end, bool flush);

// Bytes of the source object's encoding into bytes of the target's, through
// a UTF-16 pivot (null: a local one of 512 units; the cursors then need not
// be given). A null source end means a zero-terminated source. With reset
// both objects start afresh; with flush and terminate a zero byte follows
// the output without moving the cursor (68 when there is no room for it).
int32_t btk_uconv_transcode(btkUConverter* target, char** bytes, char* bytes_end, btkUConverter* source,
                            const char** src, const char* src_end, char16_t* pivot_begin, char16_t** pivot_read,
                            char16_t** pivot_write, char16_t* pivot_end, bool reset, bool flush, bool terminate);

// Bytes (units) held inside the object, or else inside its ICU converter;
// 0 for null.
int32_t btk_uconv_to_utf16_pending(btkUConverter* object);
int32_t btk_uconv_from_utf16_pending(btkUConverter* object);

// Drops one reference and clears the caller's pointer; null is ignored.
void btk_uconv_release(btkUConverter** object);

#ifdef __cplusplus
}
#endif
