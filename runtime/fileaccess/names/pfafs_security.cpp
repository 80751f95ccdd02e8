// The Windows location's security: a file's descriptor, the access check
// under the caller's own token, and the owner and group names with their
// setter.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/security/security.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/names/pfafs_props.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// Moves security descriptors between files and callers. Reading allocates a block from the memory
// manager, which the access check and the owner lookup hold in a Descriptor so that it is freed on
// return. The access check weighs the block against the calling thread's token; the owner lookup
// turns the SIDs inside it into account names. Changing the owner goes the other way, from names
// to SIDs to a descriptor built on the stack. Windows failures are explained through the thread's
// last error, so nothing may disturb it before it is read.
constexpr DWORD kOwnerGroup = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION;
// AccessCheck refuses a descriptor that lacks its owner or group, so they are read along with the
// DACL.
constexpr DWORD kOwnerGroupDacl = kOwnerGroup | DACL_SECURITY_INFORMATION;
constexpr DWORD kAccountChars = 32;
constexpr DWORD kSidBytes = 260;
constexpr DWORD kUsualDescriptorBytes = 512;

bool widen(const char* name, char16_t* wide) {
  return strlen(name) < PFA_NAME_SIZE && btk_str_to_wstr(wide, name) != nullptr;
}

// Prints the step's message with the Windows error under the name; 1.
int32_t failed(const char* function, const char* format) {
  dbg_info_msg(function, format, static_cast<int32_t>(GetLastError()));
  return PFA_E_ERROR;
}

// Frees the descriptor when the scope ends.
struct Descriptor {
  // Null until the read succeeds, since the read can return before it writes here and the
  // destructor frees whatever is not null.
  void* block = nullptr;
  ~Descriptor() {
    if (block != nullptr) memmgr_freemem(block);
  }
};

}  // namespace

extern "C" int32_t pfafs_get_file_security_w(const char* name, int32_t information, void** descriptor) {
  char16_t wide[PFA_NAME_SIZE + 8];
  if (!widen(name, wide)) return FALSE;
  // A block that holds the usual descriptor, so that the file is asked
  // once; a larger one is asked for again with the size it needs.
  DWORD needed = kUsualDescriptorBytes;
  // A descriptor of 700 bytes fails at 512 with needed set to 700, and the second round asks with
  // 700. If it has grown again by then, the call gives up.
  for (int attempt = 0; attempt < 2; ++attempt) {
    *descriptor = memmgr_getmem(needed);
    if (*descriptor == nullptr) return FALSE;
    const DWORD size = needed;
    if (GetFileSecurityW(wide, static_cast<DWORD>(information), *descriptor, size, &needed)) return TRUE;
    // Saved across the free, which may change the last error; the access check decides on this
    // value.
    const DWORD error = GetLastError();
    memmgr_freemem(*descriptor);
    *descriptor = nullptr;
    SetLastError(error);
    if (error != ERROR_INSUFFICIENT_BUFFER || needed <= size) return FALSE;
  }
  return FALSE;
}

extern "C" int32_t pfafs_set_file_security_w(const char* name, int32_t information, void* descriptor) {
  char16_t wide[PFA_NAME_SIZE + 8];
  if (!widen(name, wide)) return FALSE;
  return SetFileSecurityW(wide, static_cast<DWORD>(information), descriptor);
}

extern "C" int32_t pfafs_access_check(const char* name, int32_t desired) {
  Descriptor descriptor;
  if (!pfafs_get_file_security_w(name, kOwnerGroupDacl, &descriptor.block)) {
    const DWORD error = GetLastError();
    // A file system without security lets everyone in.
    return error == ERROR_NOT_SUPPORTED || error == ERROR_NO_SECURITY_ON_OBJECT ? 1 : 0;
  }
  // AccessCheck takes an impersonation token only, so the thread first takes on a copy of its
  // process's own.
  if (!ImpersonateSelf(SecurityImpersonation)) return 0;
  HANDLE token = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_ALL_ACCESS_MASK, FALSE, &token)) {
    // Every way out from here on must revert, or the thread would go on impersonating.
    RevertToSelf();
    return 0;
  }
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  BYTE privileges[20] = {};
  DWORD privileges_length = sizeof privileges;
  DWORD granted = 0;
  BOOL status = FALSE;
  // The return value says whether the check ran, status whether access was granted; both are
  // needed.
  const BOOL checked = AccessCheck(descriptor.block, token, static_cast<DWORD>(desired), &mapping, privileges,
                                   &privileges_length, &granted, &status);
  RevertToSelf();
  CloseHandle(token);
  return checked && status ? 1 : 0;
}

extern "C" int32_t pfa_get_owners(pfa* h, void* owner, void* group, void* second_owner) {
  char name[PFA_NAME_SIZE + 8];
  if (pfafs_os_name(h, name) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  Descriptor descriptor;
  if (!pfafs_get_file_security_w(name, kOwnerGroup, &descriptor.block))
    return failed("pfa_get_owners", "GetFileSecurity failed: %d");
  char domain[kAccountChars];
  SID_NAME_USE use;
  if (group != nullptr) {
    // Points into the descriptor's block, which must therefore outlive the lookup.
    PSID sid = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorGroup(descriptor.block, &sid, &defaulted))
      return failed("pfa_get_owners", "GetSecurityDescriptorGroup failed: %d");
    DWORD size = kAccountChars, domain_size = kAccountChars;
    if (!btk_LookupAccountSid(nullptr, sid, static_cast<char*>(group), &size, domain, &domain_size, &use))
      return failed("pfa_get_owners", "LookupAccountSid for group failed: %d");
  }
  if (owner == nullptr && second_owner == nullptr) return PFA_E_NO_ERROR;
  PSID sid = nullptr;
  BOOL defaulted = FALSE;
  if (!GetSecurityDescriptorOwner(descriptor.block, &sid, &defaulted))
    return failed("pfa_get_owners", "GetSecurityDescriptorOwner failed: %d");
  // Looked up once for both outputs, which stay untouched if the lookup fails.
  char account[kAccountChars];
  DWORD size = kAccountChars, domain_size = kAccountChars;
  if (!btk_LookupAccountSid(nullptr, sid, account, &size, domain, &domain_size, &use))
    return failed("pfa_get_owners", "LookupAccountSid for owner failed: %d");
  if (owner != nullptr) strcpy(static_cast<char*>(owner), account);
  if (second_owner != nullptr) strcpy(static_cast<char*>(second_owner), account);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_chown(pfa* h, void* owner, void* group) {
  char name[PFA_NAME_SIZE + 8];
  if (pfafs_os_name(h, name) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  // Holds only pointers to the two SID buffers, so those must live until the file is set.
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION))
    return failed("pfa_chown", "InitializeSecurityDescriptor failed: %d");
  BYTE owner_sid[kSidBytes], group_sid[kSidBytes];
  char domain[kAccountChars];
  SID_NAME_USE use;
  DWORD sid_size = kSidBytes, domain_size = kAccountChars;
  if (owner == nullptr || !btk_LookupAccountName(nullptr, static_cast<const char*>(owner), owner_sid, &sid_size, domain,
                                                 &domain_size, &use))
    return failed("pfa_chown", "LookupAccountName failed: %d");
  // The first lookup overwrote both sizes with the lengths it used, so they are set back to the
  // buffers' capacity.
  sid_size = kSidBytes;
  domain_size = kAccountChars;
  if (group == nullptr || !btk_LookupAccountName(nullptr, static_cast<const char*>(group), group_sid, &sid_size, domain,
                                                 &domain_size, &use))
    return failed("pfa_chown", "LookupAccountName failed: %d");
  // Both names are resolved by now, so an unknown group fails before the owner is changed.
  if (!SetSecurityDescriptorOwner(&descriptor, owner_sid, FALSE))
    return failed("pfa_chown", "SetSecurityDescriptorOwner failed: %d");
  if (!SetSecurityDescriptorGroup(&descriptor, group_sid, FALSE))
    return failed("pfa_chown", "SetSecurityDescriptorGroup failed: %d");
  // The flags name owner and group alone, which leaves the file's DACL as it is.
  if (!pfafs_set_file_security_w(name, kOwnerGroup, &descriptor))
    return failed("pfa_chown", "SetFileSecurity failed: %d");
  return PFA_E_NO_ERROR;
}
