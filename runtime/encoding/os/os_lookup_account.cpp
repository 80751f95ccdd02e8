// LookupAccountName and LookupAccountSid by running mode. In "Unicode"
// mode the W call fills wide buffers of the caller's sizes in units; when
// it fails for want of room it is made once more with buffers of the sizes
// it reported (and only then), and the names it gives are handed over as
// UTF-8 when they fit the caller's sizes in bytes.
#include <string.h>

#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// A UTF-8 character takes at most three bytes for each UTF-16 unit.
constexpr DWORD kBytesPerUnit = 3;

// The size needed in bytes for a wide size the W call reported, as far as
// it can be told without the name: an upper bound.
DWORD bytes_for(DWORD units) { return units <= 0xFFFFFFFFu / kBytesPerUnit ? units * kBytesPerUnit : 0xFFFFFFFFu; }

// A name into the caller's buffer with its terminator and *size set to its
// length; when it does not fit, *size becomes the size it needs and the
// result is FALSE with ERROR_INSUFFICIENT_BUFFER.
BOOL give(const char16_t* wide, LPSTR buffer, LPDWORD size) {
  char* name = btk_os_utf8_result(wide);
  if (name == nullptr) return FALSE;
  const size_t length = strlen(name);
  const bool fits = buffer != nullptr && length + 1 <= *size;
  if (fits) memcpy(buffer, name, length + 1);
  *size = static_cast<DWORD>(fits ? length : length + 1);
  memmgr_freemem(name);
  if (!fits) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return fits ? TRUE : FALSE;
}

BOOL out_of_memory() {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return FALSE;
}

}  // namespace

extern "C" BOOL btk_LookupAccountName(LPCSTR system, LPCSTR account, PSID sid, LPDWORD sid_size, LPSTR domain,
                                      LPDWORD domain_size, PSID_NAME_USE use) {
  if (btk_running_mode_is_legacy()) return LookupAccountNameA(system, account, sid, sid_size, domain, domain_size, use);
  BtkOsWideArgs args;
  char16_t* wide_system = args.add(system);
  char16_t* wide_account = args.add(account);
  if (!args.ok()) return FALSE;
  if (domain_size == nullptr)
    return LookupAccountNameW(wide_system, wide_account, sid, sid_size, nullptr, nullptr, use);
  DWORD units = domain != nullptr ? *domain_size : 0;
  BtkOsBuffer<char16_t> wide_domain(units);
  if (wide_domain.failed()) return out_of_memory();
  // A failed call sets the SID size to what it needs; the second call must
  // still be told the room the caller's SID buffer has.
  const DWORD sid_room = sid_size != nullptr ? *sid_size : 0;
  DWORD sid_reported = sid_room;
  DWORD reported = units;
  BOOL ok = LookupAccountNameW(wide_system, wide_account, sid, sid_size != nullptr ? &sid_reported : nullptr,
                               wide_domain.get(), &reported, use);
  if (!ok && GetLastError() == ERROR_INSUFFICIENT_BUFFER && reported > units) {
    units = reported;
    wide_domain.resize(units);
    if (wide_domain.failed()) return out_of_memory();
    sid_reported = sid_room;
    ok = LookupAccountNameW(wide_system, wide_account, sid, sid_size != nullptr ? &sid_reported : nullptr,
                            wide_domain.get(), &reported, use);
  }
  if (sid_size != nullptr) *sid_size = sid_reported;
  if (!ok) {
    if (GetLastError() == ERROR_INSUFFICIENT_BUFFER) *domain_size = bytes_for(reported);
    return FALSE;
  }
  return give(wide_domain.get(), domain, domain_size);
}

extern "C" BOOL btk_LookupAccountSid(LPCSTR system, PSID sid, LPSTR name, LPDWORD name_size, LPSTR domain,
                                     LPDWORD domain_size, PSID_NAME_USE use) {
  if (btk_running_mode_is_legacy()) return LookupAccountSidA(system, sid, name, name_size, domain, domain_size, use);
  BtkOsWideArgs args;
  char16_t* wide_system = args.add(system);
  if (!args.ok()) return FALSE;
  if (name_size == nullptr || domain_size == nullptr)
    return LookupAccountSidW(wide_system, sid, nullptr, name_size, nullptr, domain_size, use);
  DWORD name_units = name != nullptr ? *name_size : 0;
  DWORD domain_units = domain != nullptr ? *domain_size : 0;
  BtkOsBuffer<char16_t> wide_name(name_units);
  BtkOsBuffer<char16_t> wide_domain(domain_units);
  if (wide_name.failed() || wide_domain.failed()) return out_of_memory();
  DWORD name_reported = name_units;
  DWORD domain_reported = domain_units;
  BOOL ok =
      LookupAccountSidW(wide_system, sid, wide_name.get(), &name_reported, wide_domain.get(), &domain_reported, use);
  if (!ok && GetLastError() == ERROR_INSUFFICIENT_BUFFER &&
      (name_reported > name_units || domain_reported > domain_units)) {
    if (name_reported > name_units) wide_name.resize(name_units = name_reported);
    if (domain_reported > domain_units) wide_domain.resize(domain_units = domain_reported);
    if (wide_name.failed() || wide_domain.failed()) return out_of_memory();
    name_reported = name_units;
    domain_reported = domain_units;
    ok = LookupAccountSidW(wide_system, sid, wide_name.get(), &name_reported, wide_domain.get(), &domain_reported, use);
  }
  if (!ok) {
    if (GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
      *name_size = bytes_for(name_reported);
      *domain_size = bytes_for(domain_reported);
    }
    return FALSE;
  }
  // The name first; when it does not fit, the domain is left alone.
  return give(wide_name.get(), name, name_size) && give(wide_domain.get(), domain, domain_size);
}
