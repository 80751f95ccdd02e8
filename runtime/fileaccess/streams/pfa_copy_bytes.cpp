// pfa_copy_bytes: a counted copy between two open handles.
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/streams/pfa_coders.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

namespace {

// Copies through a stack buffer of this size and then flushes the target; a count of 0 or less
// only flushes.
constexpr int32_t kPiece = 4096;

}  // namespace

extern "C" int32_t pfa_copy_bytes(pfa* source, pfa* target, int32_t count) {
  char buffer[kPiece];
  for (int32_t left = count; left > 0;) {
    int32_t got = 0;
    const int32_t want = left < kPiece ? left : kPiece;
    // A source that ends before count bytes is an error too; pieces already written stay in the
    // target.
    if (pfa_read_file(source, want, &got, buffer) != PFA_E_NO_ERROR || got <= 0) return PFA_E_ERROR;
    if (pfa_write_file(target, got, buffer) != PFA_E_NO_ERROR) return PFA_E_ERROR;
    // Subtracts what arrived, not what was asked, so short reads just add rounds.
    left -= got;
  }
  return pfa_flush_file(target) == PFA_E_NO_ERROR ? PFA_E_NO_ERROR : PFA_E_ERROR;
}
