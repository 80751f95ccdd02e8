// The loader's list of mapped objects (dl_iterate_phdr), copied out so that
// callers work on it without the loader's lock.
#include <elf.h>
#include <link.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/process_modules_internal.h"

namespace {

struct Listing {
  emu_module_entry* entries;
  size_t count;
  size_t capacity;
  bool failed;
};

// The program's own file, which the loader lists without a name.
char* program_name() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  path[n > 0 ? n : 0] = '\0';
  return strdup(path);
}

// The span of the loaded segments, the entry point read from the ELF
// header (mapped by the segment that starts at file offset 0) and the
// dynamic section. False for an object without loaded segments.
bool describe(const dl_phdr_info* info, emu_module_entry* e) {
  uintptr_t low = UINTPTR_MAX, high = 0;
  e->entry = 0;
  e->dynamic = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_DYNAMIC) e->dynamic = info->dlpi_addr + ph.p_vaddr;
    if (ph.p_type != PT_LOAD) continue;
    const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (start < low) low = start;
    if (start + ph.p_memsz > high) high = start + ph.p_memsz;
    if (ph.p_offset == 0 && ph.p_filesz >= sizeof(ElfW(Ehdr))) {
      const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(start);
      if (header->e_entry != 0) e->entry = info->dlpi_addr + header->e_entry;
    }
  }
  if (high == 0) return false;
  e->base = low;
  e->end = high;
  return true;
}

int collect(dl_phdr_info* info, size_t, void* data) {
  auto* list = static_cast<Listing*>(data);
  emu_module_entry e;
  if (!describe(info, &e)) return 0;
  const bool program = list->count == 0 && (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0');
  e.name = program ? program_name() : strdup(info->dlpi_name != nullptr ? info->dlpi_name : "");
  if (e.name != nullptr && list->count == list->capacity) {
    size_t capacity = list->capacity != 0 ? list->capacity * 2 : 32;
    auto* grown = static_cast<emu_module_entry*>(realloc(list->entries, capacity * sizeof(emu_module_entry)));
    if (grown == nullptr) {
      free(e.name);
      e.name = nullptr;
    } else {
      list->entries = grown;
      list->capacity = capacity;
    }
  }
  if (e.name == nullptr) {
    list->failed = true;
    return 1;  // stops the walk
  }
  list->entries[list->count++] = e;
  return 0;
}

}  // namespace

extern "C" DWORD emu_module_list(emu_module_entry** entries, size_t* count) {
  Listing list = {nullptr, 0, 0, false};
  dl_iterate_phdr(collect, &list);
  if (list.failed) {
    emu_module_list_free(list.entries, list.count);
    *entries = nullptr;
    *count = 0;
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  *entries = list.entries;
  *count = list.count;
  return ERROR_SUCCESS;
}

extern "C" void emu_module_list_free(emu_module_entry* entries, size_t count) {
  for (size_t i = 0; i < count; ++i) free(entries[i].name);
  free(entries);
}
