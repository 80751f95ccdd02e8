// LoadLibrary / GetProcAddress / FreeLibrary over dlopen, behind a registry
// of live modules.
//
// Every successful LoadLibrary holds one dlopen reference and every
// FreeLibrary gives one back, so the loader's own count decides unloading.
// The registry maps the loader's handle to one token per live module;
// tokens are never reused, so a released HMODULE is refused forever.
// dlopen, dlsym and dlclose run outside the registry lock (library
// constructors may call back in); GetProcAddress pins the entry meanwhile,
// and the last FreeLibrary of a pinned module leaves its dlclose to the unpin.
// Names that are no loadable module and handles the registry never issued
// are offered to the resource-module hooks (resource_module.cpp).
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/text/acp_text.h"
#include "emu/win32/core/names.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/library.h"
#include "emu/win32/process/library_internal.h"
#include "emu/win32/files/path.h"
#include "emu/win32/process/process_modules_internal.h"
#include "emu/win32/core/utf.h"
#include "emu/win32/core/sys_seam.h"

namespace {

struct Module {
  uint64_t token;
  void* dl;
  uint32_t refs;  // LoadLibrary references; 0: released (kept only while pinned)
  uint32_t pins;  // GetProcAddress calls in progress
  bool resident;  // found by GetModuleHandle: the registry keeps a reference of its own
};

// Whether a handle of the module may still be used.
bool live(const Module* m) { return m->refs > 0 || m->resident; }

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
Module* g_modules = nullptr;
size_t g_count = 0;
size_t g_capacity = 0;
uint64_t g_next_token = 1;

HMODULE to_handle(uint64_t token) { return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(token)); }

// Tokens look like Windows module addresses: aligned, and never small
// integers that could be ordinals.
constexpr uint64_t kTokenBase = 0x7e0000000000;
uint64_t make_token() { return kTokenBase + (g_next_token++ << 16); }

// Whether the registry ever issued h (live or released).
bool issued_locked(HMODULE h) {
  uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h));
  if (v < kTokenBase || ((v - kTokenBase) & 0xFFFF) != 0) return false;
  uint64_t serial = (v - kTokenBase) >> 16;
  return serial >= 1 && serial < g_next_token;
}

Module* find_token_locked(HMODULE h) {
  uint64_t token = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h));
  for (size_t i = 0; i < g_count; ++i)
    if (g_modules[i].token == token) return &g_modules[i];
  return nullptr;
}

// A new entry, or null when the registry cannot grow.
Module* add_locked(void* dl, uint32_t refs, bool resident) {
  if (g_count == g_capacity) {
    size_t cap = g_capacity ? g_capacity * 2 : 8;
    Module* grown = static_cast<Module*>(realloc(g_modules, cap * sizeof(Module)));
    if (grown == nullptr) return nullptr;
    g_modules = grown;
    g_capacity = cap;
  }
  Module* m = &g_modules[g_count++];
  *m = Module{make_token(), dl, refs, 0, resident};
  return m;
}

Module* find_dl_locked(void* dl) {
  for (size_t i = 0; i < g_count; ++i)
    if (g_modules[i].dl == dl && live(&g_modules[i])) return &g_modules[i];
  return nullptr;
}

// An empty registry gives its storage back, so a copy of this library inside
// a module that is unloaded later leaves nothing behind.
void remove_locked(Module* m) {
  *m = g_modules[--g_count];
  if (g_count == 0) {
    free(g_modules);
    g_modules = nullptr;
    g_capacity = 0;
  }
}

bool has_separator(const char* s) {
  return strchr(s, '\\') != nullptr || strchr(s, '/') != nullptr || (s[0] != '\0' && s[1] == ':');
}

// Why dlopen failed for a file name: a file that exists but is not ELF is a
// bad image; anything else (missing file, missing dependency) is
// ERROR_MOD_NOT_FOUND. *elf tells an ELF file that failed from the rest.
DWORD load_error(const char* linux_path, bool* elf) {
  *elf = false;
  int fd = emu_sys_open(linux_path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ERROR_MOD_NOT_FOUND;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    emu_sys_close(fd);
    return ERROR_MOD_NOT_FOUND;
  }
  unsigned char magic[4] = {0, 0, 0, 0};
  ssize_t n;
  do {
    n = emu_sys_read(fd, magic, sizeof magic);
  } while (n < 0 && errno == EINTR);
  emu_sys_close(fd);
  *elf = n == 4 && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
  return *elf ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT;
}

// A name that is no loadable module: the resource-module hook may serve it,
// otherwise LoadLibrary fails with error.
HMODULE not_a_module(const char* name, DWORD error) {
  HMODULE resource = emu_resource_module_open(name);
  if (resource != nullptr) {
    SetLastError(ERROR_SUCCESS);
    return resource;
  }
  SetLastError(error);
  return nullptr;
}

}  // namespace

namespace {

// LoadLibrary of a UTF-8 name.
HMODULE load_library(const char* name) {
  if (name[0] == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HMODULE builtin = emu_builtin_load(name);
  if (builtin != nullptr) return builtin;
  char* linux_path = nullptr;
  const char* target = name;  // a bare name goes to the system search as is
  if (has_separator(name)) {
    DWORD error = ERROR_SUCCESS;
    linux_path = emu_path_to_linux_dup(name, &error);
    if (linux_path == nullptr) {
      if (error == ERROR_INVALID_NAME || error == ERROR_NOT_ENOUGH_MEMORY) {
        SetLastError(error);
        return nullptr;
      }
      return not_a_module(name, ERROR_MOD_NOT_FOUND);  // unmapped drive or share
    }
    target = linux_path;
  }
  void* dl = dlopen(target, RTLD_NOW | RTLD_LOCAL);
  if (dl == nullptr) {
    bool elf = false;
    DWORD error = linux_path != nullptr ? load_error(linux_path, &elf) : ERROR_MOD_NOT_FOUND;
    free(linux_path);
    if (elf) {
      SetLastError(error);  // a module that failed, not a resource file
      return nullptr;
    }
    return not_a_module(name, error);
  }
  free(linux_path);
  pthread_mutex_lock(&g_lock);
  Module* m = find_dl_locked(dl);
  if (m != nullptr) {
    ++m->refs;
  } else if ((m = add_locked(dl, 1, false)) == nullptr) {
    pthread_mutex_unlock(&g_lock);
    dlclose(dl);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HMODULE h = to_handle(m->token);
  pthread_mutex_unlock(&g_lock);
  return h;
}

// GetModuleHandle of a UTF-8 name (null: the program).
HMODULE module_handle(const char* name) {
  // The loader's handle of a module already loaded, for which dlopen
  // takes one more reference.
  BOOL builtin = FALSE;
  HMODULE builtin_handle = name != nullptr ? emu_builtin_handle(name, &builtin) : nullptr;
  if (builtin) {
    SetLastError(builtin_handle != nullptr ? ERROR_SUCCESS : ERROR_MOD_NOT_FOUND);
    return builtin_handle;
  }
  void* dl = nullptr;
  if (name == nullptr) {
    dl = dlopen(nullptr, RTLD_NOW);
  } else if (!has_separator(name)) {
    dl = name[0] != '\0' ? dlopen(name, RTLD_NOW | RTLD_NOLOAD) : nullptr;
  } else {
    DWORD error = ERROR_SUCCESS;
    char* linux_path = emu_path_to_linux_dup(name, &error);
    if (linux_path == nullptr && error == ERROR_NOT_ENOUGH_MEMORY) {
      SetLastError(error);
      return nullptr;
    }
    if (linux_path != nullptr) dl = dlopen(linux_path, RTLD_NOW | RTLD_NOLOAD);
    free(linux_path);
  }
  if (dl == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  pthread_mutex_lock(&g_lock);
  Module* m = find_dl_locked(dl);
  bool keep = false;
  if (m == nullptr) {
    // Loaded, but not through LoadLibrary: the reference just taken keeps
    // it loaded for as long as its handle may be used, which is for good.
    m = add_locked(dl, 0, true);
    keep = m != nullptr;
  }
  HMODULE h = m != nullptr ? to_handle(m->token) : nullptr;
  pthread_mutex_unlock(&g_lock);
  if (!keep) dlclose(dl);
  if (h == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

}  // namespace

// The A form takes the name in the ANSI code page.
extern "C" HMODULE LoadLibraryA(LPCSTR name) {
  return emu_through_acp_name(name, static_cast<HMODULE>(nullptr), load_library);
}

extern "C" HMODULE LoadLibraryW(LPCWSTR name) {
  return emu_through_narrow_name(name, static_cast<HMODULE>(nullptr), load_library);
}

extern "C" HMODULE GetModuleHandleA(LPCSTR name) {
  if (name == nullptr) return module_handle(nullptr);
  return emu_through_acp_name(name, static_cast<HMODULE>(nullptr), module_handle);
}

extern "C" HMODULE GetModuleHandleW(LPCWSTR name) {
  if (name == nullptr) return module_handle(nullptr);
  return emu_through_narrow_name(name, static_cast<HMODULE>(nullptr), module_handle);
}

extern "C" FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (emu_builtin_owns(module)) return emu_builtin_proc(module, name);
  // Values below 0x10000 are ordinals, which ELF objects do not have.
  if (reinterpret_cast<uintptr_t>(name) < 0x10000) {
    pthread_mutex_lock(&g_lock);
    Module* m = find_token_locked(module);
    const bool usable = m != nullptr && live(m);
    pthread_mutex_unlock(&g_lock);
    SetLastError(usable ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  pthread_mutex_lock(&g_lock);
  Module* m = find_token_locked(module);
  if (m == nullptr || !live(m)) {
    pthread_mutex_unlock(&g_lock);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++m->pins;
  void* dl = m->dl;
  pthread_mutex_unlock(&g_lock);

  dlerror();
  void* sym = dlsym(dl, name);

  pthread_mutex_lock(&g_lock);
  m = find_token_locked(module);  // the array may have moved meanwhile
  bool close_now = false;
  if (m != nullptr && --m->pins == 0 && !live(m)) {
    remove_locked(m);
    close_now = true;
  }
  pthread_mutex_unlock(&g_lock);
  if (close_now) dlclose(dl);
  if (sym == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

extern "C" BOOL FreeLibrary(HMODULE module) {
  if (emu_builtin_owns(module)) return emu_builtin_free(module);
  pthread_mutex_lock(&g_lock);
  Module* m = find_token_locked(module);
  if (m != nullptr && m->refs == 0 && m->resident) {
    // A handle of GetModuleHandle holds no reference to give back.
    pthread_mutex_unlock(&g_lock);
    return TRUE;
  }
  if (m == nullptr || m->refs == 0) {
    bool foreign = module != nullptr && !issued_locked(module);
    pthread_mutex_unlock(&g_lock);
    // A handle the registry never issued may be a resource-only module.
    BOOL released = FALSE;
    if (foreign && emu_resource_module_close(module, &released) && released) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  void* dl = m->dl;
  bool close_now = true;
  if (--m->refs == 0 && !m->resident) {
    if (m->pins == 0)
      remove_locked(m);
    else
      close_now = false;  // the last unpin closes
  }
  pthread_mutex_unlock(&g_lock);
  if (close_now && dlclose(dl) != 0) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  return TRUE;
}

extern "C" int emu_library_dynamic(HMODULE module, uintptr_t* dynamic) {
  pthread_mutex_lock(&g_lock);
  Module* m = find_token_locked(module);
  link_map* map = nullptr;
  // Under the lock: the object cannot be closed meanwhile.
  const bool found = m != nullptr && live(m) && dlinfo(m->dl, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr;
  if (found) *dynamic = reinterpret_cast<uintptr_t>(map->l_ld);
  pthread_mutex_unlock(&g_lock);
  return found ? 1 : 0;
}
