// Windows attributes of a name, the permission mode derived from them and
// its setter, whether the name is a link, and hiding a file.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/files/fileattr.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/reparse.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfafs_props.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "basictk/baselib/srcrtl/btk_port.h"

namespace {

// Reads and changes the Windows attribute word of a name, and translates between it and a
// Unix-style permission mode. The calls that take a handle build its OS name first; the mode, link
// and chmod calls then drop one trailing delimiter before the disk is asked. An attribute word of
// -1 stands for a failed read throughout. Hiding reads the word and writes it back with one bit
// added, while chmod writes a new word without reading the old one.
constexpr int32_t kOsName = PFA_NAME_DEVICE | PFA_NAME_PATH | PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION;

// A trailing '\' that does not follow ':' is dropped, so "c:\" stays a root.
void drop_trailing_delimiter(char* name) {
  const size_t n = strlen(name);
  // At most one delimiter goes: "c:\dir\" becomes "c:\dir", and a lone "\" is kept by the length
  // test.
  if (n > 1 && name[n - 1] == '\\' && name[n - 2] != ':') name[n - 1] = '\0';
}

int32_t set_owner_only(const char* name) {
  char16_t wide[PFA_NAME_SIZE + 8];
  // The length is tested first because the conversion is not told how large the buffer is.
  if (strlen(name) >= PFA_NAME_SIZE || btk_str_to_wstr(wide, name) == nullptr) return PFA_E_ERROR;
  return emu_set_owner_only_w(wide) ? PFA_E_NO_ERROR : PFA_E_ERROR;
}

}  // namespace

extern "C" int32_t pfafs_os_name(pfa* h, char* out) {
  // A UNC name needs its server, so the full name is used; the parts in kOsName leave the host
  // out.
  return h->loc_type == PfaUNC ? pfa_get_full_name(h, out)
                               : pfa_get_file_name_mixed_case(h, kOsName, out, pfa_case_rule(h));
}

extern "C" int32_t pfafs_get_file_attributes(const char* name) {
  char16_t wide[PFA_NAME_SIZE + 8];
  if (strlen(name) >= PFA_NAME_SIZE || btk_str_to_wstr(wide, name) == nullptr) return -1;
  // INVALID_FILE_ATTRIBUTES has all bits set, so the cast makes it the -1 that callers test for.
  return static_cast<int32_t>(GetFileAttributesW(wide));
}

extern "C" int32_t pfafs_set_file_attributes(const char* name, int32_t attributes) {
  char16_t wide[PFA_NAME_SIZE + 8];
  if (strlen(name) >= PFA_NAME_SIZE || btk_str_to_wstr(wide, name) == nullptr) return 0;
  return SetFileAttributesW(wide, static_cast<DWORD>(attributes));
}

extern "C" int32_t pfafs_is_exec_extension(const char* ext) {
  static const char* const kExecutable[] = {"BAT", "COM", "EXE", "DLL"};
  // The compare below looks at three characters only, so without the length test "EXEC" would pass
  // as "EXE".
  if (ext == nullptr || strlen(ext) != 3) return 0;
  for (const char* known : kExecutable)
    if (btk_strnicmp(ext, known, 3) == 0) return 1;
  return 0;
}

extern "C" int32_t pfafs_get_mode(pfa* h, void* out) {
  char name[PFA_NAME_SIZE + 8];
  if (pfafs_os_name(h, name) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  drop_trailing_delimiter(name);
  const int32_t attributes = pfafs_get_file_attributes(name);
  if (attributes == -1) return PFA_E_NO_ACCESS;
  char ext[PFA_NAME_SIZE] = {};
  pfa_get_extension(h, ext);
  // Reading is granted to everyone and the rest is added. A writable "c:\x.exe" gives 0444 | 0222
  // | 0111 | 0100000 = 0100777, a read-only folder without such an extension 040444.
  int32_t mode = 0444;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) mode |= 040000;
  if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) mode |= 0222;
  if (pfafs_is_exec_extension(ext)) mode |= 0111;
  // A system file that is no folder gets neither type bit.
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM)) == 0) mode |= 0100000;
  *static_cast<int32_t*>(out) = mode;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_is_link(pfa* h) {
  char name[PFA_NAME_SIZE + 8];
  if (pfafs_os_name(h, name) != PFA_E_NO_ERROR || name[0] == '\0') return 0;
  drop_trailing_delimiter(name);
  const int32_t attributes = pfafs_get_file_attributes(name);
  return attributes != -1 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? 1 : 0;
}

extern "C" int32_t pfafs_chmod(pfa* h, int32_t mode) {
  char name[PFA_NAME_SIZE + 8];
  if (pfafs_os_name(h, name) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  drop_trailing_delimiter(name);
  // One write bit for anybody is enough: 0644 gives a normal file and ends there, since 0644 & 077
  // is 044, while 0400 gives a read-only one that is then restricted to its owner.
  const int32_t attributes = (mode & 0222) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  // An entry a walk saw as no link: a link put in its place since keeps
  // the mode of what it points at.
  if ((h->flags & PFA_FLAG_NO_LINK) != 0) {
    char16_t wide[PFA_NAME_SIZE + 8];
    if (strlen(name) >= PFA_NAME_SIZE || btk_str_to_wstr(wide, name) == nullptr) return PFA_E_ERROR;
    if (!emu_set_file_attributes_no_link_w(wide, static_cast<DWORD>(attributes))) return PFA_E_ERROR;
  } else if (!pfafs_set_file_attributes(name, attributes)) {
    return PFA_E_ERROR;
  }
  // A mode that grants group and others nothing makes the object its
  // owner's alone on disk too, not only writable or not.
  return (mode & 077) == 0 ? set_owner_only(name) : PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_make_file_hidden(const char* name) {
  const int32_t attributes = pfafs_get_file_attributes(name);
  if (attributes == -1) {
    dbg_info_msg("pfa_make_file_hidden", "Could not find attributes, %d", static_cast<int32_t>(GetLastError()));
    return PFA_E_ERROR;
  }
  if ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0) return PFA_E_NO_ERROR;
  // The other attributes are kept: 0x20 becomes 0x22.
  return pfafs_set_file_attributes(name, attributes | FILE_ATTRIBUTE_HIDDEN) ? PFA_E_NO_ERROR : PFA_E_ERROR;
}

extern "C" int32_t pfafs_make_hidden(pfa* h) {
  if (pfa_is_on_local_host(h) == 0) return PFA_E_NOT_ALLOWED;
  char name[PFA_NAME_SIZE + 8];
  if (pfafs_os_name(h, name) != PFA_E_NO_ERROR) return PFA_E_INVALID_INPUT;
  return pfafs_make_file_hidden(name);
}
