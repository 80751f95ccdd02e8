// A location for the accessor and setter tests: the nameless type 14 (whose
// methods the wrapper tests replace by a listing of their own), with the
// standard component layout (host 0, device 1, path 2), names of the form
// "sbx:" and a path, a location string of "sbx:" and the three components,
// and the answers of its questions set by the test. Methods a test removes
// come back with the next pfa_sandbox().
#pragma once
#include <stdint.h>
#include <string.h>

#include <map>
#include <string>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

#define PFA_SANDBOX 14
#define PFA_SANDBOX_PREFIX "sbx:"

struct SandboxAnswers {
  int32_t case_sensitive = 0;
  int32_t transient = 1;
  int32_t versioning = 0x2;
  int32_t disallows_cdx = 0;
  int32_t remote_mounted = 1;
  int32_t ugc_control = 0;
  int32_t quick_status = -1;  // the quick subclass check's answer
  int32_t quick_value = 0;
  int32_t second_msg = 0;
  std::map<int32_t, std::string> properties;
  // What the location was told.
  int32_t hints_told = 0;
  int32_t tag_count = -1;
};

inline SandboxAnswers& sandbox_answers() {
  static SandboxAnswers answers;
  return answers;
}

namespace sandbox {

inline int32_t host_idx(pfa*) { return 0; }
inline int32_t device_idx(pfa*) { return 1; }
inline int32_t path_idx(pfa*) { return 2; }
// Claims names that begin with "sbx:": the text after it up to its last
// '/' is the path, and the 16-bit count covers both; without a count the
// whole rest is the path.
inline int32_t claim(pfa* h, void* name, void*, void* count) {
  const std::string text = static_cast<const char*>(name);
  const std::string prefix = PFA_SANDBOX_PREFIX;
  if (text.compare(0, prefix.size(), prefix) != 0) return PFA_E_NOT_FOUND;
  const std::string rest = text.substr(prefix.size());
  const size_t slash = rest.rfind('/');
  std::string path = slash == std::string::npos ? "" : rest.substr(0, slash + 1);
  if (count == nullptr) path = rest;
  pfa_put_component(h, PFA_COMP_LOC3, path.c_str());
  if (count != nullptr) *static_cast<int16_t*>(count) = static_cast<int16_t>(prefix.size() + path.size());
  return 0;
}
// The three components, behind "sbx:" on the sandbox's own type (other
// types that borrow the method give them bare).
inline int32_t location_string(pfa* h, void* buf, void* length, int16_t size) {
  int32_t len = *static_cast<int16_t*>(length);
  char* text = static_cast<char*>(buf);
  if (h->loc_type == PFA_SANDBOX) {
    const int32_t n = static_cast<int32_t>(strlen(PFA_SANDBOX_PREFIX));
    if (len + n >= size) return PFA_E_NO_ERROR;
    memcpy(text + len, PFA_SANDBOX_PREFIX, static_cast<size_t>(n) + 1);
    len += n;
  }
  for (int32_t i = PFA_COMP_LOC1; i <= PFA_COMP_LOC3; ++i) pfa_append_component(h, i, text, &len, size);
  *static_cast<int16_t*>(length) = static_cast<int16_t>(len);
  return 0;
}
inline int32_t case_sensitive(pfa*) { return sandbox_answers().case_sensitive; }
inline int32_t transient(pfa*) { return sandbox_answers().transient; }
inline int32_t versioning(pfa*) { return sandbox_answers().versioning; }
inline int32_t disallows_cdx(pfa*) { return sandbox_answers().disallows_cdx; }
inline int32_t remote_mounted(pfa*) { return sandbox_answers().remote_mounted; }
// The sandbox keeps no files: every version asked for is the handle's own.
inline int32_t file_version(pfa* h, int32_t, void* number, void*) {
  *static_cast<int32_t*>(number) = h->version;
  return 0;
}
inline int32_t set_hints(pfa*) { return ++sandbox_answers().hints_told; }
inline int32_t property(pfa*, int32_t number, void* value) {
  auto& props = sandbox_answers().properties;
  auto it = props.find(number);
  if (it == props.end()) return PFA_E_NOT_FOUND;
  *static_cast<const char**>(value) = it->second.c_str();
  return 0;
}
inline int32_t quick(pfa*, void* value) {
  *static_cast<int32_t*>(value) = sandbox_answers().quick_value;
  return sandbox_answers().quick_status;
}
inline int32_t ugc_control(pfa*, int32_t, void*) { return sandbox_answers().ugc_control; }
inline int32_t tag_hint(pfa*, int32_t count, void*) {
  sandbox_answers().tag_count = count;
  return 7;
}
inline int32_t second_msg(pfa*, void*, void*, void*, void* out, void*) {
  *static_cast<int32_t*>(out) = 5;
  return sandbox_answers().second_msg;
}

template <class Fn>
pfa_loc_func erase(Fn fn) {
  return reinterpret_cast<pfa_loc_func>(fn);
}

}  // namespace sandbox

// Gives the sandbox its own methods and no others (another test may have
// left methods of its own on the type) and resets its answers.
inline int32_t pfa_sandbox() {
  if (pfa_loc_type_registered(PFA_SANDBOX))
    pfa_loc_register_append(PFA_SANDBOX);
  else
    pfa_loc_register_setup(PFA_SANDBOX);
  for (int32_t m = 0; m < PFA_LOC_METHOD_COUNT; ++m) pfa_loc_method_unregister(PFA_SANDBOX, m);
  using namespace sandbox;
  const struct {
    int32_t method;
    pfa_loc_func fn;
  } methods[] = {
      {PfaHostIdx, erase(&host_idx)},
      {PfaDeviceIdx, erase(&device_idx)},
      {PfaPathIdx, erase(&path_idx)},
      {PfaClaimLocation, erase(&claim)},
      {PfaGetLocationString, erase(&location_string)},
      {PfaGetNeutralLocation, erase(&location_string)},
      {PfaCaseSensitiveLoc, erase(&case_sensitive)},
      {PfaLocIsTransient, erase(&transient)},
      {PfaLocGetVersioning, erase(&versioning)},
      {PfaLocDisallowsCDX, erase(&disallows_cdx)},
      {PfaIsRemoteMounted, erase(&remote_mounted)},
      {PfaGetFileVersion, erase(&file_version)},
      {PfaSetContentHints, erase(&set_hints)},
      {PfaGetProperty, erase(&property)},
      {PfaQuickSubclassCheck, erase(&quick)},
      {PfaLocUGCTagControl, erase(&ugc_control)},
      {PfaLocUgcTagHint, erase(&tag_hint)},
      {PfaGet2ndContentMsg, erase(&second_msg)},
  };
  for (const auto& m : methods)
    pfa_loc_method_register(PFA_SANDBOX, m.method, pfa_loc_method_table[m.method].code, m.fn);
  pfa_loc_register_setup(NoLocation);
  sandbox_answers() = SandboxAnswers{};
  return PFA_SANDBOX;
}

// Removes one method of the sandbox.
inline void pfa_sandbox_drop(int32_t method) {
  pfa_loc_register_append(PFA_SANDBOX);
  pfa_loc_method_unregister(PFA_SANDBOX, method);
  pfa_loc_register_setup(NoLocation);
}

// A handle of the location type with the given components, on the heap.
struct SandboxHandle {
  pfa* h = nullptr;
  SandboxHandle(int32_t type, const char* host, const char* device, const char* path, const char* base, const char* ext,
                int32_t obj_type = PFA_OBJ_UNKNOWN, int32_t version = 0) {
    pfa_alloc_pro_file(&h);
    h->loc_type = type;
    const char* parts[] = {host, device, path, base, ext};
    for (int32_t i = 0; i < 5; ++i) pfa_put_component(h, i, parts[i]);
    h->obj_type = obj_type;
    h->version = static_cast<int16_t>(version);
  }
  ~SandboxHandle() {
    if (h == nullptr) return;
    h->flags &= ~PFA_FLAG_OPEN;
    pfa_free_pro_file(&h);
  }
  SandboxHandle(const SandboxHandle&) = delete;
  SandboxHandle& operator=(const SandboxHandle&) = delete;
  std::string component(int32_t i) const {
    return std::string(h->name + h->ranges[i].start, h->name + h->ranges[i].end);
  }
};
