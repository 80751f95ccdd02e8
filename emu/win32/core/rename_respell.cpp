// A change of letter case of one entry's name, where the file system may
// already find the entry under the new spelling, and the end of one that a
// kill broke off.
#include "emu/win32/core/rename_respell.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "emu/win32/core/move_folder_entries.h"
#include "emu/win32/core/names.h"
#include "emu/win32/core/rename_no_replace.h"
#include "emu/win32/core/side_name.h"
#include "emu/win32/core/sys_seam.h"

namespace {

constexpr char kSuffix[] = ".emu_case";
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A name's characters folded as emu_name_compare_nocase folds them, as
// UTF-8 (an ill-formed byte as itself): every spelling of it gives the same.
std::string folded(const char* name) {
  std::string out;
  emu_fold_name(name, [&out](uint32_t c) {
    if (c >= 0x110000u) {
      out += static_cast<char>(c - 0x110000u);
    } else if (c < 0x80u) {
      out += static_cast<char>(c);
    } else if (c < 0x800u) {
      out += static_cast<char>(0xC0u | (c >> 6));
      out += static_cast<char>(0x80u | (c & 0x3Fu));
    } else if (c < 0x10000u) {
      out += static_cast<char>(0xE0u | (c >> 12));
      out += static_cast<char>(0x80u | ((c >> 6) & 0x3Fu));
      out += static_cast<char>(0x80u | (c & 0x3Fu));
    } else {
      out += static_cast<char>(0xF0u | (c >> 18));
      out += static_cast<char>(0x80u | ((c >> 12) & 0x3Fu));
      out += static_cast<char>(0x80u | ((c >> 6) & 0x3Fu));
      out += static_cast<char>(0x80u | (c & 0x3Fu));
    }
  });
  return out;
}

// Whether the last component of a name fits its side name whole.
bool side_fits(const char* last) { return 1 + strlen(last) + sizeof kSuffix - 1 <= NAME_MAX; }

// The name (in name's folder) an entry takes while its name changes case
// to name: ".<name>.emu_case", which the volume finds by any spelling of
// name and which tells the spelling the change goes to; a name too long
// for that gives a hash of its folded characters, the same for every
// spelling.
std::string side_of(const char* name) {
  const size_t part = emu_name_folder_length(name);
  const char* last = name + part;
  char side[NAME_MAX + 1];
  emu_side_name(side_fits(last) ? last : folded(last).c_str(), kSuffix, side);
  return std::string(name, part) + side;
}

// Reads the folder of a and b (one folder part, "." when none) for their
// last components: whether it lists each, as spelled or (any_case) in any
// letter case, and the spelling it lists a under. 0, or -1 with errno.
int read_listing(int dir, const char* a, const char* b, bool any_case, int* has_a, int* has_b, std::string* as_a) {
  const size_t part = emu_name_folder_length(a);
  const char* last_a = a + part;
  const char* last_b = b + emu_name_folder_length(b);
  const std::string path = part == 0 ? std::string(".") : std::string(a, part);
  const std::string key_a = any_case ? folded(last_a) : std::string();
  const std::string key_b = any_case ? folded(last_b) : std::string();
  const int fd = openat(dir, path.c_str(), kFolderFlags);
  if (fd < 0) return -1;
  DIR* folder = fdopendir(fd);
  if (folder == nullptr) {
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  *has_a = *has_b = 0;
  errno = 0;
  while (!(*has_a && *has_b)) {
    const dirent* e = readdir(folder);
    if (e == nullptr) break;
    const std::string key = any_case ? folded(e->d_name) : std::string();
    const bool is_a = any_case ? key == key_a : strcmp(e->d_name, last_a) == 0;
    const bool is_b = any_case ? key == key_b : strcmp(e->d_name, last_b) == 0;
    if (is_a && !*has_a && as_a != nullptr) *as_a = e->d_name;
    *has_a = *has_a || is_a ? 1 : 0;
    *has_b = *has_b || is_b ? 1 : 0;
  }
  const int err = errno;
  closedir(folder);
  errno = err;
  return err == 0 ? 0 : -1;
}

// Moves every entry of the folder from into the folder to, a sub-folder
// both hold merged the same way, then removes from where it is empty: an
// entry both hold otherwise stays in each.
void merge_folder(int from_dir, const char* from, int to_dir, const char* to) {
  const int source = emu_sys_openat(from_dir, from, kFolderFlags);
  const int target = source < 0 ? -1 : emu_sys_openat(to_dir, to, kFolderFlags);
  std::vector<std::string> names;
  const int listed = target < 0 ? -1 : emu_sys_openat(source, ".", kFolderFlags);
  DIR* listing = listed < 0 ? nullptr : emu_sys_fdopendir(listed);
  if (listing == nullptr && listed >= 0) emu_sys_close(listed);
  if (listing != nullptr) {
    for (const dirent* e; (e = emu_sys_readdir(listing)) != nullptr;)
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    closedir(listing);
  }
  for (const std::string& name : names) {
    struct stat st, there;
    if (emu_sys_fstatat(source, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (emu_sys_fstatat(target, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
      emu_rename_no_replace_at(source, name.c_str(), target, name.c_str());
    else if (S_ISDIR(st.st_mode) && S_ISDIR(there.st_mode))
      merge_folder(source, name.c_str(), target, name.c_str());
  }
  if (target >= 0) emu_sys_close(target);
  if (source >= 0) emu_sys_close(source);
  emu_sys_unlinkat(from_dir, from, AT_REMOVEDIR);
}

// Renames aside to to (one folder) without replacing an entry the folder
// lists under any spelling of to. The kernel may still hold a spelling as
// the entry it named before (a user-space driver's own view of it, kept
// until its time runs out): where the folder lists no spelling of to, a
// link made at to has the kernel ask the driver afresh, which drops that
// view (a volume without links then refuses the link itself), and the
// rename is tried once more; where the link is made, the aside name goes.
// No plain rename is ever made onto such a view: another process may have
// made the name since the listing. 0, or -1 with errno.
int onto_unlisted(int dir, const char* aside, const char* to) {
  if (emu_rename_no_replace_at(dir, aside, dir, to) == 0) return 0;
  const int err = errno;
  int has_aside, has_to;
  if (err != EEXIST || read_listing(dir, aside, to, true, &has_aside, &has_to, nullptr) != 0 || has_to) {
    errno = err;
    return -1;
  }
  if (emu_sys_linkat(dir, aside, dir, to, 0) == 0) {
    if (emu_sys_unlinkat(dir, aside, 0) == 0) return 0;
    const int unlink_err = errno;
    emu_sys_unlinkat(dir, to, 0);
    errno = unlink_err;
    return -1;
  }
  if (errno == EEXIST) return -1;
  return emu_rename_no_replace_at(dir, aside, dir, to);
}

}  // namespace

extern "C" int emu_folder_lists(int dir, const char* a, const char* b, int any_case, int* has_a, int* has_b) {
  return read_listing(dir, a, b, any_case != 0, has_a, has_b, nullptr);
}

extern "C" int emu_respell_settle_at(int dir, const char* name) {
  // Read by plain system calls, as a name's lookup reads.
  const std::string side = side_of(name);
  // A folder's step to or from the side name, killed, first puts the
  // folder back whole at one of the two, or leaves no record behind.
  const int moved = emu_folder_move_settle_at(dir, side.c_str());
  struct stat side_st;
  if (fstatat(dir, side.c_str(), &side_st, AT_SYMLINK_NOFOLLOW) != 0) return moved;
  // The spelling the change went to, read from the side name on disk; a
  // hashed one tells none, and the name asked for is taken.
  const size_t part = emu_name_folder_length(name);
  std::string target = name;
  std::string spelled;
  int has_side, has_target;
  if (read_listing(dir, side.c_str(), name, true, &has_side, &has_target, &spelled) != 0 || !has_side) return moved;
  const size_t kept = spelled.size() - (sizeof kSuffix - 1);
  if (side_fits(name + part) && spelled.size() > sizeof kSuffix &&
      spelled.compare(kept, std::string::npos, kSuffix) == 0)
    target = std::string(name, part) + spelled.substr(1, kept - 1);
  if (!has_target)
    // Neither spelling is there: the change ends under the new one.
    return onto_unlisted(dir, side.c_str(), target.c_str()) == 0 ? 1 : 0;
  // A folder moved entry by entry is split between the two; an empty one
  // only claimed a name.
  struct stat st;
  if (!S_ISDIR(side_st.st_mode) || fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
    return moved;
  merge_folder(dir, side.c_str(), dir, name);
  return 1;
}

extern "C" int emu_rename_respell_at(int dir, const char* from, const char* to) {
  struct stat st;
  if (emu_sys_fstatat(dir, to, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? emu_rename_no_replace_at(dir, from, dir, to) : -1;
  // The new spelling names an entry: a twin where the folder lists both
  // (one inode says nothing, a twin may be a hard link), else the entry
  // itself, found under either spelling (a user-space driver gives each
  // spelling an inode number of its own).
  int has_from, has_to;
  if (emu_folder_lists(dir, from, to, 0, &has_from, &has_to) != 0) return -1;
  if (has_from && has_to) {
    errno = EEXIST;
    return -1;
  }
  // What a change broken off left beside the entry ends first.
  emu_respell_settle_at(dir, from);
  const std::string aside = side_of(to);
  if (emu_rename_no_replace_at(dir, from, dir, aside.c_str()) != 0) return -1;
  // An entry another process made meanwhile under either spelling stays.
  if (onto_unlisted(dir, aside.c_str(), to) == 0) return 0;
  const int err = errno;
  emu_rename_no_replace_at(dir, aside.c_str(), dir, from);
  errno = err;
  return -1;
}
