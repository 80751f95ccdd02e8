// Drive table (directories and facts), network root and current
// directories.
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "emu/win32/files/path_state.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/volume.h"

namespace {

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
char* g_drive[26];           // Linux directory per letter; null: unmapped
bool g_c_is_default = true;  // C: maps to "/" until mapped or removed
char* g_drive_cwd[26];       // current directory of drives other than the current one; null: root
char* g_cwd;                 // current directory, full Windows form; null: "C:\"
char* g_netroot;
emu_drive_facts* g_facts[26];  // facts set for a drive; null: the defaults

int letter_index(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

// Copy of an absolute Linux directory without trailing slashes ("/" stays).
char* copy_dir(const char* dir) {
  size_t n = strlen(dir);
  while (n > 1 && dir[n - 1] == '/') --n;
  return strndup(dir, n);
}

char* root_of(int index) {
  char root[4] = {static_cast<char>('A' + index), ':', '\\', '\0'};
  return strdup(root);
}

bool mapped_locked(int index) { return g_drive[index] != nullptr || (index == 2 && g_c_is_default); }

// Copies a text into a field, cut to fit.
template <size_t N>
void put_text(char (&field)[N], const char* text) {
  strncpy(field, text, N - 1);
  field[N - 1] = '\0';
}

// Drive index of a full Windows name, or -1 for a UNC name.
int drive_of(const char* full) { return full[1] == ':' ? letter_index(full[0]) : -1; }

}  // namespace

extern "C" int emu_drive_map(char letter, const char* linux_dir) {
  int i = letter_index(letter);
  if (i < 0 || (linux_dir != nullptr && linux_dir[0] != '/')) return ERROR_INVALID_PARAMETER;
  char* dir = linux_dir != nullptr ? copy_dir(linux_dir) : nullptr;
  char* root = root_of(i);
  if ((linux_dir != nullptr && dir == nullptr) || root == nullptr) {
    free(dir);
    free(root);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  pthread_mutex_lock(&g_lock);
  free(g_drive[i]);
  g_drive[i] = dir;
  if (i == 2) g_c_is_default = false;
  // A new mapping (or none) starts at the root of the drive, with the
  // default facts.
  free(g_drive_cwd[i]);
  g_drive_cwd[i] = nullptr;
  free(g_facts[i]);
  g_facts[i] = nullptr;
  int current = g_cwd != nullptr ? drive_of(g_cwd) : 2;
  if (current == i) {
    free(g_cwd);
    g_cwd = root;
    root = nullptr;
  }
  pthread_mutex_unlock(&g_lock);
  free(root);
  return 0;
}

extern "C" int emu_set_network_root(const char* linux_dir) {
  if (linux_dir != nullptr && linux_dir[0] != '/') return ERROR_INVALID_PARAMETER;
  char* dir = linux_dir != nullptr ? copy_dir(linux_dir) : nullptr;
  if (linux_dir != nullptr && dir == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  pthread_mutex_lock(&g_lock);
  free(g_netroot);
  g_netroot = dir;
  pthread_mutex_unlock(&g_lock);
  return 0;
}

extern "C" char* emu_path_state_drive_dir(char letter) {
  int i = letter_index(letter);
  if (i < 0) return nullptr;
  pthread_mutex_lock(&g_lock);
  char* dir = g_drive[i] != nullptr ? strdup(g_drive[i]) : (i == 2 && g_c_is_default) ? strdup("/") : nullptr;
  pthread_mutex_unlock(&g_lock);
  return dir;
}

extern "C" char* emu_path_state_netroot(void) {
  pthread_mutex_lock(&g_lock);
  char* dir = g_netroot != nullptr ? strdup(g_netroot) : nullptr;
  pthread_mutex_unlock(&g_lock);
  return dir;
}

extern "C" char* emu_path_state_cwd(char letter, DWORD* error) {
  int i = letter != 0 ? letter_index(letter) : -1;
  if (letter != 0 && i < 0) {
    *error = ERROR_INVALID_NAME;
    return nullptr;
  }
  pthread_mutex_lock(&g_lock);
  const char* cwd = g_cwd != nullptr ? g_cwd : "C:\\";
  char* copy;
  if (i < 0 || drive_of(cwd) == i)
    copy = strdup(cwd);
  else
    copy = g_drive_cwd[i] != nullptr ? strdup(g_drive_cwd[i]) : root_of(i);
  pthread_mutex_unlock(&g_lock);
  if (copy == nullptr) *error = ERROR_NOT_ENOUGH_MEMORY;
  return copy;
}

extern "C" DWORD emu_path_state_set_cwd(const char* full) {
  char* copy = strdup(full);
  if (copy == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  int next = drive_of(full);
  pthread_mutex_lock(&g_lock);
  char* old = g_cwd;
  int previous = old != nullptr ? drive_of(old) : 2;
  if (old != nullptr && previous >= 0 && previous != next) {
    // Leaving a drive: remember where it was.
    free(g_drive_cwd[previous]);
    g_drive_cwd[previous] = old;
  } else {
    free(old);
  }
  if (next >= 0) {
    free(g_drive_cwd[next]);
    g_drive_cwd[next] = nullptr;
  }
  g_cwd = copy;
  pthread_mutex_unlock(&g_lock);
  return ERROR_SUCCESS;
}

extern "C" int emu_drive_set_facts(char letter, const emu_drive_facts* facts) {
  int i = letter_index(letter);
  if (i < 0 || facts == nullptr || facts->type > DRIVE_RAMDISK) return ERROR_INVALID_PARAMETER;
  emu_drive_facts* copy = static_cast<emu_drive_facts*>(malloc(sizeof(emu_drive_facts)));
  if (copy == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  *copy = *facts;
  // The caller's texts need not be terminated inside their fields.
  copy->file_system[sizeof copy->file_system - 1] = '\0';
  copy->label[sizeof copy->label - 1] = '\0';
  copy->remote_name[sizeof copy->remote_name - 1] = '\0';
  pthread_mutex_lock(&g_lock);
  const bool mapped = mapped_locked(i);
  if (mapped) {
    free(g_facts[i]);
    g_facts[i] = copy;
    copy = nullptr;
  }
  pthread_mutex_unlock(&g_lock);
  free(copy);
  return mapped ? 0 : ERROR_PATH_NOT_FOUND;
}

extern "C" int emu_drive_get_facts(char letter, emu_drive_facts* facts) {
  int i = letter_index(letter);
  if (i < 0 || facts == nullptr) return ERROR_INVALID_PARAMETER;
  pthread_mutex_lock(&g_lock);
  const bool mapped = mapped_locked(i);
  if (mapped && g_facts[i] != nullptr) {
    *facts = *g_facts[i];
  } else if (mapped) {
    memset(facts, 0, sizeof *facts);
    facts->type = DRIVE_FIXED;
    put_text(facts->file_system, "NTFS");
    facts->media_type = 12;  // FixedMedia
  }
  pthread_mutex_unlock(&g_lock);
  return mapped ? 0 : ERROR_PATH_NOT_FOUND;
}

extern "C" DWORD GetLogicalDrives(void) {
  DWORD mask = 0;
  pthread_mutex_lock(&g_lock);
  for (int i = 0; i < 26; ++i)
    if (mapped_locked(i)) mask |= 1u << i;
  pthread_mutex_unlock(&g_lock);
  return mask;
}
