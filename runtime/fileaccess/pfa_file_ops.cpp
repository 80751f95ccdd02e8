// Whole-object operations on the file a handle names: moving files and
// directories, removing and emptying directories. Least form: the handle's full name is the object's name on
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

extern "C" int32_t pfa_move_file(pfa* source, pfa* target) {
  std::string from, to;
  if (!full_name(source, &from) || !full_name(target, &to)) return PFA_E_NOT_VALID;
  if (btk_access(from.c_str(), 0) != 0) return PFA_E_NOT_FOUND;
  return MoveFileA(from.c_str(), to.c_str()) ? PFA_E_NO_ERROR : PFA_E_CANT_WRITE;
}

extern "C" int32_t pfa_move_dir(pfa* source, pfa* target) { return pfa_move_file(source, target); }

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
