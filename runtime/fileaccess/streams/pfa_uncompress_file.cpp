// pfa_uncompress_file: the compress format expanded from a stream, after
// the plain text a file may carry in front of it.
#include "runtime/fileaccess/streams/pfa_coders.h"
#include "runtime/fileaccess/streams/pfa_coders_internal.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/fileutil/lzw.h"
#include "runtime/fileutil/uncompress.h"

namespace {

constexpr int32_t kChunk = 0x20000;
constexpr int32_t kFirstOutput = 0x180000;
// The expander's string pointers: one per code and one more.
constexpr uint32_t kPointerArea = 0x80008;

// The expander's buffers; each goes back when the copy ends.
struct Expander {
  uint8_t* in = static_cast<uint8_t*>(memmgr_getmem(kChunk));
  uint8_t* out = static_cast<uint8_t*>(uncompress_grow_output(nullptr, kFirstOutput, nullptr, nullptr));
  uint8_t** ptrs = static_cast<uint8_t**>(memmgr_getmem(kPointerArea));
  uint8_t* work = nullptr;
  Lzw_uncompress_state* state = nullptr;

  bool made() const { return in != nullptr && out != nullptr && ptrs != nullptr; }
  int32_t expand(int32_t n) {
    return uncompress_buffer(in, n, &out, &state, &ptrs, &work, uncompress_output_size, uncompress_grow_output, nullptr,
                             nullptr);
  }
  int32_t finish() {
    return uncompress_buffer_finish(&out, &state, &ptrs, &work, uncompress_output_size, uncompress_grow_output,
                                    nullptr);
  }
  ~Expander() {
    if (state != nullptr) finish();
    if (work != nullptr) uncompress_release_work(&work);
    memmgr_freemem(in);
    uncompress_free_output(&out);
    memmgr_freemem(ptrs);
  }
};

// The plain text in front of the magic bytes copied through; 0 with the
// source back at the magic, 1 when the copy is over (*done_status set).
int32_t copy_header(pfa* source, pfa* target, int32_t* done_status) {
  int32_t at_end = 0;
  const int32_t answer = uncompress_thru_cookie(source, target, &at_end);
  if (answer != 0) {
    *done_status = at_end != 0 && answer == PFA_E_NOT_FOUND ? PFA_E_NO_ERROR : PFA_E_ERROR;
    return 1;
  }
  int32_t pos = 0;
  int32_t status = pfa_get_file_position(source, &pos);
  if (status == PFA_E_NO_ERROR) status = pos >= 2 ? pfa_set_file_position(source, pos - 2) : PFA_E_ERROR;
  *done_status = status;
  return status != PFA_E_NO_ERROR ? 1 : 0;
}

}  // namespace

extern "C" int32_t pfa_uncompress_file(pfa* source, pfa* target, int32_t length) {
  int32_t status = pfa_coder_check(source, target, false);
  if (status != PFA_E_NO_ERROR) return status;
  if (length == -1 && copy_header(source, target, &status) != 0) return status;
  Expander x;
  if (!x.made()) return PFA_E_OUT_OF_MEMORY;
  int32_t left = length;
  // A chunk may end inside a code and so give no bytes yet: only the end
  // of the file or of the length ends the copy.
  while (status == PFA_E_NO_ERROR && (length < 0 || left > 0)) {
    const int32_t want = length < 0 || left > kChunk ? kChunk : left;
    int32_t got = 0;
    status = pfa_coder_read_full(source, want, &got, x.in);
    if (status != PFA_E_NO_ERROR) break;
    if (length >= 0) left -= got;
    const int32_t n = x.expand(got);
    if (n < 0) status = PFA_E_ERROR;
    if (n > 0) status = pfa_write_file(target, n, x.out);
  }
  if (status == PFA_E_QUIT || (status == PFA_E_NO_ERROR && length >= 0 && left <= 0)) {
    status = PFA_E_NO_ERROR;
    const int32_t n = x.finish();
    if (n < 0) status = PFA_E_ERROR;
    if (n > 0) status = pfa_write_file(target, n, x.out);
  }
  return status;
}
