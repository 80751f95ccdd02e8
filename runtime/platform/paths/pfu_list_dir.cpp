// The matching names of a directory as a new array of heap texts.
#include <string.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/platform/paths/pfu_path.h"

// A heap copy appended to the list; 0 when memory runs out.
static int append_copy(char*** list, const char* name) {
  size_t size = strlen(name) + 1;
  char* copy = static_cast<char*>(memmgr_getmem((uint32_t)size));
  if (copy == nullptr) return 0;
  memcpy(copy, name, size);
  if (xar_append(list, 1, &copy) != nullptr) return 1;
  memmgr_freemem(copy);
  return 0;
}

extern "C" PF_Status pfu_list_dir(const char* path, const char* pattern, char*** list) {
  *list = nullptr;
  pfu_dir* listing = nullptr;
  PF_Status status = pfu_open_dir(path, &listing);
  if (status != PF_OK) return status;
  *list = static_cast<char**>(xar_alloc_global(0, sizeof(char*), 4));
  char name[PFU_PATH_SIZE];
  if (*list == nullptr) status = PF_NO_MEMORY;
  while (status == PF_OK && (status = pfu_read_dir_match(listing, pattern, name)) == PF_OK)
    if (!append_copy(list, name)) status = PF_NO_MEMORY;
  pfu_close_dir(&listing);
  if (status == PF_EOF) return PF_OK;
  xar_free_with_items(list);
  return status;
}
