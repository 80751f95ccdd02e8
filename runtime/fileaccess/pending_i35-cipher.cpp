// Least stand-ins until their owners land.
#include "runtime/fileaccess/pending_i35-cipher.h"

#include <dirent.h>
#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <string>

#include "emu/win32/path.h"

#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/fileaccess/pfa_transfer.h"

// least stand-in until its owner lands
extern "C" int32_t pfa_copy_open_streams(pfa* source, pfa* target) {
  auto open = [](const pfa* h) {
    return pfa_is_valid(h) && h->obj_type != PFA_OBJ_DIR && (h->flags & PFA_FLAG_OPEN) != 0 && h->stream != nullptr;
  };
  // Both files must be open already. Copying starts wherever the two streams stand, as nothing is
  // rewound.
  if (!open(source) || !open(target)) return PFA_E_NOT_VALID;
  char buffer[0x1000];
  for (;;) {
    int32_t got = 0;
    const int32_t status = pfa_read_file(source, sizeof buffer, &got, buffer);
    // PFA_E_QUIT is the normal end of the loop. On other failures the target keeps the blocks
    // written so far.
    if (status == PFA_E_QUIT) return PFA_E_NO_ERROR;
    if (status != PFA_E_NO_ERROR) return status;
    const int32_t written = pfa_write_file(target, got, buffer);
    if (written != PFA_E_NO_ERROR) return written;
  }
}

// least stand-in until its owner lands: the highest "name.ext.N" in the
// handle's directory on the standard file system.
extern "C" int32_t pfa_set_latest_version(pfa* h, int32_t* out) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  char full[PFA_NAME_SIZE];
  const int16_t kept = h->version;
  // The version is cleared only while the name is built. It is put back before the status is
  // checked, so a failure leaves the handle as it was.
  h->version = 0;
  const int32_t named = pfa_get_full_name(h, full);
  h->version = kept;
  if (named != PFA_E_NO_ERROR) return named;
  DWORD error = 0;
  char* path = emu_path_to_linux_dup(full, &error);
  if (path == nullptr) return PFA_E_NOT_FOUND;
  std::string file = path;
  free(path);
  const size_t slash = file.rfind('/');
  const std::string dir = file.substr(0, slash == std::string::npos ? 0 : slash);
  // For "/w/a.txt" dir is "/w" and the stem is "a.txt.", so an entry "A.TXT.12" leaves "12" as its
  // digits. Without a slash, npos + 1 wraps to 0 and the whole name becomes the stem.
  const std::string stem = file.substr(slash + 1) + ".";
  int32_t latest = 0;
  if (DIR* d = opendir(dir.empty() ? "/" : dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() <= stem.size() || strcasecmp(name.substr(0, stem.size()).c_str(), stem.c_str()) != 0) continue;
      const std::string digits = name.substr(stem.size());
      // Comparing as numbers ranks 10 above 9, which text order would not. The size test above
      // ensures that digits is not empty.
      if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 6)
        latest = std::max(latest, atoi(digits.c_str()));
    }
    closedir(d);
  }
  // Zero means that no numbered entry above 0 was found or the directory did not open; h->version
  // and *out stay untouched.
  if (latest == 0) return PFA_E_NOT_FOUND;
  h->version = static_cast<int16_t>(latest);
  if (out != nullptr) *out = latest;
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_library_search(pfa* dir, pfa* h, pfa** out) {
  if (!pfa_is_valid(dir) || !pfa_is_valid(h) || dir->obj_type != PFA_OBJ_DIR) return PFA_E_INVALID_INPUT;
  return pfaloc_call_FPP(dir, PfaLibrarySearch, h, out);
}
