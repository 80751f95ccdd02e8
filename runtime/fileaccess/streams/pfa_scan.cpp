// Scanning a handle's text: one line at a time, or through a scan buffer
// that keeps what a scan left unread for the next one.
#include <stdarg.h>
#include <string.h>

#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_format.h"

namespace {

constexpr int32_t kScanLine = 260;

bool sound(const pfa_scan_buffer* sb) {
  return sb != nullptr && sb->data != nullptr && sb->size > 0 && sb->margin > 0 && sb->margin < sb->size;
}

// Reads a line into the data block from byte `from` on; the block holds
// one byte more than its size, so the text always ends in a NUL.
int32_t fill(pfa* h, pfa_scan_buffer* sb, int32_t from) {
  int32_t count = 0;
  const int32_t status = pfa_read_line(h, sb->size - from + 1, &count, sb->data + from);
  if (count < 0) count = 0;
  sb->held = from + count;
  sb->data[sb->held] = '\0';
  return status;
}

}  // namespace

extern "C" int32_t pfa_fscanf(pfa* h, const char* format, ...) {
  const int32_t check = pfa_transfer_check(h);
  if (check != PFA_E_NO_ERROR) return check;
  char line[kScanLine + 1];
  int32_t count = 0;
  const int32_t status = pfa_read_line(h, kScanLine + 1, &count, line);
  if (status != PFA_E_NO_ERROR && status != PFA_E_QUIT) return status;
  line[count > 0 && count <= kScanLine ? count : 0] = '\0';
  if (format == nullptr) return PFA_E_ERROR;
  va_list args;
  va_start(args, format);
  const int32_t assigned = pro_vsscanf(line, format, args);
  va_end(args);
  return assigned > 0 ? status : PFA_E_ERROR;
}

extern "C" int32_t pfa_scan_buffer_create(pfa_scan_buffer** out, int32_t size, int32_t margin) {
  if (out == nullptr) return PFA_E_INVALID_INPUT;
  *out = nullptr;
  if (size <= 0 || margin <= 0 || margin >= size || size == INT32_MAX) return PFA_E_INVALID_INPUT;
  auto* sb = static_cast<pfa_scan_buffer*>(memmgr_getmem(sizeof(pfa_scan_buffer)));
  if (sb == nullptr) return PFA_E_NO_SPACE;
  sb->data = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(size) + 1));
  if (sb->data == nullptr) {
    memmgr_freemem(sb);
    return PFA_E_NO_SPACE;
  }
  sb->size = size;
  sb->margin = margin;
  sb->position = size;
  sb->held = 0;
  sb->end = 0;
  sb->data[0] = '\0';
  *out = sb;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_scan_buffered(pfa* h, pfa_scan_buffer* sb, const char* format, ...) {
  if (pfa_transfer_check(h) != PFA_E_NO_ERROR || !sound(sb) || sb->position < 0 || format == nullptr) return -1;
  if (sb->position >= sb->size) {
    if (fill(h, sb, 0) != PFA_E_NO_ERROR) {
      sb->position = -1;
      return -1;
    }
    sb->position = 0;
  } else if (sb->held - sb->position < sb->margin && !sb->end) {
    // Little is left unread: it moves to the front and the next line
    // follows it, so a scan sees an item that runs on over a line end.
    const int32_t unread = sb->held - sb->position;
    memmove(sb->data, sb->data + sb->position, static_cast<size_t>(unread));
    sb->position = 0;
    if (fill(h, sb, unread) != PFA_E_NO_ERROR) sb->end = 1;
  }
  int32_t consumed = 0;
  va_list args;
  va_start(args, format);
  const int32_t assigned = pro_vsscanf_count(sb->data + sb->position, &consumed, format, args);
  va_end(args);
  if (assigned <= 0) {
    sb->end = 1;
    return -1;
  }
  if (consumed > 0) sb->position += consumed < sb->held - sb->position ? consumed : sb->held - sb->position;
  return assigned - 1;
}

extern "C" int32_t pfa_scan_buffer_free(pfa_scan_buffer** sb) {
  if (sb == nullptr || !sound(*sb)) return PFA_E_INVALID_INPUT;
  (*sb)->position = -1;
  memmgr_freemem((*sb)->data);
  (*sb)->data = nullptr;
  memmgr_freemem(*sb);
  *sb = nullptr;
  return PFA_E_NO_ERROR;
}
