// The security descriptor that asks for a file or folder of its owner
// alone, and how the stand-ins read a request for one.
#include <string.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/files.h"

namespace {

// A self-relative descriptor (revision 1, SE_DACL_PRESENT | SE_SELF_RELATIVE,
// no owner, group or SACL, the DACL at offset 20) whose DACL (revision 2,
// 28 bytes, one entry) allows everything (FILE_ALL_ACCESS) to OWNER RIGHTS,
// S-1-3-4, and nothing to anyone else. It names no account, so one constant
// serves every user.
constexpr unsigned char kOwnerOnly[48] = {
    1, 0, 0x04, 0x80, 0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0,  // header
    2, 0, 28,   0,    1,    0,    0,    0,                                          // ACL
    0, 0, 20,   0,    0xFF, 0x01, 0x1F, 0x00,                                       // allow, 20 bytes, all access
    1, 1, 0,    0,    0,    0,    0,    3,    4, 0, 0, 0,                           // S-1-3-4
};

}  // namespace

extern "C" LPVOID emu_owner_only_descriptor(void) { return const_cast<unsigned char*>(kOwnerOnly); }

extern "C" BOOL emu_security_asks_owner_only(const SECURITY_ATTRIBUTES* security) {
  if (security == nullptr || security->lpSecurityDescriptor == nullptr) return FALSE;
  const auto* descriptor = static_cast<const unsigned char*>(security->lpSecurityDescriptor);
  // The header first: any descriptor has its 20 bytes, and only the
  // self-relative form with its DACL right after them is read further.
  if (memcmp(descriptor, kOwnerOnly, 20) != 0) return FALSE;
  return memcmp(descriptor + 20, kOwnerOnly + 20, sizeof kOwnerOnly - 20) == 0 ? TRUE : FALSE;
}
