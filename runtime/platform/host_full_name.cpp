// The fully qualified name of the local host, "short name.domain", cut to
// the caller's buffer.
#include <string.h>

#include "runtime/platform/baselib_host.h"

namespace {

// Appends at most limit bytes of text after the used bytes of buffer and
// terminates it; returns the new count of used bytes.
size_t append_cut(char* buffer, size_t used, const char* text, size_t limit) {
  const size_t length = text != nullptr ? strnlen(text, limit) : 0;
  memcpy(buffer + used, text, length);
  buffer[used + length] = '\0';
  return used + length;
}

}  // namespace

extern "C" int32_t btk_get_full_host_name(char* buffer, int32_t n) {
  // The buffer must hold at least the dot and the terminator.
  if (buffer == nullptr || n < 2) return 0;
  const size_t size = static_cast<size_t>(n);
  btkString short_name;
  if (!btk_get_short_host_name(&short_name)) return 0;
  size_t used = append_cut(buffer, 0, short_name.Text(), size - 2);
  used = append_cut(buffer, used, ".", 1);
  btkString domain;
  if (!btk_get_dns_domain(&domain)) return 0;
  append_cut(buffer, used, domain.Text(), size - used - 1);
  return 1;
}
