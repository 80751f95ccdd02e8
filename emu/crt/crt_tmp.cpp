// tmpnam, _tempnam, _mktemp and their wide forms.
#include "emu/crt/crt_tmp.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/crt/crt_env.h"
#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/crt/crt_rand_s.h"
#include "emu/crt/crt_types.h"
#include "emu/crt/crt_io.h"
#include "emu/win32/core/folder_trust.h"
#include "emu/win32/core/utf.h"
#include "emu/win32/env/runtime_folder.h"
#include "emu/win32/files/path_state.h"

namespace {

bool name_exists(const char* winname) {
  char* path = crt_linux_path(winname);
  if (path == nullptr) return false;
  struct stat st;
  bool exists = lstat(path, &st) == 0;
  free(path);
  return exists;
}

bool is_directory(const char* winname) {
  char* path = crt_linux_path(winname);
  if (path == nullptr) return false;
  struct stat st;
  bool dir = stat(path, &st) == 0 && S_ISDIR(st.st_mode);
  free(path);
  return dir;
}

void base32(unsigned value, char* out) {
  char digits[16];
  int n = 0;
  do {
    unsigned d = value % 32;
    digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
    value /= 32;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
  *out = '\0';
}

unsigned g_tmpnam_counter;

// Twelve base-32 digits of the system's random generator: a name another
// user cannot guess and plant a link at ahead of us.
constexpr int kRandomDigits = 12;
bool random_part(char* out) {
  unsigned high = 0, low = 0;
  if (rand_s(&high) != 0 || rand_s(&low) != 0) return false;
  uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
  for (int i = 0; i < kRandomDigits; ++i, bits >>= 5) {
    const unsigned d = static_cast<unsigned>(bits & 31);
    out[i] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
  }
  out[kRandomDigits] = '\0';
  return true;
}

// The folder of last resort when neither TMP nor the caller names one:
// the system's shared temporary folder, where only names nobody can
// predict, created exclusively, are safe.
char* fallback_folder() {
  char path[4096];
  return emu_system_temp_folder(path, sizeof path) == 0 ? emu_path_windows_from_linux(path) : nullptr;
}

// A folder that serves for temporary files: there, and one this process
// may write to (as the stand-in reckons it, from the mode bits). A folder
// the environment names (TMP, the system's) must also be closed to others
// or sticky, above too: in a folder another user may write to, and whose
// sticky bit does not keep them off this user's files, a file of ours can
// be swapped for theirs between its making and its use (a batch file run
// by name, say). The folder a caller names is the caller's choice.
bool usable(const char* winname, bool from_environment) {
  if (winname == nullptr || !is_directory(winname) || _access(winname, 2) != 0) return false;
  if (!from_environment) return true;
  char* path = crt_linux_path(winname);
  if (path == nullptr) return false;
  int missing = 0;
  const bool closed = emu_folder_others_control(path, EMU_FOLDER_MAY_BE_STICKY, nullptr, 0, &missing) == nullptr;
  free(path);
  return closed && missing == 0;
}

// "<folder>\<prefix><random>" in the first folder that serves, or the
// system's temporary folder; null with errno.
char* tempnam_among(const char* first, bool first_from_environment, const char* second, bool second_from_environment,
                    const char* prefix) {
  const char* dir = usable(first, first_from_environment)     ? first
                    : usable(second, second_from_environment) ? second
                                                              : nullptr;
  char* fallback = nullptr;
  if (dir == nullptr) {
    fallback = fallback_folder();
    if (fallback == nullptr || !usable(fallback, true)) {
      free(fallback);
      errno = CRT_ENOENT;
      return nullptr;
    }
    dir = fallback;
  }
  if (prefix == nullptr) prefix = "";
  size_t dlen = strlen(dir);
  bool sep = dlen > 0 && (dir[dlen - 1] == '\\' || dir[dlen - 1] == '/');
  size_t cap = dlen + 1 + strlen(prefix) + kRandomDigits + 1;
  char* name = static_cast<char*>(malloc(cap));
  int err = name == nullptr ? CRT_ENOMEM : CRT_EEXIST;
  for (int tries = 0; name != nullptr && tries < CRT_TMP_MAX; ++tries) {
    char random[kRandomDigits + 1];
    if (!random_part(random)) {
      err = CRT_EINVAL;
      break;
    }
    snprintf(name, cap, "%s%s%s%s", dir, sep ? "" : "\\", prefix, random);
    if (!name_exists(name)) {
      free(fallback);
      return name;
    }
  }
  free(name);
  free(fallback);
  errno = err;
  return nullptr;
}

// The next free tmpnam name into out (CRT_L_TMPNAM bytes).
bool next_tmpnam(char* out) {
  char pid[16];
  base32(static_cast<unsigned>(getpid()) & 0x3FFFFFF, pid);
  for (int tries = 0; tries < CRT_TMP_MAX; ++tries) {
    unsigned n = (__atomic_fetch_add(&g_tmpnam_counter, 1, __ATOMIC_RELAXED) % CRT_TMP_MAX) + 1;
    char number[16];
    base32(n, number);
    snprintf(out, CRT_L_TMPNAM, "\\s%.6s.%.3s", pid, number);
    if (!name_exists(out)) return true;
  }
  errno = CRT_EEXIST;
  return false;
}

thread_local char t_tmpnam[CRT_L_TMPNAM];
thread_local char16_t t_wtmpnam[CRT_L_TMPNAM];

}  // namespace

extern "C" char* crt_tmpnam(char* buffer) {
  char name[CRT_L_TMPNAM];
  if (!next_tmpnam(name)) return nullptr;
  char* out = buffer != nullptr ? buffer : t_tmpnam;
  memcpy(out, name, strlen(name) + 1);
  return out;
}

extern "C" char16_t* _wtmpnam(char16_t* buffer) {
  char name[CRT_L_TMPNAM];
  if (!next_tmpnam(name)) return nullptr;
  char16_t* out = buffer != nullptr ? buffer : t_wtmpnam;
  size_t n = strlen(name);
  for (size_t i = 0; i <= n; ++i) out[i] = static_cast<unsigned char>(name[i]);
  return out;
}

extern "C" char* _tempnam(const char* directory, const char* prefix) {
  return tempnam_among(crt_getenv("TMP"), true, directory, false, prefix);
}

extern "C" char* crt_tempnam_in(const char* directory, const char* prefix) {
  return tempnam_among(directory, false, crt_getenv("TMP"), true, prefix);
}

namespace {

// The wide form of a narrow generator: the texts through UTF-8 and back.
char16_t* wide_tempnam(char* (*narrow)(const char*, const char*), const char16_t* directory, const char16_t* prefix) {
  char* dir8 = directory != nullptr ? crt_to_utf8(directory) : nullptr;
  char* prefix8 = prefix != nullptr ? crt_to_utf8(prefix) : nullptr;
  char16_t* result = nullptr;
  if ((directory == nullptr || dir8 != nullptr) && (prefix == nullptr || prefix8 != nullptr)) {
    char* name = narrow(dir8, prefix8);
    if (name != nullptr) {
      result = crt_to_utf16(name);
      free(name);
    }
  }
  int err = errno;
  free(dir8);
  free(prefix8);
  errno = err;
  return result;
}

}  // namespace

extern "C" char16_t* _wtempnam(const char16_t* directory, const char16_t* prefix) {
  return wide_tempnam(_tempnam, directory, prefix);
}

extern "C" char16_t* crt_wtempnam_in(const char16_t* directory, const char16_t* prefix) {
  return wide_tempnam(crt_tempnam_in, directory, prefix);
}

namespace {

template <typename Char>
Char* mktemp_any(Char* name_template, bool (*exists)(const Char*)) {
  if (name_template == nullptr) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  size_t n = 0;
  while (name_template[n] != 0) ++n;
  if (n < 6) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  Char* tail = name_template + n - 6;
  for (int i = 0; i < 6; ++i)
    if (tail[i] != 'X') {
      errno = CRT_EINVAL;
      return nullptr;
    }
  unsigned id = static_cast<unsigned>(getpid()) % 100000;
  for (int i = 5; i >= 1; --i) {
    tail[i] = static_cast<Char>('0' + id % 10);
    id /= 10;
  }
  for (Char letter = 'a'; letter <= 'z'; ++letter) {
    tail[0] = letter;
    if (!exists(name_template)) return name_template;
  }
  errno = CRT_EEXIST;
  return nullptr;
}

bool exists_narrow(const char* name) { return name_exists(name); }

bool exists_wide(const char16_t* name) {
  char* name8 = crt_to_utf8(name);
  bool exists = name8 == nullptr || name_exists(name8);
  free(name8);
  return exists;
}

}  // namespace

extern "C" char* _mktemp(char* name_template) { return mktemp_any(name_template, exists_narrow); }
extern "C" char16_t* _wmktemp(char16_t* name_template) { return mktemp_any(name_template, exists_wide); }
