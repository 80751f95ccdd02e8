// Absolute security descriptors and a registry key's security.
#include <string.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/security/security.h"

// Prepares the absolute descriptor record in the caller's memory, sets its access list, and checks
// a record offered for a registry key. InitializeSecurityDescriptor has to come first, because the
// other two functions recognise a prepared record by the revision it writes.
static_assert(sizeof(SECURITY_DESCRIPTOR) == SECURITY_DESCRIPTOR_MIN_LENGTH, "the record is 40 bytes");

extern "C" BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
  if (descriptor == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_UNKNOWN_REVISION);
    return FALSE;
  }
  SECURITY_DESCRIPTOR* record = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
  // Clearing the whole record also drops SE_SELF_RELATIVE, which would make the setters refuse it.
  memset(record, 0, sizeof *record);
  record->Revision = SECURITY_DESCRIPTOR_REVISION;
  return TRUE;
}

extern "C" BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL acl, BOOL defaulted) {
  SECURITY_DESCRIPTOR* record = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
  if (record == nullptr || record->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(record == nullptr ? ERROR_INVALID_PARAMETER : ERROR_UNKNOWN_REVISION);
    return FALSE;
  }
  if ((record->Control & SE_SELF_RELATIVE) != 0) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  // Both flags and the list are dropped first, so a call with present false ends here and an
  // earlier defaulted flag cannot linger.
  record->Control = static_cast<WORD>(record->Control & ~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  record->Dacl = nullptr;
  if (present) {
    record->Control = static_cast<WORD>(record->Control | SE_DACL_PRESENT | (defaulted ? SE_DACL_DEFAULTED : 0));
    // The list is kept by pointer and must outlive the record's use.
    record->Dacl = acl;
  }
  return TRUE;
}

extern "C" LONG RegSetKeySecurity(HKEY key, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor) {
  (void)information;
  // The key must be open: asking it for nothing checks the handle.
  const LONG open = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
  // The handle is judged before the descriptor, so a closed key with a null descriptor reports the
  // key's error.
  if (open != ERROR_SUCCESS) return open;
  if (descriptor == nullptr) return ERROR_INVALID_PARAMETER;
  if (static_cast<const SECURITY_DESCRIPTOR*>(descriptor)->Revision != SECURITY_DESCRIPTOR_REVISION)
    return ERROR_INVALID_SECURITY_DESCR;
  return ERROR_SUCCESS;
}
