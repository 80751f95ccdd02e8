// pfa_compress_file: a stream copied into the compress format, chunk by
// chunk, the compressor's state kept between chunks.
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "runtime/fileaccess/streams/pfa_coders.h"
#include "runtime/fileaccess/streams/pfa_coders_internal.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/fileutil/lzw.h"

namespace {

constexpr int32_t kChunk = 0x20000;
// The compressor's bound for a chunk: twice its length and 256 bytes.
constexpr int32_t kOutput = 2 * kChunk + 256;
// Counted byte order with the clear code, as the peer programs write.
constexpr int32_t kMode = 2;

}  // namespace

extern "C" int32_t pfa_compress_file(pfa* source, pfa* target) {
  if (get_run_mode() == 9998) dbg_info_msg("pfa_compress_file", "Compress a file into a new file.");
  int32_t status = pfa_coder_check(source, target, true);
  if (status != PFA_E_NO_ERROR) return status;
  auto* in = static_cast<uint8_t*>(memmgr_getmem(kChunk));
  auto* out = static_cast<uint8_t*>(memmgr_getmem(kOutput));
  Lzw_compress_state* state = nullptr;
  status = in == nullptr || out == nullptr ? PFA_E_OUT_OF_MEMORY : PFA_E_NO_ERROR;
  while (status == PFA_E_NO_ERROR) {
    int32_t got = 0;
    status = pfa_coder_read_full(source, kChunk, &got, in);
    if (status != PFA_E_NO_ERROR) break;
    const int32_t n = compress_buffer(&out, in, &state, got, kMode);
    if (n < 0) status = PFA_E_ERROR;
    if (n > 0) status = pfa_write_file(target, n, out);
  }
  if (status == PFA_E_QUIT) {
    status = PFA_E_NO_ERROR;
    const int32_t n = compress_buffer_finish(&out, &state);
    if (n < 0) status = PFA_E_ERROR;
    if (n > 0) status = pfa_write_file(target, n, out);
  } else if (out != nullptr) {
    // The state goes back whatever ended the copy; its last codes do not.
    compress_buffer_finish(&out, &state);
  }
  memmgr_freemem(in);
  memmgr_freemem(out);
  return status;
}
