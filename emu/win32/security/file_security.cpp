// File security from the owner, group and permission bits: self-relative
// descriptors, their owner and group, chown through SetFileSecurity, the
// thread's own token while it impersonates itself, and the access check
// that reads the DACL with POSIX precedence.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "emu/win32/security/account_internal.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/path.h"
#include "emu/win32/security/security.h"
#include "emu/win32/files/volume.h"
#include "emu/win32/core/sys_seam.h"

// Turns a file's owner, group and mode bits into a Windows security descriptor and answers access
// questions from it. GetFileSecurityW stats the file and packs the requested parts behind one
// header; AccessCheck works from such a block alone, so a mode change made in between is not seen.
// The token it needs comes from OpenThreadToken, which gives one only after ImpersonateSelf has
// set this thread's flag. SetFileSecurityW goes the other way, from owner and group SIDs to ids
// for a single chown. The A forms widen the name and call the W forms.
static_assert(sizeof(SECURITY_DESCRIPTOR_RELATIVE) == 20, "the self-relative header is 20 bytes");

namespace {

using emu_account::get32;
using emu_account::kSidSize;
using emu_account::make_sid;
using emu_account::put32;
constexpr DWORD kEveryoneSize = 12;
constexpr DWORD kUsers = emu_account::kUserSids, kGroups = emu_account::kGroupSids;
constexpr int kTokenKind = EMU_HANDLE_TOKEN;

void make_everyone(BYTE* out) {
  static const BYTE kEveryone[12] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  memcpy(out, kEveryone, sizeof kEveryone);
}

// The id of a user or group SID of the kind; false for any other SID.
bool sid_id(const BYTE* sid, DWORD kind, uint32_t* id) {
  // Byte 1 is the number of 32-bit parts after the 8-byte head. Requiring exactly two here is what
  // makes the reads at offsets 8 and 12 stay within the SID. For S-1-22-1-1000 the kind is 1 and
  // the id 1000. A null SID is simply no match, so callers can pass an absent owner or group
  // straight in.
  if (sid == nullptr || sid[0] != 1 || sid[1] != 2 || sid[7] != emu_account::kSidAuthority || get32(sid + 8) != kind)
    return false;
  *id = get32(sid + 12);
  return true;
}

// The gid a group SID stands for. A name shared by a user and a group (the
// user's own group) looks up as the user, so a user SID given as the group
// stands for the group of that user's name.
bool group_id(const BYTE* sid, uint32_t* gid) {
  if (sid_id(sid, kGroups, gid)) return true;
  uint32_t uid = 0;
  std::string name;
  // The steps run from SID to uid, uid to user name, and name to gid; the first that fails makes
  // the whole answer false.
  return sid_id(sid, kUsers, &uid) && emu_account::user_by_id(uid, &name) == ERROR_SUCCESS &&
         emu_account::group_by_name(name, gid, &name) == ERROR_SUCCESS;
}

// Eight head bytes and four for each part: 12 for a SID with one part, 16 for one with two.
DWORD sid_size(const BYTE* sid) { return 8 + 4u * sid[1]; }

// Takes one rwx digit, already shifted down to the low three bits. 6 gives 0x120089 | 0x120116 =
// 0x12019F, and 0 gives an empty mask, whose ACE is still written.
DWORD mask_of(mode_t bits) {
  DWORD mask = 0;
  if (bits & 4) mask |= FILE_GENERIC_READ;
  if (bits & 2) mask |= FILE_GENERIC_WRITE;
  if (bits & 1) mask |= FILE_GENERIC_EXECUTE;
  return mask;
}

bool without_security(const char16_t* name) {
  // Only a name that starts with a drive letter and a colon can be looked up as a drive. The empty
  // name is ruled out before name[1] is read.
  if (name == nullptr || name[0] == 0 || name[1] != u':') return false;
  emu_drive_facts facts;
  // Three characters are compared, so "FAT32" matches as well as "FAT", while "exFAT" does not. A
  // drive whose facts cannot be had counts as one with security.
  return emu_drive_get_facts(static_cast<char>(name[0]), &facts) == 0 && strncmp(facts.file_system, "FAT", 3) == 0;
}

// On false, *error holds the translation's error when the name gave no path, and
// ERROR_FILE_NOT_FOUND for whatever reason the stat failed.
bool stat_of(const char16_t* name, struct stat* st, DWORD* error) {
  emu_path_probe probe;
  char* path = emu_path_to_linux_wdup_probe(name, error, &probe);
  if (path == nullptr) return false;
  const bool found = emu_path_probe_stat(path, &probe, 1, st) == 0;
  free(path);
  if (!found) *error = ERROR_FILE_NOT_FOUND;
  return found;
}

// Appends one allow ACE for the SID.
BYTE* put_ace(BYTE* at, DWORD mask, const BYTE* sid) {
  // Four header bytes and four mask bytes come before the SID, so a 12-byte SID makes a 20-byte
  // ACE. The returned pointer is where the next ACE starts.
  const DWORD size = 8 + sid_size(sid);
  at[0] = ACCESS_ALLOWED_ACE_TYPE;
  at[1] = 0;
  at[2] = static_cast<BYTE>(size);
  at[3] = static_cast<BYTE>(size >> 8);
  put32(at + 4, mask);
  memcpy(at + 8, sid, sid_size(sid));
  return at + size;
}

// Kept per thread, so one thread impersonating itself does not let another open a token.
thread_local bool t_impersonating = false;

// The thread's user and group, asked for only when an access check must
// know who asks.
struct Token {
  bool known = false;
  uid_t user = 0;
  gid_t group = 0;
};

// The ids are read at the first check that needs them and then stay with the token: a later change
// of the effective user is not seen through the same handle.
const Token* who_asks(Token* token) {
  if (!token->known) {
    token->user = geteuid();
    token->group = getegid();
    token->known = true;
  }
  return token;
}

// The handle table holds the token as void*; the cast restores the type, since deleting through
// void* is undefined.
void free_token(void* token) { delete static_cast<Token*>(token); }

// Offset 0 would point at the header itself, so it marks a part that is absent and becomes null.
const BYTE* relative_part(const SECURITY_DESCRIPTOR_RELATIVE* d, DWORD offset) {
  return offset == 0 ? nullptr : reinterpret_cast<const BYTE*>(d) + offset;
}

bool in_group(const Token* token, gid_t gid) {
  // The effective group is compared on its own because getgroups need not list it.
  if (token->group == gid) return true;
  gid_t groups[256];
  const int n = getgroups(256, groups);
  for (int i = 0; i < n; i++)
    if (groups[i] == gid) return true;
  return false;
}

DWORD map_generic(DWORD desired, const GENERIC_MAPPING* mapping) {
  // Without a mapping the generic bits stay in the request as they are. With one, each is replaced
  // by its specific rights, for example 0x80000000 by GenericRead.
  if (mapping == nullptr) return desired;
  if (desired & GENERIC_READ_BIT) desired = (desired & ~GENERIC_READ_BIT) | mapping->GenericRead;
  if (desired & GENERIC_WRITE_BIT) desired = (desired & ~GENERIC_WRITE_BIT) | mapping->GenericWrite;
  if (desired & GENERIC_EXECUTE_BIT) desired = (desired & ~GENERIC_EXECUTE_BIT) | mapping->GenericExecute;
  if (desired & GENERIC_ALL_BIT) desired = (desired & ~GENERIC_ALL_BIT) | mapping->GenericAll;
  return desired;
}

}  // namespace

extern "C" BOOL GetFileSecurityW(LPCWSTR name, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor,
                                 DWORD length, LPDWORD needed) {
  if (name == nullptr || needed == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Asked before the stat, so a missing file on such a drive also answers ERROR_NOT_SUPPORTED.
  if (without_security(name)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  struct stat st;
  DWORD error = 0;
  if (!stat_of(name, &st, &error)) {
    SetLastError(error);
    return FALSE;
  }
  BYTE owner[kSidSize], group[kSidSize], everyone[kEveryoneSize];
  make_sid(kUsers, st.st_uid, owner);
  make_sid(kGroups, st.st_gid, group);
  make_everyone(everyone);
  const bool want_owner = (information & OWNER_SECURITY_INFORMATION) != 0;
  const bool want_group = (information & GROUP_SECURITY_INFORMATION) != 0;
  const bool want_dacl = (information & DACL_SECURITY_INFORMATION) != 0;
  // The list is its 8-byte header, two ACEs with user or group SIDs and one for Everyone. With
  // 16-byte SIDs that is 8 + 24 * 2 + 20 = 76 bytes.
  const DWORD dacl_size = 8 + (8 + kSidSize) * 2 + (8 + kEveryoneSize);
  const DWORD size = sizeof(SECURITY_DESCRIPTOR_RELATIVE) + (want_owner ? kSidSize : 0) + (want_group ? kSidSize : 0) +
                     (want_dacl ? dacl_size : 0);
  *needed = size;
  // The size has already been stored, so a first call with a null descriptor learns how much to
  // allocate. Nothing is written to a buffer that is too short.
  if (descriptor == nullptr || length < size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  BYTE* base = static_cast<BYTE*>(descriptor);
  // Zeroing leaves the offset of each part not asked for at 0, which the readers take as absent.
  // It also clears the list's reserved bytes and the high byte of its ACE count.
  memset(base, 0, size);
  auto* header = reinterpret_cast<SECURITY_DESCRIPTOR_RELATIVE*>(base);
  header->Revision = SECURITY_DESCRIPTOR_REVISION;
  header->Control = SE_SELF_RELATIVE;
  // The parts follow the header in the order owner, group, list, and must add up to the size
  // computed above. With 16-byte SIDs the owner is at 20, the group at 36 and the list at 52;
  // without an owner the group moves up to 20.
  DWORD at = sizeof(SECURITY_DESCRIPTOR_RELATIVE);
  if (want_owner) {
    header->Owner = at;
    memcpy(base + at, owner, kSidSize);
    at += kSidSize;
  }
  if (want_group) {
    header->Group = at;
    memcpy(base + at, group, kSidSize);
    at += kSidSize;
  }
  if (want_dacl) {
    header->Control |= SE_DACL_PRESENT;
    header->Dacl = at;
    BYTE* acl = base + at;
    acl[0] = 2;  // ACL_REVISION
    acl[2] = static_cast<BYTE>(dacl_size);
    acl[3] = static_cast<BYTE>(dacl_size >> 8);
    // The low byte of the ACE count; it must match the number of put_ace calls below.
    acl[4] = 3;
    BYTE* ace = put_ace(acl + 8, mask_of((st.st_mode >> 6) & 7), owner);
    ace = put_ace(ace, mask_of((st.st_mode >> 3) & 7), group);
    put_ace(ace, mask_of(st.st_mode & 7), everyone);
  }
  return TRUE;
}

namespace {

constexpr size_t kNameUnits = 1024;

// The A forms' name widened byte by byte; false with the last error set
// for a missing name or one too long.
bool wide_name(const char* name, char16_t (&wide)[kNameUnits]) {
  // At most 1023 bytes fit, as the last unit is needed for the terminator.
  if (name == nullptr || strlen(name) >= kNameUnits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  size_t i = 0;
  // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would be
  // extended to 0xFFE9.
  for (; name[i] != '\0'; i++) wide[i] = static_cast<unsigned char>(name[i]);
  wide[i] = 0;
  return true;
}

// A descriptor's owner or group, in either form: `relative` names the
// field of the self-relative form, `absolute` that of the absolute form.
BOOL get_sid(PSECURITY_DESCRIPTOR descriptor, PSID* sid, LPBOOL defaulted,
             DWORD SECURITY_DESCRIPTOR_RELATIVE::*relative, PSID SECURITY_DESCRIPTOR::*absolute) {
  if (descriptor == nullptr || sid == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Revision and Control lie at the same offsets in both forms, so Control can be read before the
  // form is known. The SID handed back for the self-relative form points into the descriptor and
  // lives only as long as it does. An absent SID is a null result with TRUE.
  const auto* header = static_cast<const SECURITY_DESCRIPTOR_RELATIVE*>(descriptor);
  if ((header->Control & SE_SELF_RELATIVE) != 0)
    *sid = const_cast<BYTE*>(relative_part(header, header->*relative));
  else
    *sid = static_cast<const SECURITY_DESCRIPTOR*>(descriptor)->*absolute;
  if (defaulted != nullptr) *defaulted = FALSE;
  return TRUE;
}

// Sets the owner or group of an absolute descriptor.
BOOL set_sid(PSECURITY_DESCRIPTOR descriptor, PSID sid, PSID SECURITY_DESCRIPTOR::*field) {
  auto* record = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
  // A self-relative descriptor has only 32-bit offsets in these fields, with no room for a
  // pointer, so it is refused.
  if (record == nullptr || record->Revision != SECURITY_DESCRIPTOR_REVISION || (record->Control & SE_SELF_RELATIVE)) {
    SetLastError(record == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  // Only the pointer is kept: the caller's SID must stay valid as long as the descriptor is used.
  record->*field = sid;
  return TRUE;
}

}  // namespace

extern "C" BOOL GetFileSecurityA(LPCSTR name, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor,
                                 DWORD length, LPDWORD needed) {
  char16_t wide[kNameUnits];
  return wide_name(name, wide) ? GetFileSecurityW(wide, information, descriptor, length, needed) : FALSE;
}

extern "C" BOOL GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID* owner, LPBOOL defaulted) {
  return get_sid(descriptor, owner, defaulted, &SECURITY_DESCRIPTOR_RELATIVE::Owner, &SECURITY_DESCRIPTOR::Owner);
}

extern "C" BOOL GetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR descriptor, PSID* group, LPBOOL defaulted) {
  return get_sid(descriptor, group, defaulted, &SECURITY_DESCRIPTOR_RELATIVE::Group, &SECURITY_DESCRIPTOR::Group);
}

extern "C" BOOL SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID owner, BOOL) {
  return set_sid(descriptor, owner, &SECURITY_DESCRIPTOR::Owner);
}

extern "C" BOOL SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR descriptor, PSID group, BOOL) {
  return set_sid(descriptor, group, &SECURITY_DESCRIPTOR::Group);
}

extern "C" BOOL SetFileSecurityW(LPCWSTR name, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor) {
  if (name == nullptr || descriptor == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PSID owner = nullptr, group = nullptr;
  // Neither getter can fail here, since both pointers it checks are non-null. A part the
  // descriptor lacks comes back null and is refused below only if it was asked for.
  GetSecurityDescriptorOwner(descriptor, &owner, nullptr);
  GetSecurityDescriptorGroup(descriptor, &group, nullptr);
  // An id of -1 tells chown to leave that one unchanged, so a part not asked for keeps its value.
  uint32_t uid = static_cast<uint32_t>(-1), gid = static_cast<uint32_t>(-1);
  if ((information & OWNER_SECURITY_INFORMATION) != 0 && !sid_id(static_cast<BYTE*>(owner), kUsers, &uid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Both SIDs are resolved before the file is touched; a bad group therefore leaves the owner as
  // it was.
  if ((information & GROUP_SECURITY_INFORMATION) != 0 && !group_id(static_cast<BYTE*>(group), &gid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD error = 0;
  char* path = emu_path_to_linux_wdup(name, &error);
  if (path == nullptr) {
    SetLastError(error);
    return FALSE;
  }
  const bool done = emu_sys_fchownat(AT_FDCWD, path, uid, gid, 0) == 0;
  free(path);
  if (!done) SetLastError(ERROR_ACCESS_DENIED);
  return done ? TRUE : FALSE;
}

extern "C" BOOL SetFileSecurityA(LPCSTR name, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor) {
  char16_t wide[kNameUnits];
  return wide_name(name, wide) ? SetFileSecurityW(wide, information, descriptor) : FALSE;
}

extern "C" HANDLE GetCurrentThread(void) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

// The level is ignored, and calls are not counted: one RevertToSelf ends them however many there
// were.
extern "C" BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL) {
  t_impersonating = true;
  return TRUE;
}

extern "C" BOOL RevertToSelf(void) {
  t_impersonating = false;
  return TRUE;
}

// Each call makes a token of its own, with its ids still unread. It stays usable after
// RevertToSelf, because AccessCheck looks at the token and not at the thread's flag.
extern "C" BOOL OpenThreadToken(HANDLE thread, DWORD, BOOL, HANDLE* token) {
  if (token == nullptr || thread != GetCurrentThread()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!t_impersonating) {
    SetLastError(ERROR_NO_TOKEN);
    return FALSE;
  }
  *token = emu_handle_alloc(kTokenKind, new Token, &free_token);
  return *token != nullptr ? TRUE : FALSE;
}

extern "C" BOOL AccessCheck(PSECURITY_DESCRIPTOR descriptor, HANDLE token, DWORD desired, GENERIC_MAPPING* mapping,
                            void*, LPDWORD, LPDWORD granted, LPBOOL status) {
  auto* token_state = static_cast<Token*>(emu_handle_object(token, kTokenKind));
  if (descriptor == nullptr || token_state == nullptr || granted == nullptr || status == nullptr) {
    // With a bad token the last error is left as the handle lookup had it.
    if (token_state != nullptr) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* header = static_cast<const SECURITY_DESCRIPTOR_RELATIVE*>(descriptor);
  // The fields are read as offsets from here on, which holds only for the self-relative form.
  if ((header->Control & SE_SELF_RELATIVE) == 0 || header->Dacl == 0) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  uint32_t owner = 0, group = 0;
  const bool has_owner = sid_id(relative_part(header, header->Owner), kUsers, &owner);
  const bool has_group = sid_id(relative_part(header, header->Group), kGroups, &group);
  const BYTE* acl = relative_part(header, header->Dacl);
  const int count = acl[4] | acl[5] << 8;
  const BYTE* ace = acl + 8;
  DWORD owner_mask = 0, group_mask = 0, everyone_mask = 0;
  for (int i = 0; i < count; i++) {
    const DWORD size = ace[2] | ace[3] << 8;
    const BYTE* sid = ace + 8;
    const DWORD mask = get32(ace + 4);
    uint32_t id = 0;
    // The ACEs are sorted into three classes by comparing their SIDs with the descriptor's own
    // owner and group. An ACE for another user or group fits no class and is passed over; of two
    // for the same class, the later one counts.
    if (sid_id(sid, kUsers, &id) && has_owner && id == owner)
      owner_mask = mask;
    else if (sid_id(sid, kGroups, &id) && has_group && id == group)
      group_mask = mask;
    else if (sid[1] == 1 && sid[7] == 1)
      everyone_mask = mask;
    ace += size;
  }
  const DWORD wanted = map_generic(desired, mapping);
  // What the owner, the group and everyone else are all granted is granted
  // whoever asks.
  const DWORD to_all = everyone_mask & (has_owner ? owner_mask : ~DWORD{0}) & (has_group ? group_mask : ~DWORD{0});
  DWORD allowed = to_all;
  // The caller's ids matter only if some wanted bit is not common to all classes. For mode 0644 a
  // read request (0x120089) is settled without them, while a write request (0x120116) leaves 0x116
  // open and needs them.
  if ((wanted & ~to_all) != 0) {
    const Token* who = who_asks(token_state);
    allowed = everyone_mask;
    // The first class that fits decides alone, even when a later one would allow more: with mode
    // 0604 a member of the file's group who is not the owner gets nothing, though Everyone may
    // read.
    if (has_owner && who->user == owner)
      allowed = owner_mask;
    else if (has_group && in_group(who, group))
      allowed = group_mask;
  }
  *granted = allowed & wanted;
  *status = (wanted & ~allowed) == 0 ? TRUE : FALSE;
  // TRUE means the check was made, not that access was given; that is in *status. *granted can
  // hold part of a refused request: a non-owner asking to write a 0644 file gets 0x120000 there
  // and FALSE in *status.
  return TRUE;
}
