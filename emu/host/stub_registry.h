// What the generated recording stubs of the simulated host need: one
// argument record per parameter, and the call into the current host.
#pragma once
#include <stdint.h>

struct tkhost_arg {
  char kind;  // 'i' int32, 'd' double, 'p' 64-bit value, 't' narrow text, 'w' wide (UTF-16) text
  int32_t i;
  double d;
  const void* p;
};

inline tkhost_arg tkhost_arg_i(int32_t v) { return {'i', v, 0.0, nullptr}; }
inline tkhost_arg tkhost_arg_d(double v) { return {'d', 0, v, nullptr}; }
inline tkhost_arg tkhost_arg_p(const void* v) { return {'p', 0, 0.0, v}; }
inline tkhost_arg tkhost_arg_t(const char* v) { return {'t', 0, 0.0, v}; }
inline tkhost_arg tkhost_arg_w(const void* v) { return {'w', 0, 0.0, v}; }

// Records the call in the current host's journal and returns its answer.
int32_t tkhost_stub_call(const char* entry, int32_t app_id, const tkhost_arg* args, int32_t count);

struct tkhost_stub_row {
  const char* entry;    // host entry name
  const char* letters;  // the host function's parameter letters, application id first
  void* func;
};

extern const tkhost_stub_row tkhost_generated_stubs[];
extern const int32_t tkhost_generated_stub_count;
