// Journal entry of a host function and the reachability checks of the
// module's pointers.
#include "emu/host/host_calls_internal.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/uio.h>
#include <unistd.h>

#include "emu/win32/core/utf.h"

namespace zozhost {

Arg arg_i(int32_t v) {
  Arg a{'i'};
  a.i = v;
  return a;
}

Arg arg_d(double v) {
  Arg a{'d'};
  a.d = v;
  return a;
}

Arg arg_p(const void* v) {
  Arg a{'p'};
  a.p = v;
  return a;
}

Arg arg_t(const char* text) {
  Arg a{'t'};
  a.p = text;
  a.text = text != nullptr ? text : "(null)";
  return a;
}

Arg arg_w(const char16_t* text) {
  Arg a{'w'};
  a.p = text;
  a.text = utf8_of(text);
  return a;
}

int32_t enter(Host& host, const char* entry, int32_t app_id, std::vector<Arg> args) {
  host.record({entry, app_id, std::move(args)});
  return host.answer(entry, 0);
}

bool wide_text(const char16_t* w, std::string* out) {
  if (w == nullptr) return false;
  char* s = emu_utf16_to_utf8_dup(w);
  if (s == nullptr) return false;
  *out = s;
  free(s);
  return true;
}

bool field_text(const char16_t (&field)[32], std::string* out) {
  size_t units = 0;
  while (units < 32 && field[units] != 0) ++units;
  if (units == 32) return false;
  char buf[128];  // 31 units take at most 93 bytes
  size_t bytes = emu_utf16_to_utf8(field, units, buf, sizeof buf);
  if (bytes > sizeof buf) return false;
  out->assign(buf, bytes);
  return true;
}

void put_field(char16_t (&field)[32], const std::string& name) {
  size_t units = emu_utf8_to_utf16(name.data(), name.size(), field, 31);
  field[units <= 31 ? units : 0] = 0;
}

namespace {

const uintptr_t kPage = 4096;

// One byte at `at` through the kernel, which reports an unmapped address as
// EFAULT instead of a fault. Where the call is not allowed, nothing can be
// told, and the pointer is taken as good.
bool probe(uintptr_t at, bool write) {
  unsigned char byte = 0;
  struct iovec local = {&byte, 1};
  struct iovec remote = {reinterpret_cast<void*>(at), 1};
  ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  if (got < 0) return errno != EFAULT;
  if (got != 1) return false;
  if (!write) return true;
  // Writing the byte back unchanged shows that the page takes writes.
  ssize_t put = process_vm_writev(getpid(), &local, 1, &remote, 1, 0);
  if (put < 0) return errno != EFAULT;
  return put == 1;
}

bool reachable(const void* p, size_t n, bool write) {
  if (p == nullptr) return false;
  uintptr_t first = reinterpret_cast<uintptr_t>(p);
  if (n == 0) return true;
  uintptr_t last = first + (n - 1);
  if (last < first) return false;
  // Mapping goes by pages: one byte of each page the range touches.
  for (uintptr_t at = first; at <= last;) {
    if (!probe(at, write)) return false;
    uintptr_t next = (at & ~(kPage - 1)) + kPage;
    if (next <= at) break;
    at = next;
  }
  return probe(last, write);
}

}  // namespace

bool can_read(const void* p, size_t n) { return reachable(p, n, false); }
bool can_write(void* p, size_t n) { return reachable(p, n, true); }

}  // namespace zozhost
