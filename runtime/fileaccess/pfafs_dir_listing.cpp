// The Windows location's directory listings: a directory is read whole at
// open time and its entries are handed out one by one. Least form: plain
// directories only, no times or sizes, and every listing answers "not
// cachable" so the directory cache does not hold on to it.
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "emu/win32/fileattr.h"
#include "emu/win32/find.h"
#include "runtime/fileaccess/pfa_accessors.h"
#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/fileaccess/pfafs_stream.h"

namespace {

constexpr int32_t kOsName = PFA_NAME_DEVICE | PFA_NAME_PATH | PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION;

struct Entry {
  std::string name;
  bool is_dir;
};

struct Listing {
  std::vector<Entry> entries;
  size_t next = 0;
};

// The entries of the directory, "." and ".." and over-long names left out;
// false when the directory does not exist, so that a missing directory is
// not taken for an empty one.
bool read_directory(std::string dir, Listing* listing) {
  if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) dir += '\\';
  const DWORD attributes = GetFileAttributesA(dir.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  dir += "*.*";
  if (dir.size() >= PFA_NAME_SIZE) return true;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(dir.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  do {
    const size_t n = strlen(found.cFileName);
    if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0 || n >= PFA_NAME_SIZE) continue;
    listing->entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return true;
}

}  // namespace

extern "C" int32_t pfafs_dir_open(pfa* h, pfa_stream* s, void* /*location*/, void* /*pattern*/, void* /*times*/,
                                  int32_t /*flags*/) {
  if (s == nullptr) return PFA_E_INVALID_INPUT;
  if (s->handle != nullptr) {
    static_cast<Listing*>(s->handle)->next = 0;
    return PFA_E_NO_ERROR;
  }
  if (pfa_is_on_local_host(h) == 0) return PFA_E_CANT_OPEN;
  char name[PFA_NAME_SIZE + 8];
  const int32_t status = h->loc_type == PfaUNC ? pfa_get_full_name(h, name) : pfa_get_file_name(h, kOsName, name);
  if (status != PFA_E_NO_ERROR) return PFA_E_INVALID_NAME;
  auto* listing = new (std::nothrow) Listing;
  if (listing == nullptr) return PFA_E_CANT_OPEN;
  if (!read_directory(name, listing)) {
    delete listing;
    return PFA_E_CANT_OPEN;
  }
  s->handle = listing;
  return PFA_E_NOT_CACHABLE;
}

extern "C" int32_t pfafs_dir_close(pfa* /*h*/, pfa_stream* s) {
  if (s == nullptr || s->handle == nullptr) return PFA_E_INVALID_INPUT;
  delete static_cast<Listing*>(s->handle);
  s->handle = nullptr;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_dir_read_next(pfa* h, pfa_stream* s, void* entry, void* filter, void* filter_arg,
                                       int32_t flags) {
  if (s == nullptr || s->handle == nullptr) return PFA_E_INVALID_INPUT;
  auto* listing = static_cast<Listing*>(s->handle);
  // The filter sees each entry once; a non-zero answer skips it.
  using Filter = int32_t (*)(pfa*, const char*, int32_t, void*, int32_t);
  const Entry* found = nullptr;
  while (found == nullptr) {
    if (listing->next >= listing->entries.size()) return PFA_E_QUIT;
    const Entry& candidate = listing->entries[listing->next++];
    const int32_t is_dir = (flags & 0x100) != 0 && candidate.is_dir ? 1 : 0;
    if (filter == nullptr || reinterpret_cast<Filter>(filter)(h, candidate.name.c_str(), is_dir, filter_arg, 0) == 0)
      found = &candidate;
  }
  const Entry& next = *found;
  auto* out = static_cast<pfa*>(entry);
  if (out == nullptr) return PFA_E_NO_ERROR;
  pfa_set_location(out, "", h->loc_type);
  const int32_t upper_check = (flags & 0x40) == 0 ? 1 : 0;
  return pfa_parse_dir_entry_name(out, 0, next.name.c_str(), next.is_dir ? 1 : 0, upper_check);
}
