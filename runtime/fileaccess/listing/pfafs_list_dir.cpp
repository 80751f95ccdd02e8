// Building a listing of the Windows location: the drive list, the network
// (servers or the shares of one), or a directory searched with
// FindFirstFileW; and handing its entries out one by one.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/listing/pfafs_listing.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winfs/pfafs_net_enum.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/baselib/btk_status.h"
#include "runtime/fileutil/drives.h"

namespace {

constexpr int32_t kStep = 10;
constexpr int64_t kUnixEpoch = 116444736000000000;  // 1970-01-01 in FILETIME units
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int32_t kNetBuffer = 16384;

// The copy comes from memmgr_getmem, as pfafs_free_listing gives each name back with
// memmgr_freemem. Null means memory ran out; add takes that null as its own failure, so callers
// pass the result straight on.
char* heap_copy(const char* text) {
  const size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(n)));
  if (copy != nullptr) memcpy(copy, text, n);
  return copy;
}

// False when memory ran out: the name is then freed or left to the listing,
// which the caller drops whole.
bool add(pfafs_listing* l, char* name, uint32_t attributes) {
  // A null name must never get into the array, since pfafs_listing_next reads it as the end.
  if (name == nullptr) return false;
  if (xar_append(&l->names, 1, &name) == nullptr) {
    memmgr_freemem(name);
    return false;
  }
  // The name already belongs to the listing here, so it is not freed on failure:
  // pfafs_free_listing does that, and freeing it twice would corrupt the heap.
  return xar_append(&l->attributes, 1, &attributes) != nullptr;
}

// "\\" itself, or "\\server" with no further '\' or only one at its end.
bool is_network_text(const char* text) {
  if (strncmp(text, "\\\\", 2) != 0) return false;
  if (text[2] == '\0') return true;
  // For "\\srv\share" the separator found is followed by 's', so the text is no network level and
  // is searched as a directory; "\\srv" and "\\srv\" pass.
  const char* further = strchr(text + 2, '\\');
  return further == nullptr || further[1] == '\0';
}

bool list_drives_into(pfafs_listing* l) {
  const uint32_t visible = visible_drives();
  // Bit 0 stands for A, so a mask of 0x5 lists "A:\" and "C:\".
  for (int32_t bit = 0; bit < 26; ++bit) {
    if ((visible & (1u << bit)) == 0) continue;
    const char name[4] = {static_cast<char>('A' + bit), ':', '\\', '\0'};
    if (!add(l, heap_copy(name), FILE_ATTRIBUTE_DIRECTORY)) return false;
  }
  return true;
}

// False only when memory ran out. A network that cannot be opened gives an empty listing.
bool list_network_into(pfafs_listing* l, const char* text) {
  HANDLE enumeration = nullptr;
  if (pfafs_net_enum_open(text, &enumeration) != 0) return true;
  bool complete = true;
  const size_t text_length = strlen(text);
  // Windows fills this with NETRESOURCEA records, hence the alignment. Their strings lie in the
  // same buffer, so names must be copied out before the next batch overwrites it.
  alignas(NETRESOURCEA) char buffer[kNetBuffer];
  // Any answer but a batch of resources ends the enumeration: a failing
  // enumeration must not be asked again and again.
  while (complete) {
    // Both values are set anew each round because the call writes its results into them.
    // 0xFFFFFFFF asks for as many entries as fit.
    DWORD count = 0xFFFFFFFFu;
    DWORD size = sizeof buffer;
    if (WNetEnumResourceA(enumeration, &count, buffer, &size) != 0) break;
    const auto* resources = reinterpret_cast<const NETRESOURCEA*>(buffer);
    for (DWORD i = 0; i < count && complete; ++i) {
      const char* remote = resources[i].lpRemoteName;
      // Keeps names that begin with the text, in any case, and go on beyond it. With "\\srv", the
      // remote name "\\srv\pub" leaves "\pub", and dropping the separator gives "pub".
      if (remote == nullptr || strlen(remote) <= text_length || btk_strnicmp(remote, text, text_length) != 0) continue;
      const char* rest = remote + text_length;
      if (*rest == '\\') ++rest;
      char* name = nullptr;
      const int32_t status = btk_native_mbs_to_mbs_alloc(&name, nullptr, rest, -1);
      if (status == 0 && name != nullptr) {
        complete = add(l, name, FILE_ATTRIBUTE_DIRECTORY);
      } else {
        if (name != nullptr) memmgr_freemem(name);
        // A name that cannot be converted costs only its own entry; running out of memory ends the
        // listing.
        complete = status != E_NO_MEMORY;
      }
    }
  }
  WNetCloseEnum(enumeration);
  return complete;
}

bool list_directory_into(pfafs_listing* l, const char* dir, const char* pattern, bool no_link) {
  char search[PFA_NAME_SIZE];
  // A search text that is too long or cannot be converted counts as an empty directory, not as a
  // failure.
  if (pfafs_listing_search_text(dir, pattern, search) == 0) return true;
  char16_t wide[PFA_NAME_SIZE];
  if (btk_str_to_wstr_sized(wide, PFA_NAME_SIZE, search) == nullptr) return true;
  WIN32_FIND_DATAW found;
  HANDLE h = no_link ? emu_find_first_file_no_link_w(wide, &found) : FindFirstFileW(wide, &found);
  if (h == INVALID_HANDLE_VALUE) {
    // Nothing matches, or nothing can be there: an empty listing. A folder
    // that cannot be read is no empty one: a version looked up there would
    // be taken for the first.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY ||
           error == ERROR_INVALID_NAME;
  }
  bool complete = true;
  do {
    // Room for any UTF-16 name of 260 units; longer narrow names are left out.
    char name[4 * MAX_PATH + 1];
    // In this do-while, continue goes to the FindNextFileW test, so a skipped entry still moves
    // the search on. Skipping comes before anything is appended, which keeps the arrays in step.
    if (btk_wstr_to_str_sized(name, sizeof name, found.cFileName) == nullptr) continue;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0 || strlen(name) >= PFA_NAME_SIZE) continue;
    if (!add(l, heap_copy(name), found.dwFileAttributes)) {
      complete = false;
      // The loop is left by break, not return, so that FindClose is reached.
      break;
    }
    if (l->sizes != nullptr) {
      // Only the low half is kept: a 5 GiB file is listed as 1 GiB.
      const uint32_t size = found.nFileSizeLow;
      if (xar_append(&l->sizes, 1, &size) == nullptr) {
        complete = false;
        break;
      }
    }
    if (l->times != nullptr) {
      // FILETIME counts 100-nanosecond ticks in two halves, joined here. 116444736010000000 ticks,
      // for example, lie 10000000 past the epoch and give 1 second.
      const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                                                 found.ftLastWriteTime.dwLowDateTime);
      // Signed: a time before 1970 stays negative instead of wrapping.
      const int64_t seconds = (ticks - kUnixEpoch) / kTicksPerSecond;
      if (xar_append(&l->times, 1, &seconds) == nullptr) {
        complete = false;
        break;
      }
    }
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return complete;
}

}  // namespace

// The pattern is a prefix: "C:\tmp" with "ab" gives "C:\tmp\ab*", and with a null pattern
// "C:\tmp\*.*".
extern "C" int32_t pfafs_listing_search_text(const char* dir, const char* pattern, char* out) {
  out[0] = '\0';
  const size_t dir_length = strlen(dir);
  // The length is tested first so that an empty directory text is not indexed at -1.
  const bool needs_separator = dir_length == 0 || (dir[dir_length - 1] != '/' && dir[dir_length - 1] != '\\');
  const char* tail = pattern != nullptr ? "*" : "*.*";
  const size_t pattern_length = pattern != nullptr ? strlen(pattern) : 0;
  const size_t total = dir_length + (needs_separator ? 1 : 0) + pattern_length + strlen(tail);
  // The total leaves out the terminator, so the longest text accepted still has one byte left for
  // it.
  if (total >= PFA_NAME_SIZE) return 0;
  memcpy(out, dir, dir_length);
  size_t at = dir_length;
  if (needs_separator) out[at++] = '\\';
  if (pattern_length != 0) memcpy(out + at, pattern, pattern_length);
  at += pattern_length;
  strcpy(out + at, tail);
  return 1;
}

extern "C" pfafs_listing* pfafs_list_dir(const char* dir, const char* pattern, int32_t times_and_sizes) {
  return pfafs_list_dir_no_link(dir, pattern, times_and_sizes, 0);
}

extern "C" pfafs_listing* pfafs_list_dir_no_link(const char* dir, const char* pattern, int32_t times_and_sizes,
                                                 int32_t no_link) {
  if (dir == nullptr) return nullptr;
  auto* l = static_cast<pfafs_listing*>(memmgr_getmem(sizeof(pfafs_listing)));
  if (l == nullptr) return nullptr;
  // Zeroing puts next at the first entry and leaves unmade arrays null, so pfafs_free_listing can
  // take the listing at any stage of building.
  memset(l, 0, sizeof *l);
  l->names = static_cast<char**>(xar_alloc_global(0, sizeof(char*), kStep));
  l->attributes = static_cast<uint32_t*>(xar_alloc_global(0, sizeof(uint32_t), kStep));
  const bool drives = strcmp(dir, "pfafs:drives") == 0;
  const bool network = !drives && is_network_text(dir);
  bool complete = l->names != nullptr && l->attributes != nullptr;
  // Drive and network listings have no sizes or times even when asked; both pointers then stay
  // null.
  if (complete && times_and_sizes != 0 && !drives && !network) {
    l->sizes = static_cast<uint32_t*>(xar_alloc_global(0, sizeof(uint32_t), kStep));
    l->times = static_cast<int64_t*>(xar_alloc_global(0, sizeof(int64_t), kStep));
    complete = l->sizes != nullptr && l->times != nullptr;
  }
  if (complete) {
    if (drives)
      complete = list_drives_into(l);
    else if (network)
      complete = list_network_into(l, dir);
    else
      complete = list_directory_into(l, dir, pattern, no_link != 0);
  }
  // Only names and attributes get a closing element; sizes and times hold just the real entries.
  char* end = nullptr;
  const uint32_t no_attributes = 0;
  // A listing with entries missing would pass for the whole directory.
  if (!complete || xar_append(&l->names, 1, &end) == nullptr ||
      xar_append(&l->attributes, 1, &no_attributes) == nullptr) {
    pfafs_free_listing(l);
    return nullptr;
  }
  return l;
}

extern "C" pfafs_listing* pfafs_list_dir_plain(const char* dir, const char* pattern) {
  return pfafs_list_dir(dir, pattern, 0);
}

extern "C" void pfafs_free_listing(pfafs_listing* l) {
  if (l == nullptr) return;
  // The count takes in the closing null of a finished listing, hence the null test in the loop.
  const int32_t n = l->names != nullptr ? xar_count(&l->names) : 0;
  for (int32_t i = 0; i < n; ++i)
    if (l->names[i] != nullptr) memmgr_freemem(l->names[i]);
  xar_free(&l->names);
  xar_free(&l->attributes);
  xar_free(&l->times);
  xar_free(&l->sizes);
  memmgr_freemem(l);
}

// The name handed out still belongs to the listing and lasts until pfafs_free_listing.
extern "C" const char* pfafs_listing_next(pfafs_listing* l, int32_t* is_dir, int32_t* hidden) {
  const char* name = l->names[l->next];
  // This is read before the end test, which is why the attributes need a closing element too.
  const uint32_t attributes = l->attributes[l->next];
  // At the end next stays put, so further calls answer null again, and is_dir and hidden are left
  // unwritten.
  if (name == nullptr) return nullptr;
  ++l->next;
  if (is_dir != nullptr) *is_dir = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
  if (hidden != nullptr) *hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0 ? 1 : 0;
  return name;
}
