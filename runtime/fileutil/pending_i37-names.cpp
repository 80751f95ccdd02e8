// Least stand-ins until their owners land.
#include "runtime/fileutil/pending_i37-names.h"

#include <string.h>
#include <strings.h>

#include <map>
#include <string>

#include "emu/win32/find.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_host_name.h"
#include "runtime/text/pro_wstring.h"

// Location up to the last '\', '/' or ':'; base name up to the first '.' (a
// leading one not counted); extension up to the next '.' or ';'; version
// the number after it. A name ending in a delimiter is a directory.
extern "C" int32_t pfa_split_wname(const char16_t* name, char16_t* location, int32_t* loc_type, char16_t* base,
                                   char16_t* extension, int32_t* version) {
  // The outputs are optional and are cleared before the name is checked, so a refused name (status
  // 9) leaves empty texts and version 0 behind.
  if (location != nullptr) location[0] = u'\0';
  if (base != nullptr) base[0] = u'\0';
  if (extension != nullptr) extension[0] = u'\0';
  if (version != nullptr) *version = 0;
  if (loc_type != nullptr) *loc_type = 1;
  // At most 259 units pass, so a 260-unit buffer holds any one piece with its terminator.
  if (name == nullptr || pro_wcslen(name) >= 260) return 9;
  // For "C:\parts\bolt.prt.3" this ends at "bolt.prt.3": location "C:\parts\", base "bolt",
  // extension "prt", version 3. After a trailing delimiter it points at the terminator, so base
  // and extension stay empty.
  const char16_t* rest = name;
  for (const char16_t* p = name; *p != u'\0'; p++)
    if (*p == u'\\' || *p == u'/' || *p == u':') rest = p + 1;
  if (location != nullptr) {
    memcpy(location, name, static_cast<size_t>(rest - name) * sizeof(char16_t));
    location[rest - name] = u'\0';
  }
  // The search skips a leading dot: ".cfg.2" gives base ".cfg" and extension "2", with the version
  // left at 0.
  const char16_t* dot = rest[0] == u'.' ? pro_wcschr(rest + 1, u'.') : pro_wcschr(rest, u'.');
  const char16_t* end = dot != nullptr ? dot : rest + pro_wcslen(rest);
  if (base != nullptr) {
    memcpy(base, rest, static_cast<size_t>(end - rest) * sizeof(char16_t));
    base[end - rest] = u'\0';
  }
  if (dot == nullptr) return 0;
  const char16_t* ext_end = pro_wcs_find_either(dot + 1, u'.', u';');
  const char16_t* mark = *ext_end != u'\0' ? ext_end : nullptr;
  if (extension != nullptr) {
    memcpy(extension, dot + 1, static_cast<size_t>(ext_end - dot - 1) * sizeof(char16_t));
    extension[ext_end - dot - 1] = u'\0';
  }
  if (mark != nullptr && version != nullptr) *version = pro_wcs_atoi(mark + 1);
  return 0;
}

extern "C" int32_t pfa_put_version(pfa* h, int32_t version) {
  if (h == nullptr) return 11;
  // The field takes 16 bits, which is why the search in pfa_set_next_version stops at 32767.
  h->version = static_cast<int16_t>(version);
  return 0;
}

// The buffer must have room for 260 bytes. Any failure of the component call is answered as 11.
extern "C" int32_t pfa_get_base_name(const pfa* h, char* buffer) {
  return pfa_get_component(h, PFA_COMP_NAME, buffer, 260) == 0 ? 0 : 11;
}

extern "C" int32_t pfa_get_extension(const pfa* h, char* buffer) {
  return pfa_get_component(h, PFA_COMP_EXT, buffer, 260) == 0 ? 0 : 11;
}

// The buffer ends up empty when either the lookup or the conversion fails; the status returned is
// that of the lookup.
extern "C" int32_t pfa_get_full_wname(const pfa* h, char16_t* buffer) {
  if (buffer == nullptr) return 9;
  char full[264] = "";
  const int32_t status = pfa_get_full_name(h, full);
  if (status != 0 || pro_str_to_wstr(buffer, full) == nullptr) buffer[0] = u'\0';
  return status;
}

namespace {

// Open listings by directory handle: the search and whether its current
// entry has been handed out.
struct Listing {
  HANDLE search;
  WIN32_FIND_DATAA found;
  // True while found holds an entry not yet returned: FindFirstFileA delivers the first entry
  // together with the search handle.
  bool pending;
};
// Keyed by the handle's address, not by the directory's name, so reading must use the same pfa
// that was opened.
std::map<const pfa*, Listing>& listings() {
  static std::map<const pfa*, Listing> open;
  return open;
}

}  // namespace

extern "C" int32_t pfa_open_dir(pfa* dir) {
  char full[300];
  if (dir == nullptr || pfa_get_full_name(dir, full) != 0) return 11;
  std::string pattern = full;
  // "C:\parts" becomes "C:\parts\*"; a name that already ends in a separator, such as "C:\", gets
  // only the star.
  if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != '/')) pattern += '\\';
  pattern += '*';
  Listing listing;
  listing.search = FindFirstFileA(pattern.c_str(), &listing.found);
  if (listing.search == INVALID_HANDLE_VALUE) return 2;
  listing.pending = true;
  auto& open = listings();
  // Opening the same handle again starts over. The old search is closed first, or its handle would
  // be lost; a failed open has returned by now and leaves the old listing in place.
  if (open.count(dir) != 0) FindClose(open[dir].search);
  open[dir] = listing;
  return 0;
}

// The entry's name ("name.ext", directories with a trailing '\\'); 5 at
// the end, when the listing is closed.
extern "C" int32_t pfa_dir_read_next(pfa* dir, pfa* entry) {
  auto& open = listings();
  auto it = open.find(dir);
  if (it == open.end()) return 10;
  Listing& listing = it->second;
  while (true) {
    // While an entry is pending, FindNextFileA is not called, so the first entry is not skipped.
    // At the end the listing is erased, so a further read gives 10 instead of 5.
    if (!listing.pending && !FindNextFileA(listing.search, &listing.found)) {
      FindClose(listing.search);
      open.erase(it);
      return 5;
    }
    // Cleared before the test for "." and "..", so that continue moves on to the next entry
    // instead of meeting the same one again.
    listing.pending = false;
    const std::string name = listing.found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string text = name + ((listing.found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "\\" : "");
    pfa* made = pfa_new_from_name(text.c_str());
    if (made == nullptr) return 4;
    pfa_copy_pro_file(made, entry);
    pfa_free_pro_file(&made);
    return 0;
  }
}
