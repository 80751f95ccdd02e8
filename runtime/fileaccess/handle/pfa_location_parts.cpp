// Host, device and path of a handle: which component holds each comes from
// the location's index methods; setting them from text, splitting the name
// into fixed-width buffers, and setting all five name parts at once.
#include <string.h>

#include <string>

#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

// Any answer outside the three location components becomes -1, so callers need to test only for a
// negative index.
int32_t index_of(pfa* h, int32_t method) {
  int32_t answer = pfaloc_call_F(h, method);
  return answer >= PFA_COMP_LOC1 && answer <= PFA_COMP_LOC3 ? answer : -1;
}

// The component's text, empty for index -1.
std::string text_of(const pfa* h, int32_t index) {
  // A component is a range inside h->name and need not end in a null there, so the text is built
  // from start and length.
  int32_t length = index < 0 ? 0 : pfa_component_len(h, index);
  return length > 0 ? std::string(h->name + h->ranges[index].start, length) : std::string();
}

// '/' separators, "./" segments dropped, a trailing '/' when not empty.
std::string normalised_path(const char* text) {
  std::string in(text);
  for (char& c : in)
    if (c == '\\') c = '/';
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    // The test looks back at the input, not at out, so repeated segments go too: "a/././b" gives
    // "a/b", and "a/b/" after the final slash. "../" stays, because the character after its first
    // dot is not '/'.
    if (in[i] == '.' && (i == 0 || in[i - 1] == '/') && i + 1 < in.size() && in[i + 1] == '/') {
      ++i;
      continue;
    }
    out += in[i];
  }
  // An empty path stays empty; a slash added here would turn it into the root.
  if (!out.empty() && out.back() != '/') out += '/';
  return out;
}

int32_t set_located(pfa* h, int32_t method, const char* text, size_t limit) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  // Type 0 has no methods and so no index to ask for. The handle becomes a standard file system
  // handle first, and stays one even if the text is then refused.
  if (h->loc_type == 0) h->loc_type = PfaStdFilesystem;
  int32_t index = index_of(h, method);
  if (index < 0) return PFA_E_NOT_VALID;
  // At most limit - 1 characters pass, which leaves room for the terminator in a buffer of that
  // size. strnlen also stops reading at the limit when the text is longer.
  if (text == nullptr || strnlen(text, limit) >= limit) return PFA_E_INVALID_INPUT;
  if (method != PfaPathIdx) return pfa_put_component(h, index, text);
  std::string path = normalised_path(text);
  return pfa_put_component_len(h, index, path.c_str(), static_cast<int32_t>(path.size()), 1);
}

// Copies text into buf of the given size when it fits.
bool fits(const std::string& text, size_t size) { return text.size() < size; }
void put(char* buf, const std::string& text) {
  // The buffer's size is not checked here: callers measure with fits first. The + 1 copies the
  // terminator, and a null buffer means the caller does not want that part.
  if (buf != nullptr) memcpy(buf, text.c_str(), text.size() + 1);
}

}  // namespace

extern "C" void pfa_location_indexes(pfa* h, int32_t* host, int32_t* device, int32_t* path) {
  if (host != nullptr) *host = index_of(h, PfaHostIdx);
  if (device != nullptr) *device = index_of(h, PfaDeviceIdx);
  if (path != nullptr) *path = index_of(h, PfaPathIdx);
}

extern "C" int32_t pfa_set_host(pfa* h, const char* text) { return set_located(h, PfaHostIdx, text, PFA_HOST_SIZE); }

extern "C" int32_t pfa_set_device(pfa* h, const char* text) {
  return set_located(h, PfaDeviceIdx, text, PFA_DEVICE_SIZE);
}

extern "C" int32_t pfa_set_path(pfa* h, const char* text) { return set_located(h, PfaPathIdx, text, PFA_NAME_SIZE); }

extern "C" int32_t pfa_split_components(pfa* h, char* host, char* device, char* path, char* base, char* ext) {
  char* outputs[] = {host, device, path, base, ext};
  if (!pfa_is_valid(h)) {
    for (char* out : outputs) put(out, "");
    return PFA_E_NOT_VALID;
  }
  int32_t hi = -1, di = -1, pi = -1;
  pfa_location_indexes(h, &hi, &di, &pi);
  std::string host_text = text_of(h, hi), device_text = text_of(h, di), path_text = text_of(h, pi);
  std::string base_text = text_of(h, PFA_COMP_NAME), ext_text = text_of(h, PFA_COMP_EXT);
  // If the base name or the extension is too long for its buffer, both go to the end of the path,
  // so the file name stays in one piece: path "a/", base "part" and extension "prt" become
  // "a/part.prt". The path is measured after this, with the name included.
  bool base_in_path = !fits(base_text, PFA_BASE_SIZE) || !fits(ext_text, PFA_EXT_SIZE);
  if (base_in_path) {
    path_text += base_text;
    if (!ext_text.empty()) path_text += "." + ext_text;
  }
  // Every text is measured before any is written: a refusal leaves the
  // buffers empty, never a part of a name.
  if (!fits(host_text, PFA_HOST_SIZE) || !fits(device_text, PFA_DEVICE_SIZE) || !fits(path_text, PFA_NAME_SIZE)) {
    for (char* out : outputs) put(out, "");
    return PFA_E_NO_SPACE;
  }
  put(host, host_text);
  put(device, device_text);
  put(path, path_text);
  if (!base_in_path) {
    put(base, base_text);
    put(ext, ext_text);
  }
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_set_components(pfa* h, const char* host, const char* device, const char* path, const char* base,
                                      const char* ext) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  std::string dir = path != nullptr ? path : "";
  std::string name = base != nullptr ? base : "";
  std::string extension = ext != nullptr ? ext : "";
  // With neither name nor extension given, the last element of the path is taken as the file name.
  // "a\b\part.prt" becomes "a/b/part.prt"; the last slash is at 3, so the element starts at 4 and
  // the dot is at 8, giving name "part", extension "prt" and path "a/b/". A path that ends in a
  // slash is all directory and is not split.
  if (name.empty() && extension.empty() && !dir.empty()) {
    for (char& c : dir)
      if (c == '\\') c = '/';
    if (dir.back() != '/') {
      size_t slash = dir.rfind('/');
      size_t element = slash == std::string::npos ? 0 : slash + 1;
      size_t dot = dir.rfind('.');
      // A dot before the last element belongs to a directory: in "v1.2/part" the dot is at 2 and
      // the element starts at 5, so the name is "part" and there is no extension.
      if (dot != std::string::npos && dot >= element) {
        extension = dir.substr(dot + 1);
        name = dir.substr(element, dot - element);
      } else {
        name = dir.substr(element);
      }
      dir.erase(element);
    }
  }
  // A null part is set as empty text, so it clears what the handle had. The first failure ends the
  // sequence, and the parts set before it keep their new values.
  int32_t status = pfa_set_host(h, host != nullptr ? host : "");
  if (status == PFA_E_NO_ERROR) status = pfa_set_device(h, device != nullptr ? device : "");
  if (status == PFA_E_NO_ERROR) status = pfa_set_path(h, dir.c_str());
  if (status == PFA_E_NO_ERROR) status = pfa_put_component(h, PFA_COMP_NAME, name.c_str());
  if (status == PFA_E_NO_ERROR) status = pfa_put_component(h, PFA_COMP_EXT, extension.c_str());
  return status;
}
