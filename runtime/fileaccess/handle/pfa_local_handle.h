// Shared within the file access layer.
// A handle on the stack, made like a new handle and released at the end of
// its scope.
#pragma once
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle_internal.h"
#include "runtime/fileaccess/handle/pfa_handle_services.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

struct PfaLocal {
  pfa h;
  PfaLocal() { pfa_init_handle_fields(&h); }
  ~PfaLocal() {
    if (pfa_is_valid(&h) && (h.flags & PFA_FLAG_OPEN) != 0) pfa_handle_close(&h);
    if (pfa_is_valid(&h)) pfa_release_contents(&h);
  }
  PfaLocal(const PfaLocal&) = delete;
  PfaLocal& operator=(const PfaLocal&) = delete;
  pfa* operator&() { return &h; }
  pfa* get() { return &h; }
};
