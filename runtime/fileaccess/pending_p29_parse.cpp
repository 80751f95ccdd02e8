// Least stand-ins for the handle setters and accessors and the Windows
// location, whose owners land beside this code.
#include "runtime/fileaccess/pending_p29_parse.h"

#include <string.h>

#include <string>
#include <vector>

#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_cur_dir.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/fileutil/is_directory.h"

namespace {

std::string component(pfa* h, int32_t which) {
  int32_t index[3] = {-1, -1, -1};
  pfa_location_indexes(h, &index[0], &index[1], &index[2]);
  char text[PFA_NAME_SIZE];
  if (index[which] < 0 || pfa_get_component(h, index[which], text, PFA_NAME_SIZE) != 0) return "";
  return text;
}

bool append(const std::string& piece, void* buf, void* len, int16_t size) {
  auto* out = static_cast<char*>(buf);
  auto* at = static_cast<int16_t*>(len);
  if (*at + static_cast<int32_t>(piece.size()) >= size) return false;
  memcpy(out + *at, piece.c_str(), piece.size() + 1);
  *at = static_cast<int16_t>(*at + piece.size());
  return true;
}

// The directory with "element/.." folded away and runs of '/' made one
// (a leading "//" kept).
std::string folded(const std::string& path) {
  const size_t lead = path.compare(0, 2, "//") == 0 ? 2 : path.compare(0, 1, "/") == 0 ? 1 : 0;
  std::vector<std::string> parts;
  size_t at = lead;
  while (at < path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(at, slash - at);
    if (part == ".." && !parts.empty() && parts.back() != "..")
      parts.pop_back();
    else if (!part.empty())
      parts.push_back(part);
    at = slash + 1;
  }
  std::string out = path.substr(0, lead);
  for (const std::string& part : parts) out += part + "/";
  return out;
}

}  // namespace

// least stand-in until its owner lands
extern "C" int32_t pfa_get_ignore_private_part(void) { return 0; }

// least stand-in until its owner lands
extern "C" int32_t pfa_is_on_local_host(const pfa* h) {
  if (!pfa_is_valid(h)) return 0;
  if (h->loc_type != 0 && h->loc_type != PfaStdFilesystem) return 1;
  return component(const_cast<pfa*>(h), 0).size() <= 1 ? 1 : 0;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_set_location(pfa* h, const char* text, int32_t type) {
  if (!pfa_is_valid(h) || text == nullptr) return PFA_E_INVALID_INPUT;
  for (int32_t i = PFA_COMP_LOC1; i <= PFA_COMP_LOC3; ++i) pfa_put_component(h, i, "");
  return pfa_claim_location(h, text, nullptr, type);
}

// least stand-in until its owner lands: the path's directory part with
// runs of '/' written as one '\\'; ".." is not folded.
extern "C" int32_t pfa_get_dos_path(const pfa* h, char* buf) {
  if (!pfa_is_valid(h) || buf == nullptr) return PFA_E_NOT_VALID;
  std::string path = component(const_cast<pfa*>(h), 2), out;
  path = path.substr(0, path.rfind('/') + 1);
  for (char c : path)
    if (c != '/' || out.empty() || out.back() != '\\') out += c == '/' ? '\\' : c;
  memcpy(buf, out.c_str(), out.size() + 1);
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_resolve_version(pfa* h, int32_t version_mode, int32_t* out) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (out == nullptr || version_mode < 0 || version_mode > 2) return PFA_E_INVALID_INPUT;
  *out = h->version;
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfafs_add_current_drive(char* name, pfa* reference) {
  if (name == nullptr || (name[0] != '/' && name[0] != '\\') || name[1] == '/' || name[1] == '\\') return 0;
  size_t n = strlen(name);
  pfa* from = pfa_is_valid(reference) ? reference : pfa_get_cur_dir();
  if (n >= PFA_NAME_SIZE || !pfa_is_valid(from)) return 0;
  std::string device = component(from, 1);
  if (device.empty() || device.size() + 1 + n >= PFA_NAME_SIZE) return 0;
  std::string text = device + ":" + name;
  memcpy(name, text.c_str(), text.size() + 1);
  return 1;
}

// least stand-in until its owner lands
extern "C" int32_t pfafs_is_drive_relative(pfa* h) {
  if (!pfa_is_valid(h) || h->loc_type != PfaStdFilesystem) return 0;
  std::string device = component(h, 1), path = component(h, 2);
  return !device.empty() && device[0] != '/' && (path.empty() || path[0] != '/') ? 1 : 0;
}

// least stand-in until its owner lands: "pfafs:drives", a drive letter and
// the directory up to the last separator.
extern "C" int32_t pfafs_claim_location(pfa* h, void* name_arg, void* colon, void* count_arg) {
  const char* name = static_cast<const char*>(name_arg);
  auto* count = static_cast<int16_t*>(count_arg);
  if (colon != nullptr && strcmp(name, "pfafs:drives") == 0) {
    pfa_set_device(h, "/");
    if (count != nullptr) *count = 12;
    return 0;
  }
  int32_t cursor = 0;
  if (strncmp(name, "///", 3) == 0 && name[3] != '/') {
    size_t end = 3 + strcspn(name + 3, "/|");
    if (end == 3 || end - 3 >= 32) return PFA_E_INVALID_INPUT;
    if (pfa_set_device(h, std::string(name + 3, end - 3).c_str()) != 0) return PFA_E_INVALID_INPUT;
    cursor = static_cast<int32_t>(end);
  } else if (colon != nullptr && static_cast<const char*>(colon) == name + 1 &&
             isalpha(static_cast<unsigned char>(name[0]))) {
    const char device[2] = {name[0], '\0'};
    if (pfa_set_device(h, device) != 0) return PFA_E_INVALID_INPUT;
    cursor = 2;
  }
  std::string rest = name + cursor;
  size_t slash = rest.find_last_of("/\\");
  std::string dir = slash == std::string::npos ? "" : rest.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? rest : rest.substr(slash + 1);
  int32_t at = cursor + static_cast<int32_t>(dir.size());
  if (file == ".") {
    at += 1;
  } else if (file == "..") {
    dir += "../";
    at += 2;
  }
  if (count == nullptr) dir = rest;
  if (dir.size() >= PFA_NAME_SIZE || pfa_set_path(h, dir.c_str()) != 0) return PFA_E_INVALID_INPUT;
  if (count != nullptr) *count = static_cast<int16_t>(at);
  return 0;
}

// least stand-in until its owner lands
extern "C" int32_t pfafs_get_location_string(pfa* h, void* buf, void* len, int16_t size) {
  std::string device = component(h, 1), path = component(h, 2);
  if (device == "/") return append("pfafs:drives", buf, len, size) ? 0 : 0;
  std::string text = device.empty() ? "" : device + ":";
  for (char c : folded(path.substr(0, path.rfind('/') + 1))) text += c == '/' ? '\\' : c;
  append(text, buf, len, size);
  return 0;
}

// least stand-in until its owner lands
extern "C" int32_t pfafs_get_neutral_location(pfa* h, void* buf, void* len, int16_t size) {
  std::string device = component(h, 1), path = component(h, 2);
  if (device == "/") return append("pfafs:drives", buf, len, size) ? 0 : 0;
  std::string text = device.empty() ? "" : "///" + device;
  if (!path.empty())
    text += path.back() == '/' ? path : path + "/";
  else if (!device.empty())
    text += "|";
  append(text, buf, len, size);
  return 0;
}

// least stand-in until its owner lands
extern "C" int32_t pfafs_is_folder(pfa* h) {
  char name[PFA_NAME_SIZE];
  if (pfa_get_file_name(h, PFA_NAME_DEVICE | PFA_NAME_PATH | PFA_NAME_BASE | PFA_NAME_EXT, name) != 0) return 0;
  return is_directory(name) ? PFA_E_EXIST : 0;
}
