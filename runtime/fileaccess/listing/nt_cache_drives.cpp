// The drive table of the NT directory cache: each drive letter is
// described once, on first use, and kept until the module's tear-down.
#include <ctype.h>
#include <string.h>

#include "runtime/fileaccess/listing/nt_cache.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/winos/drive_info.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Answers questions about drives from a table filled on demand. The queries go through
// nt_cache_get_drive, which searches by upper-case letter and appends a record on a miss.
nt_cache_drive* g_drives = nullptr;
int32_t g_drive_count = 0;

}  // namespace

// The result points into the growing array, which a later append may move, so use it before
// looking up another drive. 'c' and 'C' share one entry; a non-letter, such as the backslash that
// starts a UNC path, gives null.
extern "C" nt_cache_drive* nt_cache_get_drive(char letter) {
  if (!isalpha(static_cast<unsigned char>(letter))) return nullptr;
  letter = static_cast<char>(toupper(static_cast<unsigned char>(letter)));
  for (int32_t i = 0; i < g_drive_count; ++i)
    if (g_drives[i].info.letter == letter) return &g_drives[i];
  if (g_drives == nullptr) g_drives = static_cast<nt_cache_drive*>(xar_alloc_global(0, sizeof(nt_cache_drive), 4));
  auto* entry = static_cast<nt_cache_drive*>(xar_append(&g_drives, 1, nullptr));
  if (entry == nullptr) return nullptr;
  if (get_drive_info(letter, &entry->info, 1) != 0) {
    // A drive that cannot be described is left out, so it is asked again.
    xar_resize(&g_drives, g_drive_count);
    return nullptr;
  }
  const int32_t ntfs = strcmp(entry->info.file_system, "NTFS") == 0 ? 1 : 0;
  entry->mode_flags[0] = 0;
  entry->mode_flags[1] = ntfs;
  entry->mode_flags[2] = ntfs;
  // Counted only once filled, so the resize on failure above cuts off just the new record.
  ++g_drive_count;
  return entry;
}

extern "C" int32_t nt_cache_drive_enabled(char letter) {
  const int32_t mode = nt_cache_get_mode();
  if (mode == 0) return 0;
  const nt_cache_drive* drive = nt_cache_get_drive(letter);
  // The setter stores any mode unchecked, so the range test guards the index: mode 2 on an NTFS
  // drive reads mode_flags[2], which is 1, while mode 3 gives 0.
  return drive != nullptr && mode > 0 && mode < 3 ? drive->mode_flags[mode] : 0;
}

extern "C" int32_t nt_cache_drive_is_samba(char letter) {
  const nt_cache_drive* drive = nt_cache_get_drive(letter);
  return drive != nullptr && drive->mode_flags[1] == 0 && strcmp(drive->info.file_system, "Samba") == 0 ? 1 : 0;
}

extern "C" int32_t nt_cache_drive_is_remote(char letter) {
  const nt_cache_drive* drive = nt_cache_get_drive(letter);
  return drive != nullptr && drive->info.drive_type == static_cast<int32_t>(DRIVE_REMOTE) ? 1 : 0;
}

void nt_cache_drives_release() {
  xar_free(&g_drives);
  // Reset together with the array, or the next search would walk entries that are gone.
  g_drive_count = 0;
}
