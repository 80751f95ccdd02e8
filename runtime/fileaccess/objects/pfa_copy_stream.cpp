// Copying an open stream to another in chunks of the source's size, kept
// between 4 KiB and 4 MiB; the source is closed afterwards.
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

constexpr int32_t kSmallest = 4096;
constexpr int32_t kLargest = 0x400000;
constexpr int32_t kUnknownSize = 0x20000;

}  // namespace

extern "C" int32_t pfa_copy_stream(pfa* source, pfa* target, pfa_copy_filter_fn filter) {
  int32_t chunk = 0;
  if (pfa_get_file_size(source, &chunk) != PFA_E_NO_ERROR) chunk = kUnknownSize;
  if (chunk < kSmallest) chunk = kSmallest;
  if (chunk > kLargest) chunk = kLargest;
  char small[kSmallest];
  char* buffer = small;
  if (chunk > kSmallest) {
    buffer = nullptr;
    // Less memory is better than none: halve the chunk until it fits.
    while (buffer == nullptr && chunk > kSmallest) {
      buffer = static_cast<char*>(memmgr_getmem_static(static_cast<uint32_t>(chunk)));
      if (buffer == nullptr) chunk /= 2;
    }
    if (buffer == nullptr) {
      buffer = small;
      chunk = kSmallest;
    }
  }
  int32_t status;
  int32_t count = 0;
  for (;;) {
    count = 0;
    status = pfa_read_file_low(source, chunk, &count, buffer, 0);
    if (status != PFA_E_NO_ERROR) break;
    if (filter != nullptr) filter(buffer, &count);
    status = pfa_write_file(target, count, buffer);
    if (status != PFA_E_NO_ERROR) break;
  }
  // The end of data may come with the last bytes read.
  if (status == PFA_E_QUIT) status = count > 0 ? pfa_write_file(target, count, buffer) : PFA_E_NO_ERROR;
  if (buffer != small) memmgr_freemem(buffer);
  pfa_close(source);
  return status;
}

extern "C" int32_t pfa_copy_open_streams(pfa* source, pfa* target) {
  if (!pfa_is_valid(source) || !pfa_is_valid(target) || source->obj_type == PFA_OBJ_DIR ||
      target->obj_type == PFA_OBJ_DIR || (source->flags & PFA_FLAG_OPEN) == 0 || (target->flags & PFA_FLAG_OPEN) == 0)
    return PFA_E_NOT_VALID;
  return pfa_copy_stream(source, target, nullptr);
}

extern "C" int32_t pfa_truncate_file(pfa* h, int32_t length) {
  if (!pfa_is_valid(h) || (h->flags & PFA_FLAG_OPEN) == 0) return PFA_E_ERROR;
  return pfaloc_call_FLP(h, PfaTruncateFile, &length);
}
