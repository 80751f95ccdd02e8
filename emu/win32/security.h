/* Security descriptors in their absolute form (the 40-byte record) and the
   registry key security that takes one. Nothing is enforced: a descriptor
   is checked and kept by the caller, and a key's security is accepted
   after the handle and the descriptor were checked. */
#ifndef EMU_WIN32_SECURITY_H
#define EMU_WIN32_SECURITY_H

#include "emu/win32/account.h"
#include "emu/win32/registry.h"
#include "emu/win32/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SECURITY_DESCRIPTOR_REVISION 1u
#define SECURITY_DESCRIPTOR_MIN_LENGTH 40u
#define SE_DACL_PRESENT 0x0004u
#define SE_DACL_DEFAULTED 0x0008u
#define SE_SELF_RELATIVE 0x8000u
#define DACL_SECURITY_INFORMATION 0x00000004u
#define ERROR_UNKNOWN_REVISION 1305u
#define ERROR_INVALID_SECURITY_DESCR 1338u

typedef DWORD SECURITY_INFORMATION;

typedef struct _ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;
  WORD AceCount;
  WORD Sbz2;
} ACL, *PACL;

typedef struct _SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  PSID Owner;
  PSID Group;
  PACL Sacl;
  PACL Dacl;
} SECURITY_DESCRIPTOR, *PISECURITY_DESCRIPTOR;
typedef void* PSECURITY_DESCRIPTOR;

/* Zeroes the record and gives it the revision; FALSE with
   ERROR_UNKNOWN_REVISION for a revision other than 1, with
   ERROR_INVALID_PARAMETER for a null record. */
BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
/* Sets or clears the discretionary list: present keeps acl (null: a list
   that allows everything) and SE_DACL_PRESENT, and SE_DACL_DEFAULTED when
   defaulted; not present drops both flags and the list. FALSE with
   ERROR_UNKNOWN_REVISION for a record not initialised, with
   ERROR_INVALID_SECURITY_DESCR for a self-relative one. */
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL acl, BOOL defaulted);
/* ERROR_INVALID_HANDLE for a key that is not open (ERROR_KEY_DELETED when
   it was removed), ERROR_INVALID_PARAMETER for a null descriptor,
   ERROR_INVALID_SECURITY_DESCR for one not initialised; else 0. */
LONG RegSetKeySecurity(HKEY key, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor);

#ifdef __cplusplus
}
#endif

#endif
