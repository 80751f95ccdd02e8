// The location part of a UNC (type 4) handle written back as text:
// "\\server\share\dir\" and the neutral "//server/share/dir/".
#include <string>
#include <string_view>

#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winfs/pfafs_fold.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// Writes a UNC handle's server, share and path as text, once with backslashes and once in the
// neutral form. Server and share are joined and appended as one piece, and the path follows only
// if that piece was accepted. An unusable handle or a null argument leaves the buffer alone and
// still answers PFA_E_NO_ERROR, so that answer does not prove that text was written.
bool usable(pfa* h, void* buf, void* len) { return pfa_is_valid(h) && buf != nullptr && len != nullptr; }

}  // namespace

extern "C" int32_t pfaunc_get_location_string(pfa* h, void* buf, void* len, int16_t size) {
  if (!usable(h, buf, len)) return PFA_E_NO_ERROR;
  std::string text(pfafs_component(h, PFA_COMP_LOC1));
  text.append(pfafs_component(h, PFA_COMP_LOC2));
  // A joined "//srv/share" becomes "\\srv\share".
  for (char& c : text)
    if (c == '/') c = '\\';
  auto* out = static_cast<char*>(buf);
  auto* length = static_cast<int16_t*>(len);
  const std::string_view path = pfafs_component(h, PFA_COMP_LOC3);
  // Folding stops at the share: "\\srv\share\..\x" is "\\srv\share\x".
  if (pfafs_append(out, length, size, text) && !path.empty())
    pfafs_append(out, length, size, pfafs_fold_path(path, '\\'));
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfaunc_get_neutral_location(pfa* h, void* buf, void* len, int16_t size) {
  if (!usable(h, buf, len)) return PFA_E_NO_ERROR;
  std::string text(pfafs_component(h, PFA_COMP_LOC1));
  text.append(pfafs_component(h, PFA_COMP_LOC2));
  auto* out = static_cast<char*>(buf);
  auto* length = static_cast<int16_t*>(len);
  // Server and share go out as stored here, and the helper folds the path with '/'.
  if (pfafs_append(out, length, size, text)) pfafs_neutral_path(h, out, length, size);
  return PFA_E_NO_ERROR;
}
