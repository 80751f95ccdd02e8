// The passwd and group databases through getpwnam_r and its kin, with a
// record buffer that grows until the entry fits.
#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include "emu/win32/security/account_internal.h"
#include "emu/win32/core/lasterror.h"

namespace {

constexpr size_t kMaxRecord = 1u << 20;  // beyond this a record is not worth chasing

// Runs one reentrant lookup; found(entry) takes what it needs from the
// entry before the record buffer goes.
template <typename Entry, typename Lookup, typename Take>
DWORD ask(Lookup lookup, Take take) {
  const auto hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  size_t capacity = hint > 0 ? static_cast<size_t>(hint) : 1024;
  for (;;) {
    char* record = static_cast<char*>(malloc(capacity));
    if (record == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    Entry entry;
    Entry* found = nullptr;
    const int rc = lookup(&entry, record, capacity, &found);
    if (rc == ERANGE && capacity < kMaxRecord) {
      free(record);
      capacity *= 2;
      continue;
    }
    DWORD error = ERROR_SUCCESS;
    if (rc != 0 && rc != ENOENT && rc != ESRCH)
      error = emu_win32_error_from_errno(rc);
    else if (found == nullptr)
      error = ERROR_NONE_MAPPED;
    else
      take(*found);
    free(record);
    return error;
  }
}

}  // namespace

namespace emu_account {

DWORD user_by_name(const std::string& name, uint32_t* id, std::string* found) {
  return ask<passwd>([&](passwd* e, char* b, size_t n, passwd** r) { return getpwnam_r(name.c_str(), e, b, n, r); },
                     [&](const passwd& e) {
                       *id = e.pw_uid;
                       found->assign(e.pw_name);
                     });
}

DWORD group_by_name(const std::string& name, uint32_t* id, std::string* found) {
  return ask<group>([&](group* e, char* b, size_t n, group** r) { return getgrnam_r(name.c_str(), e, b, n, r); },
                    [&](const group& e) {
                      *id = e.gr_gid;
                      found->assign(e.gr_name);
                    });
}

DWORD user_by_id(uint32_t id, std::string* found) {
  return ask<passwd>([&](passwd* e, char* b, size_t n, passwd** r) { return getpwuid_r(id, e, b, n, r); },
                     [&](const passwd& e) { found->assign(e.pw_name); });
}

DWORD group_by_id(uint32_t id, std::string* found) {
  return ask<group>([&](group* e, char* b, size_t n, group** r) { return getgrgid_r(id, e, b, n, r); },
                    [&](const group& e) { found->assign(e.gr_name); });
}

}  // namespace emu_account
