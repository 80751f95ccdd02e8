// Full Windows form -> Linux path, looking each component up without regard
// to letter case: the path as written is tried first, and only the
// components that do not exist as written are searched for in their folder
// (emu_folder_spelling); on a file system that finds names in any case
// itself, every component takes its spelling on disk.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "emu/win32/core/move_folder_entries.h"
#include "emu/win32/core/rename_respell.h"
#include "emu/win32/core/volume_facts.h"
#include "emu/win32/core/volume_types.h"
#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/folder_spellings.h"
#include "emu/win32/files/path_state.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/walk_folder.h"
#include "emu/win32/core/utf.h"

namespace {

// path holds a directory (base_len bytes), then "/" + each component;
// ends[i] is where component i ends.
size_t component_start(const std::vector<size_t>& ends, size_t base_len, size_t i) {
  return (i == 0 ? base_len : ends[i - 1]) + 1;
}

// Replaces component i by spelling.
void respell(std::string* path, std::vector<size_t>* ends, size_t base_len, size_t i, const char* spelling) {
  const size_t start = component_start(*ends, base_len, i);
  const size_t old_len = (*ends)[i] - start;
  const size_t new_len = strlen(spelling);
  path->replace(start, old_len, spelling, new_len);
  for (size_t k = i; k < ends->size(); ++k) (*ends)[k] = (*ends)[k] - old_len + new_len;
}

// Learns whether the file system of dev, that of entry (an existing name
// whose last component starts at name_start), finds a name in any letter
// case itself: by its type, and where that may fold, by the name with the
// case of its letters turned, looked up, and where it exists, the folder
// read for the two spellings (twins are both listed). A name without
// letters tells nothing.
void learn_folding(const std::string& entry, size_t name_start, dev_t dev) {
  // A mount point's name is its outer file system's.
  const std::string dir = name_start > 1 ? entry.substr(0, name_start - 1) : "/";
  struct stat st;
  uint32_t type = 0;
  if (stat(dir.c_str(), &st) != 0 || st.st_dev != dev || emu_volume_type(dev, dir.c_str(), &type) != 0) return;
  // Any other type tells names apart by case (a folder of ext4 that folds
  // case aside), so another user who makes and removes a twin meanwhile
  // cannot make it seem to fold.
  if (!emu_fs_type_may_fold(type)) {
    emu_volume_set_letter_case(dev, EMU_VOLUME_KEEPS_CASE);
    return;
  }
  std::string turned = entry;
  bool letters = false;
  for (size_t i = name_start; i < turned.size(); ++i) {
    char& c = turned[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      c = static_cast<char>(c ^ 0x20);
      letters = true;
    }
  }
  if (!letters) return;
  if (lstat(turned.c_str(), &st) != 0) {
    if (errno == ENOENT) emu_volume_set_letter_case(dev, EMU_VOLUME_KEEPS_CASE);
    return;
  }
  int as_written, as_turned;
  if (emu_folder_lists(AT_FDCWD, entry.c_str(), turned.c_str(), 0, &as_written, &as_turned) != 0) return;
  emu_volume_set_letter_case(dev, as_written && as_turned ? EMU_VOLUME_KEEPS_CASE : EMU_VOLUME_FOLDS_CASE);
}

// On a file system that finds a name in any letter case itself (exFAT,
// FAT), a name found as written may be spelled otherwise on disk, and a
// user-space driver of it gives each spelling a file of its own (its own
// inode number, its own locks): components 0 to count - 1, each existing,
// the last on device dev, take their spelling on disk, from the last up
// while their folder is on such a device (a mount point's name is its
// outer file system's). Each such component first ends a change of its
// case that a kill broke off (emu_respell_settle_at): true when one was
// ended, and the path is to be looked up again.
bool spell_as_on_disk(std::string* path, std::vector<size_t>* ends, size_t base_len, size_t count, dev_t dev) {
  if (count == 0) return false;
  int letter_case = emu_volume_letter_case(dev);
  if (letter_case == EMU_VOLUME_CASE_UNKNOWN) {
    learn_folding(path->substr(0, (*ends)[count - 1]), component_start(*ends, base_len, count - 1), dev);
    letter_case = emu_volume_letter_case(dev);
  }
  if (letter_case != EMU_VOLUME_FOLDS_CASE) return false;
  bool settled = false;
  for (size_t k = count; k-- > 0;) {
    std::string dir = k == 0 ? path->substr(0, base_len) : path->substr(0, (*ends)[k - 1]);
    if (dir.empty()) dir = "/";
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || emu_volume_letter_case(st.st_dev) != EMU_VOLUME_FOLDS_CASE) break;
    settled = emu_respell_settle_at(AT_FDCWD, path->substr(0, (*ends)[k]).c_str()) != 0 || settled;
    const size_t start = component_start(*ends, base_len, k);
    const std::string name = path->substr(start, (*ends)[k] - start);
    char* found = emu_folder_spelling(dir.c_str(), &st, name.c_str());
    if (found != nullptr && name != found) respell(path, ends, base_len, k, found);
    free(found);
  }
  return settled;
}

// Resolves the letter case of the components of path (after base_len bytes
// of directory): the exact spelling where it exists; otherwise, from the
// first component that does not exist on, each one is looked up in its
// folder, and from the first that has no match there on, the rest is kept
// as written. *probe keeps what the lookups learnt of the final path.
// True when a change of case that a kill broke off was ended on the way,
// and the path is to be looked up again.
bool resolve_case_once(std::string* path, std::vector<size_t>* ends, size_t base_len, emu_path_probe* probe) {
  const size_t n = ends->size();
  size_t done = 0;  // components known to exist as now spelled
  struct stat st;
  while (done < n) {
    if (lstat(path->c_str(), &probe->lst) == 0) {
      probe->lstat_state = 1;
      return spell_as_on_disk(path, ends, base_len, n, probe->lst.st_dev);
    }
    if (errno != ENOENT) return false;
    // The deepest folder on the way that exists as spelled.
    size_t k = n - 1;
    bool have_st = false;
    for (; k > done; --k) {
      const std::string prefix = path->substr(0, (*ends)[k - 1]);
      if (lstat(prefix.c_str(), &st) == 0) {
        have_st = true;
        break;
      }
      if (errno != ENOENT) return false;
    }
    std::string dir = k == 0 ? path->substr(0, base_len) : path->substr(0, (*ends)[k - 1]);
    if (dir.empty()) dir = "/";
    if ((!have_st || S_ISLNK(st.st_mode)) && stat(dir.c_str(), &st) != 0) return false;
    const size_t start = component_start(*ends, base_len, k);
    const std::string name = path->substr(start, (*ends)[k] - start);
    char* found = emu_folder_spelling(dir.c_str(), &st, name.c_str());
    if (found == nullptr) {
      // A name missing where the volume folds case may stand aside in a
      // change of its case that a kill broke off.
      if ((emu_volume_letter_case(st.st_dev) == EMU_VOLUME_FOLDS_CASE) &&
          emu_respell_settle_at(AT_FDCWD, path->substr(0, (*ends)[k]).c_str()) != 0)
        return true;
      // Nothing below a missing name exists: the path is missing as it was
      // asked above.
      probe->lstat_state = -1;
      probe->parent_is_dir = k == n - 1 && S_ISDIR(st.st_mode) ? 1 : 0;
      if (probe->parent_is_dir) probe->parent_dev = st.st_dev;
      return spell_as_on_disk(path, ends, base_len, k, st.st_dev);
    }
    respell(path, ends, base_len, k, found);
    free(found);
    done = k + 1;
  }
  return false;
}

// resolve_case_once, again once where it ended a broken-off change of case.
void resolve_case(std::string* path, std::vector<size_t>* ends, size_t base_len, emu_path_probe* probe) {
  if (resolve_case_once(path, ends, base_len, probe)) {
    *probe = emu_path_probe{};
    resolve_case_once(path, ends, base_len, probe);
  }
}

// Appends the components of rest (a full form's tail, separated by
// backslashes) to path as written; false for a device name.
bool append_components(std::string* path, std::vector<size_t>* ends, const char* rest) {
  const char* s = rest;
  while (*s != '\0') {
    while (*s == '\\') ++s;
    const char* start = s;
    while (*s != '\0' && *s != '\\') ++s;
    if (s == start) continue;
    // A device name is no file on disk.
    if (emu_is_device_name(start, static_cast<size_t>(s - start))) return false;
    *path += '/';
    path->append(start, static_cast<size_t>(s - start));
    ends->push_back(path->size());
  }
  return true;
}

}  // namespace

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The drive's directory, or for \\server\share the network root, under
// which server and share are directories; null with *error.
char* base_dir(const char* full, DWORD* error) {
  const bool drive = full[1] == ':';
  char* dir = drive ? emu_path_state_drive_dir(full[0]) : emu_path_state_netroot();
  if (dir == nullptr) *error = drive ? ERROR_PATH_NOT_FOUND : ERROR_BAD_NETPATH;
  return dir;
}

// Appends to *path each component of rest from component i on, as
// written.
void append_rest(std::string* path, const std::vector<std::string>& rest, size_t i) {
  for (; i < rest.size(); ++i) *path += '/' + rest[i];
}

// The components of rest (a full form's tail); false for a device name.
bool split_components(const char* rest, std::vector<std::string>* out) {
  std::string path;
  std::vector<size_t> ends;
  if (!append_components(&path, &ends, rest)) return false;
  for (size_t i = 0, at = 0; i < ends.size(); at = ends[i++]) out->push_back(path.substr(at + 1, ends[i] - at - 1));
  return true;
}

// Ends a change of the case of name in the folder open as dir that a kill
// broke off, where the volume finds any case (emu_respell_settle_at): true
// when one was ended. found: the name's status, null when it is missing
// (errno ENOENT). errno stays as it was.
bool settled_below(int dir, const std::string& name, const struct stat* found) {
  const int err = errno;
  struct stat st;
  const bool folds = found != nullptr ? (emu_volume_letter_case(found->st_dev) == EMU_VOLUME_FOLDS_CASE)
                                      : err == ENOENT && fstat(dir, &st) == 0 &&
                                            (emu_volume_letter_case(st.st_dev) == EMU_VOLUME_FOLDS_CASE);
  const bool settled = folds && emu_respell_settle_at(dir, name.c_str()) != 0;
  errno = err;
  return settled;
}

// The components of rest looked up below a folder a walk holds (held,
// its descriptor, at linux_path): each as written first, else, unless a
// walk listed it there, without regard to case in its folder, read
// through the descriptor, never by the names above; a link or anything
// but a folder is not gone through, and a folder a walk holds is taken
// from the walk. From the first that cannot be looked up on, the rest
// stays as written.
std::string resolve_below(int held, void* held_walk, const char* linux_path, const std::vector<std::string>& rest,
                          emu_path_probe* probe) {
  std::string path = strcmp(linux_path, "/") == 0 ? std::string() : std::string(linux_path);
  int dir = held;
  void* walk = held_walk;  // the walk holding dir, or null
  int owned = -1;
  size_t i = 0;
  for (; dir >= 0 && i < rest.size(); ++i) {
    const bool last = i + 1 == rest.size();
    struct stat st;
    // A name a call kept here is the entry it was looked up to then.
    const char* kept = emu_walk_folder_kept(walk, rest[i].c_str());
    std::string name = kept != nullptr ? kept : rest[i];
    // A name the walk listed in its own folder is the walk's: taken as
    // written, with no status read (an act on it reads its own).
    const bool listed = kept != nullptr || emu_walk_folder_lists(walk, name.c_str()) != 0;
    if (last && listed) {
      path += '/' + name;
      ++i;
      break;
    }
    int looked = fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    // A change of case a kill broke off ends first where the volume finds
    // any case (spell_as_on_disk).
    if (!listed && settled_below(dir, name, looked == 0 ? &st : nullptr))
      looked = fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    if (looked == 0) {
      // Found as written where the file system finds any case: the
      // spelling on disk (spell_as_on_disk).
      char* found = !listed && emu_volume_letter_case(st.st_dev) == EMU_VOLUME_FOLDS_CASE
                        ? emu_folder_spelling_at(dir, path.empty() ? "/" : path.c_str(), name.c_str())
                        : nullptr;
      if (found != nullptr) name = found;
      free(found);
    } else {
      if (errno != ENOENT) break;
      // A name the walk listed here is its own: gone since, it is missing.
      const char* folder = path.empty() ? "/" : path.c_str();
      char* found = listed ? nullptr : emu_folder_spelling_at(dir, folder, name.c_str());
      if (found != nullptr) {
        name = found;
        free(found);
      }
      if (found == nullptr || fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Nothing below a missing name exists.
        probe->lstat_state = -1;
        probe->parent_is_dir = last ? 1 : 0;
        break;
      }
    }
    path += '/' + name;
    if (last) {
      probe->lstat_state = 1;
      probe->lst = st;
      ++i;
      break;
    }
    if (!S_ISDIR(st.st_mode)) {
      ++i;
      break;
    }
    const int held_next = emu_walk_folder_held(path.c_str(), path.size(), &walk);
    const int next = held_next != EMU_WALK_FOLDER_NOT_HELD ? held_next : openat(dir, name.c_str(), kFolderFlags);
    if (owned >= 0) close(owned);
    owned = held_next != EMU_WALK_FOLDER_NOT_HELD ? -1 : next;
    dir = next;
  }
  if (owned >= 0) close(owned);
  append_rest(&path, rest, i);
  if (path.empty()) path = "/";
  return path;
}

// The components of rest appended as written to linux_path, the folder a
// walk made; null with *error.
char* below_made(const char* linux_path, const char* rest, DWORD* error) {
  std::string path = strcmp(linux_path, "/") == 0 ? std::string() : std::string(linux_path);
  std::vector<size_t> ends;
  if (!append_components(&path, &ends, rest)) {
    *error = ERROR_INVALID_NAME;
    return nullptr;
  }
  if (path.empty()) path = "/";
  char* out = strdup(path.c_str());
  if (out == nullptr) *error = ERROR_NOT_ENOUGH_MEMORY;
  return out;
}

// Whether the components of full from byte from to byte to name the folder
// a walk holds (held) when they are looked up as any caller's name is (an
// exact spelling first, of any kind of entry, else without regard to case):
// from dir, a held folder's descriptor (of the walk walk at linux_path), or
// (dir AT_FDCWD) by the path base outside a walk. A caller's name that
// matches a held folder only without regard to case is that folder only
// where the lookup finds that folder itself.
bool names_held(int dir, void* walk, const char* linux_path, const std::string& base, const char* from, const char* to,
                int held) {
  struct stat own;
  if (held < 0 || fstat(held, &own) != 0) return false;
  const std::string part(from, static_cast<size_t>(to - from));
  emu_path_probe probe{};
  if (dir == AT_FDCWD) {
    std::string path = base == "/" ? std::string() : base;
    const size_t base_len = path.size();
    std::vector<size_t> ends;
    if (!append_components(&path, &ends, part.c_str()) || ends.empty()) return false;
    resolve_case(&path, &ends, base_len, &probe);
  } else {
    std::vector<std::string> names;
    if (!split_components(part.c_str(), &names)) return false;
    resolve_below(dir, walk, linux_path, names, &probe);
  }
  return probe.lstat_state == 1 && S_ISDIR(probe.lst.st_mode) && probe.lst.st_dev == own.st_dev &&
         probe.lst.st_ino == own.st_ino;
}

}  // namespace

namespace {

char* resolve_full(const char* full, DWORD* error, emu_path_probe* probe) {
  probe->lstat_state = 0;
  probe->parent_is_dir = 0;
  probe->parent_dev = 0;
  try {
    // Inside a folder a walk holds, a name is looked up from the held
    // folder: a lookup by the names above could find a link put in place
    // of one since. The walk's own names match its folders as written; a
    // caller's in any case.
    emu_walk_match exact, any_case;
    emu_walk_folder_under(full, &exact, &any_case);
    int held = any_case.fd;
    size_t length = any_case.length;
    const char* held_path = any_case.linux_path;
    void* held_walk = any_case.walk;
    bool made = any_case.made != 0;
    if (held != EMU_WALK_FOLDER_NOT_HELD) {
      bool from_top = false;
      if (exact.length != length) {
        // Matched only without regard to case: the held folder only where
        // the lookup finds it, so that an exact spelling of another entry
        // wins, and of two twins a third spelling picks the same one inside
        // a walk as outside.
        std::string base;
        if (exact.fd == EMU_WALK_FOLDER_NOT_HELD) {
          char* dir = base_dir(full, error);
          if (dir == nullptr) return nullptr;
          base = dir;
          free(dir);
        }
        const bool top = exact.fd == EMU_WALK_FOLDER_NOT_HELD;
        if (!names_held(top ? AT_FDCWD : exact.fd, exact.walk, exact.linux_path, base, full + (top ? 2 : exact.length),
                        full + length, held)) {
          from_top = exact.fd == EMU_WALK_FOLDER_NOT_HELD;
          held = exact.fd;
          length = exact.length;
          held_path = exact.linux_path;
          held_walk = exact.walk;
          made = exact.made != 0;
        }
      }
      if (!from_top) {
        // A folder the walk made holds the names it put there, and what
        // another process adds beside them: its own are taken as written.
        if (made && held >= 0) return below_made(held_path, full + length, error);
        std::vector<std::string> rest;
        if (!split_components(full + length, &rest)) {
          *error = ERROR_INVALID_NAME;
          return nullptr;
        }
        char* out = strdup(resolve_below(held, held_walk, held_path, rest, probe).c_str());
        if (out == nullptr) *error = ERROR_NOT_ENOUGH_MEMORY;
        return out;
      }
    }
  } catch (...) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  char* dir = base_dir(full, error);
  if (dir == nullptr) return nullptr;
  std::string path;
  std::vector<size_t> ends;
  try {
    path = dir;
    free(dir);
    dir = nullptr;
    const bool at_root = path == "/";
    const size_t base_len = at_root ? 0 : path.size();
    if (at_root) path.clear();
    if (!append_components(&path, &ends, full + 2)) {
      *error = ERROR_INVALID_NAME;
      return nullptr;
    }
    if (path.empty()) path = "/";
    if (!ends.empty()) resolve_case(&path, &ends, base_len, probe);
  } catch (...) {
    free(dir);
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  char* out = strdup(path.c_str());
  if (out == nullptr) *error = ERROR_NOT_ENOUGH_MEMORY;
  return out;
}

}  // namespace

extern "C" char* emu_path_linux_from_full_probe(const char* full, DWORD* error, emu_path_probe* probe) {
  // What was learned of a volume unmounted since is not the name's.
  emu_volume_notice_mounts();
  char* path = resolve_full(full, error, probe);
  // A folder move killed half-way on a volume that finds names in any
  // case (entry by entry, or through an empty folder made to claim the
  // name) is put back before any call acts on either of its names, and the
  // name is looked up anew.
  static thread_local bool settling = false;
  if (path == nullptr || settling || probe->lstat_state != 1 ||
      emu_volume_letter_case(probe->lst.st_dev) != EMU_VOLUME_FOLDS_CASE || emu_folder_moves_settle(path) == 0)
    return path;
  free(path);
  settling = true;
  path = resolve_full(full, error, probe);
  settling = false;
  return path;
}

extern "C" char* emu_path_linux_from_full(const char* full, DWORD* error) {
  emu_path_probe unused;
  return emu_path_linux_from_full_probe(full, error, &unused);
}

namespace {

char* to_linux_dup(const char* winname, DWORD* error, emu_path_probe* probe) {
  char* full = emu_path_full_dup(winname, error);
  if (full == nullptr) return nullptr;
  char* linux_path = emu_path_linux_from_full_probe(full, error, probe);
  free(full);
  return linux_path;
}

char* to_linux_wdup(const char16_t* winname, DWORD* error, emu_path_probe* probe) {
  char* name = emu_wide_name_dup(winname, error);
  if (name == nullptr) return nullptr;
  char* linux_path = to_linux_dup(name, error, probe);
  free(name);
  return linux_path;
}

}  // namespace

extern "C" char* emu_path_to_linux_dup(const char* winname, DWORD* error) {
  DWORD dummy;
  emu_path_probe unused;
  return to_linux_dup(winname, error != nullptr ? error : &dummy, &unused);
}

extern "C" char* emu_path_to_linux_wdup(const char16_t* winname, DWORD* error) {
  DWORD dummy;
  emu_path_probe unused;
  return to_linux_wdup(winname, error != nullptr ? error : &dummy, &unused);
}

extern "C" char* emu_path_to_linux_dup_probe(const char* winname, DWORD* error, emu_path_probe* probe) {
  DWORD dummy;
  probe->lstat_state = 0;
  probe->parent_is_dir = 0;
  probe->parent_dev = 0;
  return to_linux_dup(winname, error != nullptr ? error : &dummy, probe);
}

extern "C" char* emu_path_to_linux_wdup_probe(const char16_t* winname, DWORD* error, emu_path_probe* probe) {
  DWORD dummy;
  probe->lstat_state = 0;
  probe->parent_is_dir = 0;
  probe->parent_dev = 0;
  return to_linux_wdup(winname, error != nullptr ? error : &dummy, probe);
}

extern "C" int emu_path_probe_stat(const char* linux_path, const emu_path_probe* probe, int follow, struct stat* st) {
  // An entry of a folder a walk holds is read there: what the translation
  // found by name may lie behind a link put in place of a folder above.
  const int held = emu_walk_folder_stat(linux_path, follow, st);
  if (held != EMU_WALK_FOLDER_NOT_HELD) return held;
  if (probe->lstat_state == -1) {
    // A missing name is missing whether links are followed or not.
    errno = ENOENT;
    return -1;
  }
  if (probe->lstat_state == 1 && !(follow && S_ISLNK(probe->lst.st_mode))) {
    *st = probe->lst;
    return 0;
  }
  return follow ? stat(linux_path, st) : lstat(linux_path, st);
}

extern "C" DWORD emu_path_probe_error(int err, const char* linux_path, const emu_path_probe* probe) {
  if (err == ENOENT && probe->lstat_state == -1 && probe->parent_is_dir) return ERROR_FILE_NOT_FOUND;
  return emu_path_errno_error(err, linux_path);
}

static int copy_out(char* linux_path, DWORD error, char* out, size_t outsize) {
  if (linux_path == nullptr) return static_cast<int>(error);
  size_t len = strlen(linux_path);
  int rc = 0;
  if (len >= outsize)
    rc = ERROR_INSUFFICIENT_BUFFER;
  else
    memcpy(out, linux_path, len + 1);
  free(linux_path);
  return rc;
}

extern "C" int emu_path_to_linux(const char* winname, char* out, size_t outsize) {
  if (out == nullptr && outsize != 0) return ERROR_INVALID_PARAMETER;
  DWORD error = ERROR_SUCCESS;
  char* linux_path = emu_path_to_linux_dup(winname, &error);
  return copy_out(linux_path, error, out, outsize);
}

extern "C" int emu_path_to_linux_w(const char16_t* winname, char* out, size_t outsize) {
  if (out == nullptr && outsize != 0) return ERROR_INVALID_PARAMETER;
  DWORD error = ERROR_SUCCESS;
  char* linux_path = emu_path_to_linux_wdup(winname, &error);
  return copy_out(linux_path, error, out, outsize);
}
