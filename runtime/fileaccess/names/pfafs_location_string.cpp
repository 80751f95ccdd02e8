// The location part of a file-system (type 1) handle written back as text:
// the Windows form ("c:\dir\", "\\srv\d$\dir\", "srv:/dir\") and the
// neutral slash form ("/////srv///d/dir/"), both with ".." folded.
#include <string>
#include <string_view>

#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winfs/pfafs_fold.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

struct Pieces {
  char* buf;
  int16_t* len;
  int16_t size;
  bool full = false;
  // Once a piece is refused nothing more is written, so the text never
  // holds a later piece without an earlier one.
  void add(std::string_view piece) {
    if (!full && !pfafs_append(buf, len, size, piece)) full = true;
  }
};

bool usable(pfa* h, void* buf, void* len) { return pfa_is_valid(h) && buf != nullptr && len != nullptr; }

}  // namespace

extern "C" int32_t pfafs_get_location_string(pfa* h, void* buf, void* len, int16_t size) {
  if (!usable(h, buf, len)) return PFA_E_NO_ERROR;
  Pieces out{static_cast<char*>(buf), static_cast<int16_t*>(len), size};
  const std::string_view host = pfafs_component(h, PFA_COMP_LOC1);
  const std::string_view device = pfafs_component(h, PFA_COMP_LOC2);
  const std::string_view path = pfafs_component(h, PFA_COMP_LOC3);
  if (!host.empty()) {
    if (device.empty()) {
      out.add(host);
      out.add(":");
    } else {
      out.add("\\\\");
      out.add(host);
      out.add("\\");
    }
  }
  if (pfafs_is_drive_list(device)) {
    out.add("pfafs:drives");
    return PFA_E_NO_ERROR;
  }
  if (!device.empty()) {
    out.add(device);
    out.add(host.empty() ? ":" : "$");
  }
  if (!path.empty()) {
    std::string folded = pfafs_fold_path(path, '\\');
    // "srv:/dir\": a host without a device keeps the slash of its root.
    if (!host.empty() && device.empty() && !folded.empty() && folded[0] == '\\') folded[0] = '/';
    out.add(folded);
  }
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_neutral_path(const pfa* h, char* buf, int16_t* len, int16_t size) {
  const std::string_view path = pfafs_component(h, PFA_COMP_LOC3);
  std::string text;
  if (path == "/") {
    text = "/";
  } else if (!path.empty()) {
    // The whole path is a directory: a last element without its '/' stays.
    std::string dir(path);
    if (dir.back() != '/') dir += '/';
    text = pfafs_fold_path(dir, '/');
  } else if (!pfafs_component(h, PFA_COMP_LOC1).empty() || !pfafs_component(h, PFA_COMP_LOC2).empty()) {
    text = "|";
  }
  return pfafs_append(buf, len, size, text) ? 1 : 0;
}

extern "C" int32_t pfafs_get_neutral_location(pfa* h, void* buf, void* len, int16_t size) {
  if (!usable(h, buf, len)) return PFA_E_NO_ERROR;
  Pieces out{static_cast<char*>(buf), static_cast<int16_t*>(len), size};
  const std::string_view host = pfafs_component(h, PFA_COMP_LOC1);
  const std::string_view device = pfafs_component(h, PFA_COMP_LOC2);
  if (!host.empty()) {
    out.add("/////");
    out.add(host);
  }
  if (pfafs_is_drive_list(device)) {
    out.add("pfafs:drives");
    return PFA_E_NO_ERROR;
  }
  if (!device.empty()) {
    out.add("///");
    out.add(device);
  }
  if (!out.full) pfafs_neutral_path(h, out.buf, out.len, out.size);
  return PFA_E_NO_ERROR;
}
