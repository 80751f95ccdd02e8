/* The account the process runs as, and the accounts of the local
   computer: the users of the passwd database and the groups of the group
   database. */
#ifndef EMU_WIN32_ACCOUNT_H
#define EMU_WIN32_ACCOUNT_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define UNLEN 256
#define ERROR_NONE_MAPPED 1332u

/* The name of the user of the process's effective user id. On success
   TRUE, the name and its terminator in the buffer and *size set to their
   count (units for the wide form, bytes of the ANSI code page for the
   narrow one). A buffer that is missing or too small: FALSE with
   ERROR_INSUFFICIENT_BUFFER and *size set to the count needed. FALSE with
   ERROR_INVALID_PARAMETER without a size, ERROR_NONE_MAPPED when the user
   id has no account. */
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
/* Test fixture: GetUserName answers name from now on; an empty name makes
   it fail with ERROR_NONE_MAPPED as for a user without an account, null
   gives back the account of the effective user id. */
void emu_set_user_name(const char* name);

/* Security identifiers. A user is S-1-22-1-<uid> and a group
   S-1-22-2-<gid>: revision 1, identifier authority 22 (big-endian, six
   bytes), two sub-authorities (little-endian), 16 bytes in all. Every
   account belongs to the local computer, whose name (sysinfo.h) is the
   domain name of each. */
typedef void* PSID;
typedef enum emu_sid_name_use {
  SidTypeUser = 1,
  SidTypeGroup,
  SidTypeDomain,
  SidTypeAlias,
  SidTypeWellKnownGroup,
  SidTypeDeletedAccount,
  SidTypeInvalid,
  SidTypeUnknown,
  SidTypeComputer
} SID_NAME_USE,
    *PSID_NAME_USE;

#define SECURITY_MAX_SID_SIZE 68
#define RPC_S_SERVER_UNAVAILABLE 1722u

/* The SID of an account name: a user (SidTypeUser) or else a group
   (SidTypeAlias, as Windows calls the local groups), looked up as written
   and then in lower case; "DOMAIN\name" names the domain too, which must
   be the computer's. The system name may be null, empty or the computer's
   name (with or without a leading "\\"); any other gives
   RPC_S_SERVER_UNAVAILABLE. On success TRUE, the SID, its size in
   *sid_size, the domain name with its terminator and *domain_size set to
   its length (units; the narrow form: bytes of the ANSI code page). When
   the SID or the domain name does not fit (or its buffer is null): FALSE
   with ERROR_INSUFFICIENT_BUFFER and both sizes set to what is needed, the
   domain's with its terminator. FALSE with ERROR_NONE_MAPPED for an
   unknown name, ERROR_INVALID_PARAMETER for a null name or size. */
BOOL LookupAccountNameA(LPCSTR system, LPCSTR account, PSID sid, LPDWORD sid_size, LPSTR domain, LPDWORD domain_size,
                        PSID_NAME_USE use);
BOOL LookupAccountNameW(LPCWSTR system, LPCWSTR account, PSID sid, LPDWORD sid_size, LPWSTR domain, LPDWORD domain_size,
                        PSID_NAME_USE use);

/* The account of a SID: its name and domain as LookupAccountName gives
   the domain (sizes in, lengths out; both sizes set to what is needed and
   ERROR_INSUFFICIENT_BUFFER when either does not fit). ERROR_NONE_MAPPED
   for a SID of another form or of an id without an account,
   ERROR_INVALID_PARAMETER for a null SID or size. */
BOOL LookupAccountSidA(LPCSTR system, PSID sid, LPSTR name, LPDWORD name_size, LPSTR domain, LPDWORD domain_size,
                       PSID_NAME_USE use);
BOOL LookupAccountSidW(LPCWSTR system, PSID sid, LPWSTR name, LPDWORD name_size, LPWSTR domain, LPDWORD domain_size,
                       PSID_NAME_USE use);

#ifdef __cplusplus
}
#endif

#endif
