/* Shared between the account sources of emu/win32 only: the passwd and
   group databases, asked through the reentrant calls. */
#ifndef EMU_WIN32_ACCOUNT_INTERNAL_H
#define EMU_WIN32_ACCOUNT_INTERNAL_H

#include "emu/win32/security/account.h"

#ifdef __cplusplus
#include <string.h>

#include <string>

namespace emu_account {

// The SIDs of Linux accounts: S-1-22-1-<uid> for a user, S-1-22-2-<gid>
// for a group, 16 bytes; their numbers are little-endian.
constexpr DWORD kSidSize = 16;
constexpr BYTE kSidAuthority = 22;
constexpr DWORD kUserSids = 1, kGroupSids = 2;

inline void put32(BYTE* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>(v >> (8 * i));
}

inline uint32_t get32(const BYTE* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
         static_cast<uint32_t>(in[3]) << 24;
}

// The SID of account id of the kind (kUserSids, kGroupSids) into out.
inline void make_sid(DWORD kind, uint32_t id, BYTE* out) {
  static const BYTE kHead[8] = {1, 2, 0, 0, 0, 0, 0, kSidAuthority};
  memcpy(out, kHead, sizeof kHead);
  put32(out + 8, kind);
  put32(out + 12, id);
}

// An account found by name or id: its id and its name as the database
// spells it. ERROR_SUCCESS, ERROR_NONE_MAPPED when there is none, or the
// error of the lookup.
DWORD user_by_name(const std::string& name, uint32_t* id, std::string* found);
DWORD group_by_name(const std::string& name, uint32_t* id, std::string* found);
DWORD user_by_id(uint32_t id, std::string* found);
DWORD group_by_id(uint32_t id, std::string* found);

}  // namespace emu_account
#endif

#endif
