// The transcoding decision made once per open, the pivot buffer, and the
// direction of transfer.
#include <string.h>

#include "runtime/encoding/converters/uconverter.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/baselib/btk_status.h"

namespace {

// The first bytes of a file of the enciphered-file layer.
constexpr unsigned char kEncipheredMagic[4] = {0x1D, 0x9F, 0xA5, 0xA6};

// Makes both converters; without either the stream passes bytes unchanged.
// *no_memory tells a failure for want of memory from an encoding that has
// no converter.
int32_t make_converters(pfa_stream* s, bool* no_memory) {
  const int32_t file = btk_uconv_create(&s->file_conv, pfa_normalize_encoding(s->file_encoding), kPfaConverterMode);
  const int32_t native = btk_uconv_create(&s->native_conv, pfa_enc_stream_native(), kPfaConverterMode);
  *no_memory = file == E_NO_MEMORY || native == E_NO_MEMORY;
  if (s->file_conv != nullptr && s->native_conv != nullptr) return PFA_E_NO_ERROR;
  btk_uconv_release(&s->native_conv);
  btk_uconv_release(&s->file_conv);
  return PFA_E_OUT_OF_MEMORY;
}

// The decision over count bytes of data (reading) or into at least 4 bytes
// of data (writing).
int32_t decide(pfa_stream* s, int32_t encoding, bool reading, char* data, int32_t count, int32_t* bom) {
  if (bom != nullptr) *bom = 0;
  if (s == nullptr || s->decided) return PFA_E_NO_ERROR;
  if (encoding == PFA_ENC_RAW || (encoding == PFA_ENC_UNSET && s->binary)) {
    s->file_encoding = PFA_ENC_RAW;
    s->decided = 1;
    return PFA_E_NO_ERROR;
  }
  if (reading) {
    if (data == nullptr) return PFA_E_NO_ERROR;
    if (count >= 4 && memcmp(data, kEncipheredMagic, 4) == 0) {
      s->file_encoding = PFA_ENC_UNSET;
      s->decided = 1;
      return PFA_E_NO_ERROR;
    }
    int32_t kind = 0;
    const int32_t length = btk_uconv_detect_bom(&kind, data, count < 4 ? count : 4);
    if (length > 0) {
      encoding = kind;
      s->bom_length = length;
      if (bom != nullptr) *bom = length;
    } else if (encoding == PFA_ENC_UNSET) {
      encoding = PFA_ENC_SESSION_LEGACY;
    }
  } else {
    if (encoding == PFA_ENC_UNSET) encoding = pfa_enc_default_write();
    if (encoding >= 1 && encoding <= 5) {
      if (data == nullptr) return PFA_E_NO_ERROR;
      const int32_t length = btk_uconv_write_bom(data, 4, encoding);
      s->bom_length = length;
      if (bom != nullptr) *bom = length;
    }
  }
  s->file_encoding = encoding;
  s->decided = 1;
  if (pfa_enc_same(encoding, PFA_ENC_STREAM_NATIVE) && !pfa_enc_always_transcode()) return PFA_E_NO_ERROR;
  // A read that cannot transcode stays undecided: decided without its
  // converters, the stream would hand out the file's bytes untranscoded.
  if (reading && !pfa_pivot_make(s)) {
    s->decided = 0;
    return PFA_E_OUT_OF_MEMORY;
  }
  bool no_memory = false;
  const int32_t status = make_converters(s, &no_memory);
  if (status != PFA_E_NO_ERROR) {
    pfa_pivot_free(s);
    // An encoding with no converter passes its bytes unchanged. Short of
    // memory, the stream waits to decide again instead: decided without its
    // converters, it would pass bytes untranscoded (a write puts its mark
    // out when it decides).
    if (!no_memory) return PFA_E_NO_ERROR;
    s->decided = 0;
  }
  return status;
}

}  // namespace

bool pfa_pivot_make(pfa_stream* s) {
  if (s->pivot != nullptr) return true;
  s->pivot = static_cast<char16_t*>(memmgr_getmem(kPfaPivotUnits * sizeof(char16_t)));
  s->offsets = static_cast<int32_t*>(memmgr_getmem(kPfaPivotUnits * sizeof(int32_t)));
  if (s->pivot == nullptr || s->offsets == nullptr) {
    pfa_pivot_free(s);
    return false;
  }
  s->pivot_end = s->pivot + kPfaPivotUnits;
  pfa_pivot_empty(s);
  return true;
}

void pfa_pivot_free(pfa_stream* s) {
  memmgr_freemem(s->pivot);
  memmgr_freemem(s->offsets);
  s->pivot = s->pivot_read = s->pivot_fill = s->pivot_end = nullptr;
  s->offsets = nullptr;
}

void pfa_pivot_empty(pfa_stream* s) { s->pivot_read = s->pivot_fill = s->pivot; }

int32_t pfa_transfer_check(const pfa* h) {
  if (!pfa_is_valid(h) || h->obj_type == PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  if ((h->flags & PFA_FLAG_OPEN) == 0 || h->stream == nullptr) return PFA_E_INACTIVE;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_decide_transcoding(pfa_stream* s, int32_t encoding, int32_t reading, char* data, int32_t* bom) {
  return decide(s, encoding, reading != 0, data, 4, bom);
}

extern "C" int32_t pfa_first_read(pfa* h, const char* bytes, int32_t count, int32_t* bom) {
  return decide(h->stream, h->encoding, true, const_cast<char*>(bytes), count, bom);
}

// A switch between reading and writing goes through the logical position:
// it drops the converted data read ahead, and a C stream needs a seek
// between the two anyway. After writing, the location's position is the
// logical one. The text still held and the seek (which flushes what the
// writing left in the C stream's buffer) are the last of the writing: a
// failure of either is the switch's, and the stream stays as it was.
extern "C" int32_t pfa_set_direction(pfa* h, int32_t op) {
  pfa_stream* s = h->stream;
  if (op == s->last_op) return PFA_E_NO_ERROR;
  // What the converters held back when the writing stops goes out where
  // the writing ended, before the position moves.
  const int32_t held = pfa_write_held_text(h);
  if (held != PFA_E_NO_ERROR) return held;
  const int32_t previous = s->last_op;
  s->last_op = op;
  const bool transcodes = pfa_stream_transcodes(s);
  const bool switching = (previous == PfaReadFile || previous == PfaWriteFile) && op != PfaSetFilePosition;
  const bool resync =
      transcodes ? previous != PfaSetFilePosition && (s->pivot != nullptr || previous == PfaWriteFile) : switching;
  int32_t pos = -1;
  // A stream that cannot tell its position (a pipe) is not moved.
  if (resync && pfa_get_file_position(h, &pos) == PFA_E_NO_ERROR && pos >= 0) {
    const int32_t moved = pfa_set_file_position(h, pos);
    if (moved != PFA_E_NO_ERROR) {
      s->last_op = previous;
      return moved;
    }
  }
  if (transcodes && op == PfaReadFile && s->pivot == nullptr && pfa_pivot_make(s)) {
    if (pos < 0) pfaloc_call_FLP(h, PfaGetFilePosition, &pos);
    s->pivot_pos = pos < 0 ? 0 : pos;
    s->pivot_raw = 0;
  }
  if (transcodes && op == PfaWriteFile) pfa_pivot_free(s);
  s->last_op = op;
  return PFA_E_NO_ERROR;
}
