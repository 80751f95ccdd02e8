// The folder a tree walk is in, held open for the acts on its entries:
// each act would otherwise open the folder again (and close it) for every
// entry it touches. The folder is opened without a link at the first act,
// exactly as that act would open it, and every later act on an entry of the
// folder works relative to the same descriptor: the folder the walk listed,
// even if a link has been put in its place since.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "emu/win32/core/names.h"
#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/no_link.h"
#include "emu/win32/files/walk_folder.h"

namespace {

struct WalkFolder {
  char* linux_path;  // without a trailing separator
  int fd;            // -1 until the first act opens it
  WalkFolder* outer;
};

// One walk per thread at a time; a walk into a sub-folder nests.
thread_local WalkFolder* current = nullptr;

}  // namespace

extern "C" void* emu_walk_folder_enter_w(LPCWSTR folder) {
  DWORD error = ERROR_SUCCESS;
  char* name = folder != nullptr ? emu_wide_name_dup(folder, &error) : nullptr;
  emu_file_name file;
  const bool resolved = name != nullptr && emu_file_name_resolve(name, &file) == ERROR_SUCCESS;
  free(name);
  if (!resolved) return nullptr;
  size_t length = strlen(file.linux_path);
  while (length > 1 && file.linux_path[length - 1] == '/') --length;
  auto* walk = static_cast<WalkFolder*>(malloc(sizeof(WalkFolder)));
  char* path = walk != nullptr ? strndup(file.linux_path, length) : nullptr;
  emu_file_name_free(&file);
  // Without memory the walk goes on as it would without this: each act
  // opens the folder itself.
  if (path == nullptr) {
    free(walk);
    return nullptr;
  }
  *walk = WalkFolder{path, -1, current};
  current = walk;
  return walk;
}

extern "C" void emu_walk_folder_leave(void* scope) {
  auto* walk = static_cast<WalkFolder*>(scope);
  if (walk == nullptr) return;
  if (walk->fd >= 0) close(walk->fd);
  current = walk->outer;
  free(walk->linux_path);
  free(walk);
}

extern "C" int emu_walk_folder_held(const char* parent, size_t length, int (*open_folder)(const char* path)) {
  WalkFolder* walk = current;
  if (walk == nullptr || strncmp(walk->linux_path, parent, length) != 0 || walk->linux_path[length] != '\0')
    return EMU_WALK_FOLDER_NOT_HELD;
  // A failed open is not kept: the next act tries again, as it would.
  if (walk->fd < 0) walk->fd = open_folder(walk->linux_path);
  return walk->fd;
}

extern "C" void emu_close_parent_no_link(int fd) {
  // The walk's own descriptor stays open until the walk leaves its folder.
  if (fd >= 0 && (current == nullptr || fd != current->fd)) close(fd);
}
