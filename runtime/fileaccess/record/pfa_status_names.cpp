// The names of the file access status codes, indexed by code.
#include "runtime/fileaccess/record/pfa_status.h"

namespace {

const char* const kNames[] = {
    "PFA_E_NO_ERROR",    "PFA_E_ERROR",         "PFA_E_NOT_FOUND", "PFA_E_CANT_OPEN",     "PFA_E_INVALID_NAME",
    "PFA_E_QUIT",        "PFA_E_NO_SPACE",      "PFA_E_NO_ACCESS", "PFA_E_NOT_ALLOWED",   "PFA_E_INVALID_INPUT",
    "PFA_E_INACTIVE",    "PFA_E_NOT_VALID",     "PFA_E_EXIST",     "PFA_E_CANT_WRITE",    "PFA_E_ROOT_DIR",
    "PFA_E_NET_TROUBLE", "PFA_E_OUT_OF_MEMORY", "PFA_E_ABORTED",   "PFA_E_TOO_MANY_OPEN", "PFA_E_NOT_CACHABLE",
};

}  // namespace

extern "C" const char* pfa_status_name(int32_t code) {
  // Unsigned compare: negative codes fall outside the table too.
  if (static_cast<uint32_t>(code) >= sizeof kNames / sizeof kNames[0]) return "PFA_UNKNOWN_ERROR";
  return kNames[code];
}
