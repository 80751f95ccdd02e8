// Shared within the file access layer.
// The parsed form of a handle made from a name without parsing.
#pragma once
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

// A handle made from a name without parsing has no location and holds the
// whole name as its base name: its directory and drive are found from a
// parsed copy. The handle to work on; *made holds the copy to free, if any.
pfa* pfa_parsed_form(pfa* h, pfa** made);

// The parsed form for the length of a scope.
struct PfaParsedForm {
  pfa* made = nullptr;
  pfa* h;
  explicit PfaParsedForm(pfa* handle)
      : h(handle != nullptr && pfa_is_valid(handle) ? pfa_parsed_form(handle, &made) : handle) {}
  ~PfaParsedForm() {
    if (made != nullptr) pfa_free_pro_file(&made);
  }
  PfaParsedForm(const PfaParsedForm&) = delete;
  PfaParsedForm& operator=(const PfaParsedForm&) = delete;
};
