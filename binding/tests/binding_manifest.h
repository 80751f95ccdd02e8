// The manifest of every generated binding, as its table row gives it: the
// probe module carries it (and only the probe), so that one test can go
// through every binding with its own letters and departures.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*tk_manifest_fn)(void);

// One argument slot; the invoker reads the member its letter names.
typedef union tk_manifest_arg {
  int32_t i;
  const void* p;
  double d;
} tk_manifest_arg;

// Calls a binding through its exact prototype with args[0..n-1]; a binding
// without a result answers 0.
typedef int32_t (*tk_manifest_invoke)(tk_manifest_fn binding, const tk_manifest_arg* args);

typedef struct tk_manifest_row {
  const char* name;
  const char* letters;   // the parameters in order: i, p, d, w (a wide text, passed as p)
  const char* entry;     // the host entry looked up
  const char* report;    // the name the missing-entry report gives
  int32_t fail;          // the result when the entry is missing
  int32_t is_void;       // no result
  const char* dir_kind;  // "menus", "text", "resource", or null
  int32_t dir_pos;       // parameters before the directory; -1 without one
  const char* then;      // the binding called after a host status 0, or null
  int32_t idarg;         // the first int goes where the application id goes
  tk_manifest_fn address;
  tk_manifest_invoke invoke;
} tk_manifest_row;

// Defined in the generated manifest and exported by the probe module.
__attribute__((visibility("default"))) extern const tk_manifest_row tk_binding_manifest[];
__attribute__((visibility("default"))) extern const int32_t tk_binding_manifest_count;

#ifdef __cplusplus
}
#endif
