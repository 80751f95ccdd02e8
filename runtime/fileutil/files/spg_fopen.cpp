// The versioned openers: a name opened at a version given, the next free
// one or the highest, with the plain name and lower-case fallbacks.
#include <stdio.h>
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_case.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/files/versions.h"

namespace {

// A working copy within the limits: 260 units with the version suffix,
// 79 in the file-name part after the last separator.
bool within_limits(const std::u16string& name) {
  if (name.size() > FILEUTIL_NAME_MAX) return false;
  const size_t delim = name.find_last_of(u"\\/");
  const size_t part = delim == std::u16string::npos ? name.size() : name.size() - delim - 1;
  return part <= FILEUTIL_FILE_PART_MAX;
}

bool to_narrow(const std::u16string& name, char* out) {
  return pro_wcs_to_mbs_buf(name.c_str(), out, FILEUTIL_NARROW_NAME_BYTES) == PRO_WCS_BUF_DONE;
}

void lower(char16_t* text) { btk_lang_wcs_tolower(text, text); }

void append_version(std::u16string* name, int32_t version) {
  char suffix[16];
  snprintf(suffix, sizeof suffix, ".%d", version);
  name->append(suffix, suffix + strlen(suffix));
}

FILE* open_narrow(const char* name, const char* mode) { return pfafs_fopen_and_invalidate(name, mode); }

// Whether the file exists under the name or the name in lower case, the
// two forms the opener tries.
bool exists_either_case(const char* name) {
  char lowered[FILEUTIL_NARROW_NAME_BYTES];
  pro_str_tolower(name, lowered);
  return btk_access(name, 0) == 0 || btk_access(lowered, 0) == 0;
}

}  // namespace

extern "C" FILE* pro_spg_fopen(const char16_t* name, int32_t version, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  if (version >= 0 && pro_spg_has_version(name)) {
    dbg_info_msg("pro_spg_fopen", "wrong in_version, file not open\n");
    return nullptr;
  }
  std::u16string copy(name);
  if (!within_limits(copy)) return nullptr;
  // The file-name part after the last backslash in lower case, the
  // directory as written.
  const size_t delim = copy.rfind(u'\\');
  lower(&copy[delim == std::u16string::npos ? 0 : delim]);
  int32_t v = version;
  if (v == 0) {
    // The next version comes with its limit: past the last version, or in
    // a folder that cannot be listed, there is none to write. A highest
    // version that cannot be known opens nothing either: version 1 could
    // be an older one.
    v = mode[0] == 'w' ? pro_get_next_version(copy.c_str()) : pro_get_highest_version(copy.c_str());
    if (v == PRO_VERSION_UNKNOWN || (mode[0] == 'r' && v < 1)) return nullptr;
    if (v < 1) v = 1;
  }
  if (version >= 0) append_version(&copy, v);
  if (!within_limits(copy)) return nullptr;
  char path[FILEUTIL_NARROW_NAME_BYTES], plain[FILEUTIL_NARROW_NAME_BYTES] = "";
  if (!to_narrow(copy, path)) return nullptr;
  FILE* stream = open_narrow(path, mode);
  if (stream == nullptr && version < 0) v = pro_get_highest_version(copy.c_str());
  // Version 1 is also the plain name, but only where name.1 does not
  // exist: a name.1 that cannot be opened must not send a writer on to
  // the plain file.
  const bool plain_stands_in = v == 1 && stream == nullptr && !exists_either_case(path);
  if (plain_stands_in) {
    pfafs_strip_version(path, plain);
    stream = open_narrow(plain, mode);
  }
  if (stream == nullptr) {
    pro_str_tolower(path, path);
    stream = open_narrow(path, mode);
  }
  if (stream == nullptr && plain_stands_in) {
    pro_str_tolower(plain, plain);
    stream = open_narrow(plain, mode);
  }
  return stream;
}

extern "C" FILE* pro_spg_fopen_mb(const char* name, int32_t version, const char* mode) {
  if (name == nullptr) return nullptr;
  char16_t wide[FILEUTIL_NARROW_NAME_BYTES];
  if (strlen(name) >= FILEUTIL_NARROW_NAME_BYTES || pro_str_to_wstr(wide, name) == nullptr) return nullptr;
  return pro_spg_fopen(wide, version, mode);
}

extern "C" FILE* pro_spg_try_rol_fopen(const char16_t* name, char16_t* buffer, int32_t* version) {
  if (name == nullptr) return nullptr;
  if (pro_spg_has_version(name)) {
    dbg_info_msg("pro_spg_try_rol_fopen", "file has version, file not open\n");
    return nullptr;
  }
  std::u16string first(name);
  if (!within_limits(first)) return nullptr;
  lowercase_file_part_w(&first[0], &first[0]);
  const int32_t v = pro_get_highest_version(first.c_str());
  if (v < 1) return nullptr;
  append_version(&first, v);
  if (!within_limits(first)) return nullptr;
  std::u16string second;
  if (v == 1) {
    second = first;
    strip_version_w(&second[0], &second[0]);
    second.resize(pro_wcslen(second.c_str()));
  }
  FILE* stream = nullptr;
  auto attempt = [&](const std::u16string& candidate) {
    char path[FILEUTIL_NARROW_NAME_BYTES];
    if (stream != nullptr || !to_narrow(candidate, path)) return;
    stream = open_narrow(path, "r");
    if (stream != nullptr && buffer != nullptr) pro_wcscpy(buffer, candidate.c_str());
  };
  attempt(first);
  if (v == 1) attempt(second);
  std::u16string lowered = first;
  lower(&lowered[0]);
  attempt(lowered);
  if (v == 1) {
    lowered = second;
    lower(&lowered[0]);
    attempt(lowered);
  }
  if (version != nullptr) *version = v;
  return stream;
}
