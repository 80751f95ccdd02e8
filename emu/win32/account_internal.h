/* Shared between the account sources of emu/win32 only: the passwd and
   group databases, asked through the reentrant calls. */
#ifndef EMU_WIN32_ACCOUNT_INTERNAL_H
#define EMU_WIN32_ACCOUNT_INTERNAL_H

#include "emu/win32/account.h"

#ifdef __cplusplus
#include <string>

namespace emu_account {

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
