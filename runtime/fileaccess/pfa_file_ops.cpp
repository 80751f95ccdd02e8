// Whole-object operations on the file a handle names: access tests, the
// write permission, moving files and directories, removing and emptying
// directories. Least form: the handle's full name is the object's name on
// the standard file system.
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_io.h"
#include "emu/win32/files.h"
#include "emu/win32/find.h"
#include "runtime/fileaccess/pfa.h"

namespace {

bool full_name(const pfa* h, std::string* out) {
  char full[PFA_NAME_SIZE + 8];
  if (h == nullptr || pfa_get_full_name(h, full) != 0) return false;
  *out = full;
  // A directory named with its trailing delimiter.
  while (out->size() > 1 && (out->back() == '\\' || out->back() == '/') && (*out)[out->size() - 2] != ':')
    out->pop_back();
  return true;
}

// Removes what the directory holds, and the directory itself when asked.
bool delete_tree(const std::string& dir, bool recursive, bool itself) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
  bool ok = true;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string entry = found.cFileName;
      if (entry == "." || entry == "..") continue;
      const std::string path = dir + "\\" + entry;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        ok = (recursive && delete_tree(path, true, true)) && ok;
      else
        ok = DeleteFileA(path.c_str()) && ok;
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  if (itself) ok = RemoveDirectoryA(dir.c_str()) && ok;
  return ok;
}

}  // namespace

extern "C" int32_t pfa_access_low(pfa* h, int32_t mode, int32_t case_rule) {
  (void)case_rule;
  if (!pfa_is_valid(h)) return -1;
  return pfa_access(h, mode);
}

extern "C" int32_t pfa_make_file_read_only(pfa* h, int32_t writable) {
  std::string name;
  if (!full_name(h, &name)) return PFA_E_NOT_VALID;
  struct _stat64i32 status;
  if (btk_stat(name.c_str(), &status) != 0) return PFA_E_NOT_FOUND;
  const int mode = writable != 0 ? (status.st_mode | 0222) : (status.st_mode & ~0222);
  return _chmod(name.c_str(), mode & 07777) == 0 ? PFA_E_NO_ERROR : PFA_E_NO_ACCESS;
}

// A rename that replaces the target, else a copy and a delete of the source.
extern "C" int32_t pfa_move_file(pfa* source, pfa* target) {
  if (!pfa_is_valid(source) || !pfa_is_valid(target) || source->obj_type == PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  std::string from, to;
  if (!full_name(source, &from) || !full_name(target, &to)) return PFA_E_NOT_VALID;
  if (btk_access(from.c_str(), 0) != 0) return PFA_E_NOT_FOUND;
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return PFA_E_NO_ERROR;
  const int32_t status = pfa_copy_file(source, 0, target, 0);
  return status != PFA_E_NO_ERROR ? status : pfa_delete_file(source, 0);
}

extern "C" int32_t pfa_move_dir(pfa* source, pfa* target) {
  std::string from, to;
  if (!full_name(source, &from) || !full_name(target, &to)) return PFA_E_NOT_VALID;
  if (btk_access(from.c_str(), 0) != 0) return PFA_E_NOT_FOUND;
  return MoveFileA(from.c_str(), to.c_str()) ? PFA_E_NO_ERROR : PFA_E_CANT_WRITE;
}

extern "C" int32_t pfa_remove_dir(pfa* h, int32_t recursive, int32_t force) {
  (void)force;
  std::string name;
  if (!full_name(h, &name)) return PFA_E_NOT_VALID;
  if (btk_access(name.c_str(), 0) != 0) return PFA_E_NOT_FOUND;
  return delete_tree(name, recursive != 0, true) ? PFA_E_NO_ERROR : PFA_E_ERROR;
}

extern "C" int32_t pfa_empty_dir(pfa* h, int32_t force) {
  (void)force;
  std::string name;
  if (!full_name(h, &name)) return PFA_E_NOT_VALID;
  if (btk_access(name.c_str(), 0) != 0) return PFA_E_NOT_FOUND;
  return delete_tree(name, true, false) ? PFA_E_NO_ERROR : PFA_E_ERROR;
}
