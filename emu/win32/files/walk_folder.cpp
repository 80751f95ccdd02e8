// The folders a tree walk is in, held open for the listing of each and the
// acts on its entries. The walk's root is opened by its name, a link in
// its place refused; every folder below it is opened relative to the
// folder it was listed in, a link refused there too. The listing and every
// act on an entry then work relative to the held descriptor, so no name
// inside the tree is resolved again: a folder swapped for a link above an
// entry, once the walk holds the entry's folder, changes nothing outside
// the tree. A folder that could not be held keeps its failure, which every
// act in it then reports instead of finding the folder again by name.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "emu/win32/core/names.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/text/name_compare.h"
#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/listed_names.h"
#include "emu/win32/files/no_link.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/walk_folder.h"

namespace {

// A name a call kept in a held folder (emu_walk_folder_keep_w).
struct KeptName {
  std::string spelling;  // the last component as the caller spelled it
  std::string entry;     // the name of the entry it was looked up to, as last found
  bool found;            // an entry stood there when it was kept
  dev_t dev;             // that entry's identity, a link itself
  ino_t ino;
};

struct WalkFolder {
  char* full;  // the full Windows form the walk entered by
  size_t full_length;
  char* linux_path;  // without a trailing separator
  int fd;            // O_PATH descriptor, -1 when the folder could not be held
  int error;         // errno of that failure
  WalkFolder* outer;
  bool made;  // the walk made it (emu_walk_folder_made)
  // The names its listings read, null before the first: the walk's own
  // names, taken as written.
  ListedNames* listed;
  // The names a call kept in it (emu_walk_folder_keep_w).
  std::vector<KeptName>* kept;
};

// The walks of one thread nest: a sub-folder's walk inside its folder's,
// the clean-up of a copy beside the copy's source walk.
thread_local WalkFolder* current = nullptr;
// How many of them keep names: none, and a lookup asks no walk for them.
thread_local int keeping = 0;

// The innermost held folder named by the first length bytes of path.
WalkFolder* held_at(const char* path, size_t length) {
  for (WalkFolder* walk = current; walk != nullptr; walk = walk->outer)
    if (strncmp(walk->linux_path, path, length) == 0 && walk->linux_path[length] == '\0') return walk;
  return nullptr;
}

constexpr int kFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder name opened in dir; a link there fails with ELOOP, anything
// else that is no folder with ENOTDIR.
int open_in(int dir, const char* name) {
  const int fd = emu_sys_openat(dir, name, kFlags);
  struct stat st;
  if (fd < 0 && errno == ENOTDIR && fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    errno = ELOOP;
  return fd;
}

// The folder opened through a held one where the walk holds it or its
// folder, else by its name; -1 with errno.
int open_walk_folder(const char* path, size_t length) {
  WalkFolder* held = held_at(path, length);
  const char* name = ".";
  const char* slash = static_cast<const char*>(memrchr(path, '/', length));
  if (held == nullptr && slash != nullptr && slash + 1 < path + length) {
    held = held_at(path, slash == path ? 1 : static_cast<size_t>(slash - path));
    name = slash + 1;
  }
  if (held == nullptr) return open_in(AT_FDCWD, path);
  if (held->fd >= 0) return open_in(held->fd, name);
  errno = held->error;
  return -1;
}

}  // namespace

namespace {

void* enter(const char* name) {
  // A folder renamed (to another case of its name) between its lookup and
  // its open is looked up once more, unless the lookup found it missing:
  // one rename cannot take it from both.
  for (int look = 0;; ++look) {
    emu_file_name file;
    emu_path_probe probe;
    if (emu_file_name_resolve_probe(name, &file, &probe) != ERROR_SUCCESS) return nullptr;
    size_t length = strlen(file.linux_path);
    while (length > 1 && file.linux_path[length - 1] == '/') --length;
    auto* walk = static_cast<WalkFolder*>(malloc(sizeof(WalkFolder)));
    char* path = walk != nullptr ? strndup(file.linux_path, length) : nullptr;
    char* full = file.full;
    file.full = nullptr;
    emu_file_name_free(&file);
    // Without memory the walk goes on as it would without this: each act
    // opens the folder itself.
    if (path == nullptr) {
      free(walk);
      free(full);
      return nullptr;
    }
    const int fd = open_walk_folder(path, length);
    if (fd < 0 && errno == ENOENT && probe.lstat_state != -1 && look == 0) {
      free(walk);
      free(path);
      free(full);
      continue;
    }
    *walk = WalkFolder{full, strlen(full), path, fd, fd < 0 ? errno : 0, current, false, nullptr, nullptr};
    current = walk;
    return walk;
  }
}

}  // namespace

extern "C" void* emu_walk_folder_enter_w(LPCWSTR folder) {
  return emu_through_narrow_name(folder, static_cast<void*>(nullptr), enter);
}

extern "C" void* emu_walk_folder_enter_a(LPCSTR folder) {
  return emu_through_acp_name(folder, static_cast<void*>(nullptr), enter);
}

extern "C" void emu_walk_folder_leave(void* scope) {
  auto* walk = static_cast<WalkFolder*>(scope);
  if (walk == nullptr) return;
  if (walk->fd >= 0) close(walk->fd);
  current = walk->outer;
  if (walk->kept != nullptr) --keeping;
  delete walk->kept;
  delete walk->listed;
  free(walk->full);
  free(walk->linux_path);
  free(walk);
}

namespace {

// One component of two full forms alike without regard to case, as the
// lookup compares names.
bool same_component_nocase(const char* a, size_t a_length, const char* b, size_t b_length) {
  if (a_length > NAME_MAX || b_length > NAME_MAX) return false;
  // Two ASCII names fold byte by byte.
  bool ascii = a_length == b_length;
  for (size_t i = 0; ascii && i < a_length; ++i) ascii = ((a[i] | b[i]) & 0x80) == 0;
  if (ascii) return strncasecmp(a, b, a_length) == 0;
  char x[NAME_MAX + 1], y[NAME_MAX + 1];
  memcpy(x, a, a_length);
  x[a_length] = '\0';
  memcpy(y, b, b_length);
  y[b_length] = '\0';
  return emu_name_compare_nocase(x, y) == 0;
}

// The bytes of full that the full form entered (entered_length bytes)
// names, compared component by component: byte for byte, or (nocase) also
// without regard to case; 0 when full does not begin with it.
size_t match_length(const char* entered, size_t entered_length, const char* full, bool nocase) {
  const size_t n = entered_length;
  if (strncmp(entered, full, n) == 0) return full[n] == '\0' || full[n] == '\\' || entered[n - 1] == '\\' ? n : 0;
  if (!nocase) return 0;
  const char* a = entered;
  const char* b = full;
  for (;;) {
    if (*a == '\0') return *b == '\0' || *b == '\\' || a[-1] == '\\' ? static_cast<size_t>(b - full) : 0;
    const char* a_end = strchrnul(a, '\\');
    const char* b_end = strchrnul(b, '\\');
    if (!same_component_nocase(a, static_cast<size_t>(a_end - a), b, static_cast<size_t>(b_end - b))) return 0;
    a = a_end;
    b = b_end;
    if (*a == '\\') {
      if (*b != '\\') return 0;
      ++a;
      ++b;
    }
  }
}

}  // namespace

namespace {

// Takes walk as *match when it is deeper (n bytes of the form) or as deep
// and spelled as the caller spells it (exact); of two alike, the first
// seen, the innermost walk.
void prefer(WalkFolder* walk, size_t n, bool exact, emu_walk_match* match, bool* match_exact) {
  if (n == 0 || n < match->length) return;
  if (match->fd != EMU_WALK_FOLDER_NOT_HELD && n == match->length && (*match_exact || !exact)) return;
  *match = emu_walk_match{walk->fd, walk->error, n, walk->linux_path, walk->made ? 1 : 0, walk};
  *match_exact = exact;
}

}  // namespace

extern "C" void emu_walk_folder_under(const char* full, emu_walk_match* exact, emu_walk_match* any_case) {
  *exact = emu_walk_match{EMU_WALK_FOLDER_NOT_HELD, 0, 0, nullptr, 0, nullptr};
  *any_case = *exact;
  bool exact_spelled = false, any_spelled = false;
  // Outside every walk this costs one load.
  for (WalkFolder* walk = current; walk != nullptr; walk = walk->outer) {
    const size_t n = match_length(walk->full, walk->full_length, full, false);
    if (n != 0) {
      prefer(walk, n, true, exact, &exact_spelled);
      prefer(walk, n, true, any_case, &any_spelled);
    } else {
      prefer(walk, match_length(walk->full, walk->full_length, full, true), false, any_case, &any_spelled);
    }
  }
}

extern "C" int emu_walk_folder_held(const char* path, size_t length, void** held) {
  WalkFolder* walk = held_at(path, length);
  if (held != nullptr) *held = walk;
  if (walk == nullptr) return EMU_WALK_FOLDER_NOT_HELD;
  if (walk->fd < 0) errno = walk->error;
  return walk->fd;
}

extern "C" void emu_walk_folder_listed(void* held, const char* name) {
  auto* walk = static_cast<WalkFolder*>(held);
  try {
    if (walk->listed == nullptr) walk->listed = new ListedNames;
    walk->listed->add(name);
  } catch (...) {
    // Without memory the name is looked up as a caller's would be.
  }
}

extern "C" int emu_walk_folder_lists(const void* held, const char* name) {
  const auto* walk = static_cast<const WalkFolder*>(held);
  return walk != nullptr && walk->listed != nullptr && walk->listed->has(name) ? 1 : 0;
}

namespace {

// Whether name in the folder w holds is another kept name's entry, one of
// another identity: that name is the other's, never followed to.
bool kept_for_other(const WalkFolder* w, const KeptName& k, const char* name) {
  for (const WalkFolder* o = current; o != nullptr; o = o->outer) {
    if (o->kept == nullptr || strcmp(o->linux_path, w->linux_path) != 0) continue;
    for (const KeptName& other : *o->kept)
      if (other.found && other.entry == name && (other.dev != k.dev || other.ino != k.ino)) return true;
  }
  return false;
}

// Reads the folder w holds for an entry of k's identity whose name
// differs from k's spelling only in case, and keeps that name; false when
// none is there (or the folder cannot be read).
bool find_by_identity(const WalkFolder* w, KeptName* k) {
  const int fd = openat(w->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
  if (dir == nullptr) {
    if (fd >= 0) close(fd);
    return false;
  }
  bool found = false;
  struct stat st;
  for (const dirent* e; !found && (e = readdir(dir)) != nullptr;) {
    if (!same_component_nocase(e->d_name, strlen(e->d_name), k->spelling.data(), k->spelling.size()) ||
        fstatat(w->fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != k->dev || st.st_ino != k->ino ||
        (!S_ISDIR(st.st_mode) && st.st_nlink != 1) || kept_for_other(w, *k, e->d_name))
      continue;
    try {
      k->entry = e->d_name;
      found = true;
    } catch (...) {
      // Without memory the name stays as it was kept.
    }
  }
  closedir(dir);
  return found;
}

// The entry a kept name was looked up to, found again where another
// process renamed it to another case of its name (a rename of the held
// folder itself changes nothing here): once the kept spelling names no
// entry, or another entry than kept (the entry exchanged with its twin in
// one rename), the held folder is read for one of the kept identity, and
// the name keeps its spelling from then on. Every step of a call thus acts
// on one entry, never on the twin for one step and on the entry for the
// next. A file of several links is not told from its other names, so it is
// never followed. A listing read while the entry is renamed may show
// neither name, so the folder is read twice before the entry is taken as
// gone from it (put aside or removed by the call itself): from then on the
// name stays as it was kept, and what stands there later is what the call
// put there.
void follow(const WalkFolder* w, KeptName* k) {
  struct stat st;
  if (fstatat(w->fd, k->entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (st.st_dev == k->dev && st.st_ino == k->ino) return;
  } else if (errno != ENOENT) {
    return;
  }
  for (int look = 0; look < 2; ++look)
    if (find_by_identity(w, k)) return;
  k->found = false;
}

}  // namespace

extern "C" const char* emu_walk_folder_kept(const void* held, const char* name) {
  const auto* walk = static_cast<const WalkFolder*>(held);
  if (keeping == 0 || walk == nullptr) return nullptr;
  // Another walk of the same folder (a move holding its source's folder
  // and its target's) keeps names there too.
  for (WalkFolder* w = current; w != nullptr; w = w->outer) {
    if (w->kept == nullptr || strcmp(w->linux_path, walk->linux_path) != 0) continue;
    for (KeptName& k : *w->kept) {
      if (k.spelling != name) continue;
      if (k.found && w->fd >= 0) follow(w, &k);
      return k.entry.c_str();
    }
  }
  return nullptr;
}

extern "C" void emu_walk_folder_moved(int dir, const char* entry) {
  if (keeping == 0 || dir < 0) return;
  const WalkFolder* held = nullptr;
  for (const WalkFolder* w = current; w != nullptr && held == nullptr; w = w->outer)
    if (w->fd == dir) held = w;
  if (held == nullptr) return;
  for (WalkFolder* w = current; w != nullptr; w = w->outer) {
    if (w->kept == nullptr || strcmp(w->linux_path, held->linux_path) != 0) continue;
    for (KeptName& k : *w->kept)
      if (k.found && k.entry == entry) k.found = false;
  }
}

namespace {

// The last component of a full form or a Linux path, a closing separator
// left out.
std::string last_of(const char* path, char separator) {
  size_t end = strlen(path);
  while (end > 1 && path[end - 1] == separator) --end;
  size_t start = end;
  while (start > 0 && path[start - 1] != separator) --start;
  return std::string(path + start, end - start);
}

// The entry of the held folder that a resolved name names, into *entry;
// false when the name is of another folder.
bool entry_of(const WalkFolder* walk, const emu_file_name& file, std::string* entry) {
  *entry = last_of(file.linux_path, '/');
  size_t folder = strlen(file.linux_path);
  while (folder > 1 && file.linux_path[folder - 1] == '/') --folder;
  folder -= entry->size();
  if (folder > 1) --folder;  // its separator
  return !entry->empty() && strlen(walk->linux_path) == folder &&
         strncmp(walk->linux_path, file.linux_path, folder) == 0;
}

// Resolves name to an entry of the held folder, with its status when one
// stands there (*found). A listing read while another process renames an
// entry of the folder may show neither of its names: a name found nowhere
// is looked up once more, and one rename cannot hide the entry from both.
DWORD resolve_entry(const WalkFolder* walk, const char* name, std::string* spelling, std::string* entry, bool* found,
                    struct stat* st) {
  *found = false;
  for (int look = 0; look < 2 && !*found; ++look) {
    emu_file_name file;
    DWORD error = emu_file_name_resolve(name, &file);
    if (error != ERROR_SUCCESS) return look == 0 ? error : ERROR_SUCCESS;
    try {
      std::string found_entry;
      if (!entry_of(walk, file, &found_entry)) {
        error = ERROR_INVALID_PARAMETER;
      } else {
        *found = walk->fd >= 0 && fstatat(walk->fd, found_entry.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
        if (look == 0 || *found) {
          *spelling = last_of(file.full, '\\');
          *entry = std::move(found_entry);
        }
      }
    } catch (...) {
      emu_file_name_free(&file);
      throw;
    }
    emu_file_name_free(&file);
    if (error != ERROR_SUCCESS) return look == 0 ? error : ERROR_SUCCESS;
    if (walk->fd < 0) break;
  }
  return ERROR_SUCCESS;
}

BOOL keep(WalkFolder* walk, const char* name) {
  DWORD error = ERROR_SUCCESS;
  try {
    std::string spelling, entry;
    bool found;
    struct stat st;
    error = resolve_entry(walk, name, &spelling, &entry, &found, &st);
    if (error == ERROR_SUCCESS) {
      if (walk->kept == nullptr) {
        walk->kept = new std::vector<KeptName>;
        ++keeping;
      }
      // The entry's identity, by which it is found again if another
      // process renames it to another case.
      walk->kept->push_back(KeptName{spelling, entry, found, found ? st.st_dev : 0, found ? st.st_ino : 0});
    }
  } catch (...) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  }
  if (error != ERROR_SUCCESS) SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" BOOL emu_walk_folder_keep_w(void* walk, LPCWSTR name) {
  if (walk == nullptr) return FALSE;
  return emu_through_narrow_name(name, FALSE,
                                 [walk](const char* name8) { return keep(static_cast<WalkFolder*>(walk), name8); });
}

extern "C" BOOL emu_walk_folder_keep_a(void* walk, LPCSTR name) {
  if (walk == nullptr) return FALSE;
  return emu_through_acp_name(name, FALSE,
                              [walk](const char* name8) { return keep(static_cast<WalkFolder*>(walk), name8); });
}

extern "C" int emu_walk_folder_of(const char* linux_path, char* name) {
  // Outside every walk this costs one load.
  if (current == nullptr) return EMU_WALK_FOLDER_NOT_HELD;
  size_t length = strlen(linux_path);
  while (length > 1 && linux_path[length - 1] == '/') --length;
  const char* slash = static_cast<const char*>(memrchr(linux_path, '/', length));
  if (slash == nullptr || slash + 1 == linux_path + length) return EMU_WALK_FOLDER_NOT_HELD;
  WalkFolder* walk = held_at(linux_path, slash == linux_path ? 1 : static_cast<size_t>(slash - linux_path));
  if (walk == nullptr) return EMU_WALK_FOLDER_NOT_HELD;
  const size_t name_length = static_cast<size_t>(linux_path + length - (slash + 1));
  if (walk->fd < 0 || name_length > NAME_MAX) {
    errno = walk->fd < 0 ? walk->error : ENAMETOOLONG;
    return -1;
  }
  memcpy(name, slash + 1, name_length);
  name[name_length] = '\0';
  return walk->fd;
}

extern "C" int emu_walk_active(void) { return current != nullptr ? 1 : 0; }

extern "C" int emu_walk_folder_stat(const char* linux_path, int follow, struct stat* st) {
  char name[NAME_MAX + 1];
  const int dir = emu_walk_folder_of(linux_path, name);
  if (dir < 0) return dir == EMU_WALK_FOLDER_NOT_HELD ? dir : -1;
  // A name ending in a separator names a folder, through a link too.
  const size_t length = strlen(linux_path);
  const bool folder = length > 1 && linux_path[length - 1] == '/';
  if (fstatat(dir, name, st, follow || folder ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (folder && !S_ISDIR(st->st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  return 0;
}

extern "C" int emu_walk_parent(const char* linux_path, char* buffer, const char** name) {
  *name = linux_path;
  const int dir = emu_walk_folder_of(linux_path, buffer);
  if (dir == EMU_WALK_FOLDER_NOT_HELD) return AT_FDCWD;
  if (dir >= 0) *name = buffer;
  return dir;
}

extern "C" int emu_walk_folder_is_other(const char* linux_path, const struct stat* st) {
  size_t length = strlen(linux_path);
  while (length > 1 && linux_path[length - 1] == '/') --length;
  WalkFolder* walk = held_at(linux_path, length);
  if (walk == nullptr) return 0;
  struct stat held;
  return walk->fd < 0 || fstat(walk->fd, &held) != 0 || held.st_dev != st->st_dev || held.st_ino != st->st_ino;
}

extern "C" void emu_walk_folder_made(const char* linux_path, int fd) {
  if (current == nullptr) return;
  size_t length = strlen(linux_path);
  while (length > 1 && linux_path[length - 1] == '/') --length;
  WalkFolder* walk = held_at(linux_path, length);
  if (walk == nullptr || walk->fd >= 0 || walk->error != ENOENT) return;
  walk->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (walk->fd < 0) walk->error = errno;
  walk->made = walk->fd >= 0;
}

extern "C" BOOL emu_walk_folder_identity(void* scope, uint64_t* device, uint64_t* inode) {
  const auto* walk = static_cast<const WalkFolder*>(scope);
  struct stat st;
  if (walk == nullptr || walk->fd < 0 || fstat(walk->fd, &st) != 0) return FALSE;
  *device = st.st_dev;
  *inode = st.st_ino;
  return TRUE;
}

extern "C" void emu_close_parent_no_link(int fd) {
  if (fd < 0) return;
  // A walk's own descriptors stay open until the walk leaves its folder.
  for (WalkFolder* walk = current; walk != nullptr; walk = walk->outer)
    if (walk->fd == fd) return;
  close(fd);
}
