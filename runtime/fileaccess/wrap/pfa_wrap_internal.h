// Internal to runtime/fileaccess: the wrapper location's trace switch and
// its method registration helper.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/handle/pfa_loc.h"

// On when the run mode is 57168 or that mode is a debug mode; read once.
bool pfawrap_tracing();

// Stores one method under its table sequence into the open type.
template <class Fn>
inline void pfawrap_put(int32_t type, int32_t method, Fn fn) {
  pfa_loc_method_register(type, method, pfa_loc_method_table[method].code, reinterpret_cast<pfa_loc_func>(fn));
}

#define PFAWRAP_TRACE(name, ...)                            \
  do {                                                      \
    if (pfawrap_tracing()) dbg_info_msg(name, __VA_ARGS__); \
  } while (0)
