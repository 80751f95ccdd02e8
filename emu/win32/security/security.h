/* Security descriptors in their absolute form (the 40-byte record) and the
   registry key security that takes one. Nothing is enforced: a descriptor
   is checked and kept by the caller, and a key's security is accepted
   after the handle and the descriptor were checked. */
#ifndef EMU_WIN32_SECURITY_H
#define EMU_WIN32_SECURITY_H

#include "emu/win32/security/account.h"
#include "emu/win32/registry/registry.h"
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OWNER_SECURITY_INFORMATION 0x00000001u
#define GROUP_SECURITY_INFORMATION 0x00000002u
#define ERROR_NO_TOKEN 1008u
#define ERROR_NO_SECURITY_ON_OBJECT 1350u
#define FILE_GENERIC_READ 0x120089u
#define FILE_GENERIC_WRITE 0x120116u
#define FILE_GENERIC_EXECUTE 0x1200A0u
#define FILE_ALL_ACCESS 0x1F01FFu
#define GENERIC_READ_BIT 0x80000000u
#define GENERIC_WRITE_BIT 0x40000000u
#define GENERIC_EXECUTE_BIT 0x20000000u
#define GENERIC_ALL_BIT 0x10000000u
#define ACCESS_ALLOWED_ACE_TYPE 0
#define TOKEN_ALL_ACCESS_MASK 0xF00FFu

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

/* The self-relative form: the header and offsets from its start. */
typedef struct _SECURITY_DESCRIPTOR_RELATIVE {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  DWORD Owner;
  DWORD Group;
  DWORD Sacl;
  DWORD Dacl;
} SECURITY_DESCRIPTOR_RELATIVE;

typedef struct _ACE_HEADER {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
} ACE_HEADER;

typedef struct _ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  DWORD Mask;
  DWORD SidStart;
} ACCESS_ALLOWED_ACE;

typedef struct _GENERIC_MAPPING {
  DWORD GenericRead;
  DWORD GenericWrite;
  DWORD GenericExecute;
  DWORD GenericAll;
} GENERIC_MAPPING;

typedef enum _SECURITY_IMPERSONATION_LEVEL {
  SecurityAnonymous,
  SecurityIdentification,
  SecurityImpersonation,
  SecurityDelegation
} SECURITY_IMPERSONATION_LEVEL;

/* A file's security as a self-relative descriptor: the owner (user
   S-1-22-1-uid), the group (S-1-22-2-gid) and a DACL of three allow ACEs,
   for the owner, the group and Everyone (S-1-1-0), from the owner, group
   and other rwx bits; only the parts the information asks for. Too small a
   buffer: FALSE with ERROR_INSUFFICIENT_BUFFER and *needed the size. A
   drive whose file system is "FAT..." keeps no security:
   ERROR_NOT_SUPPORTED. */
BOOL GetFileSecurityW(LPCWSTR name, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor, DWORD length,
                      LPDWORD needed);
BOOL GetFileSecurityA(LPCSTR name, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor, DWORD length,
                      LPDWORD needed);
/* Owner and group (OWNER | GROUP) are the file's chown. */
BOOL SetFileSecurityW(LPCWSTR name, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor);
BOOL SetFileSecurityA(LPCSTR name, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor);
/* Owner and group of an absolute or a self-relative descriptor; the
   setters take absolute ones only. */
BOOL GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID* owner, LPBOOL defaulted);
BOOL GetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR descriptor, PSID* group, LPBOOL defaulted);
BOOL SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID owner, BOOL defaulted);
BOOL SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR descriptor, PSID group, BOOL defaulted);
/* The calling thread's pseudo handle; its own token while it impersonates
   itself (OpenThreadToken answers ERROR_NO_TOKEN otherwise). */
HANDLE GetCurrentThread(void);
BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level);
BOOL OpenThreadToken(HANDLE thread, DWORD access, BOOL open_as_self, HANDLE* token);
BOOL RevertToSelf(void);
/* The DACL read with POSIX precedence: the owner's ACE when the token's
   user owns the file, else the group's when the token is in the group,
   else Everyone's; generic bits mapped; no super-user override. *status
   TRUE only when every desired bit is granted. */
BOOL AccessCheck(PSECURITY_DESCRIPTOR descriptor, HANDLE token, DWORD desired, GENERIC_MAPPING* mapping,
                 void* privileges, LPDWORD privileges_length, LPDWORD granted, LPBOOL status);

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
