// pfaunc_claim_location: how the UNC location (type 4) claims
// "//server/share/..." and "\\server\share\..." names. The server keeps its
// two leading slashes ("//server"), the share its leading slash ("/share").
#include <string.h>

#include <string>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

extern "C" int32_t pfaunc_claim_location(pfa* h, void* name_arg, void* /*colon*/, void* count_arg) {
  const char* name = static_cast<const char*>(name_arg);
  int16_t* count = static_cast<int16_t*>(count_arg);
  if (!pfa_is_valid(h) || name == nullptr) return PFA_E_INVALID_INPUT;
  // A third separator of either kind is a slash form of the file system.
  const bool unc = (strncmp(name, "//", 2) == 0 || strncmp(name, "\\\\", 2) == 0) && !is_separator(name[2]);
  if (!unc) return PFA_E_INVALID_INPUT;
  const size_t length = strnlen(name, PFA_NAME_SIZE);
  if (length >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  std::string work(name, length);
  for (char& c : work)
    if (c == '\\') c = '/';
  int16_t consumed = static_cast<int16_t>(length);
  const size_t share = work.find('/', 2);
  if (share == std::string::npos || share + 1 >= work.size()) {
    // The server alone, or the network root "//".
    const std::string host = work.substr(0, share == std::string::npos ? work.size() : share);
    if (pfa_set_host(h, host.c_str()) != 0 || pfa_set_device(h, "") != 0 || pfa_set_path(h, "") != 0)
      return PFA_E_INVALID_INPUT;
    if (count != nullptr) *count = consumed;
    return PFA_E_NO_ERROR;
  }
  const std::string host = work.substr(0, share);
  const size_t rest = work.find('/', share + 1);
  const std::string device = work.substr(share, rest == std::string::npos ? std::string::npos : rest - share);
  if (pfa_set_host(h, host.c_str()) != 0 || pfa_set_device(h, device.c_str()) != 0) return PFA_E_INVALID_INPUT;
  if (rest == std::string::npos) {
    // "//server/share": the share's root.
    if (pfa_set_path(h, "/") != 0) return PFA_E_INVALID_INPUT;
  } else {
    const int32_t status =
        pfafs_claim_path(h, work.c_str(), static_cast<int32_t>(rest), count != nullptr ? &consumed : nullptr);
    if (status != PFA_E_NO_ERROR) return status;
  }
  if (count != nullptr) *count = consumed;
  return PFA_E_NO_ERROR;
}
