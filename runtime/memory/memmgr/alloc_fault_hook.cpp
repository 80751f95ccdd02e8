// The counting allocation functions behind alloc_fault_install.
#include "runtime/memory/memmgr/alloc_fault_hook.h"

#include <stdlib.h>

#include <mutex>
#include <unordered_set>

#include "runtime/memory/alloc/btk_alloc.h"
#include "runtime/memory/memmgr/memmgr_crt_internal.h"
#include "runtime/platform/baselib/baselib.h"

namespace {

// The set lives in the C runtime's own heap (operator new), which the
// counting functions never pass through, so they do not call themselves.
struct FaultState {
  std::mutex lock;
  std::unordered_set<void*> live;
  int64_t made = 0;
  int64_t fail_at = 0;  // the value of `made` whose allocation fails; 0 none
  bool installed = false;
  memmgr_crt_ops saved_crt{};
  btk_malloc_fn saved_malloc = nullptr;
  btk_free_fn saved_free = nullptr;
  btk_realloc_fn saved_realloc = nullptr;
};

FaultState& state() {
  static FaultState* s = new FaultState;  // never destroyed: exit-time frees may still come
  return *s;
}

// Counts one allocation; false when it is the one to fail.
bool allowed() {
  FaultState& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  return ++s.made != s.fail_at;
}

void* handed_out(void* p) {
  if (p != nullptr) {
    FaultState& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    s.live.insert(p);
  }
  return p;
}

void given_back(void* p) {
  if (p == nullptr) return;
  FaultState& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.live.erase(p);
}

void* counted_malloc(size_t n) { return allowed() ? handed_out(malloc(n)) : nullptr; }

void* counted_calloc(size_t count, size_t n) { return allowed() ? handed_out(calloc(count, n)) : nullptr; }

void* counted_realloc(void* p, size_t n) {
  if (!allowed()) return nullptr;
  // The old block leaves the live set before the resize, which may free it;
  // a failed resize keeps it, so it goes back in.
  given_back(p);
  void* q = realloc(p, n);
  if (q == nullptr && n != 0) {
    handed_out(p);
    return nullptr;
  }
  return handed_out(q);
}

void counted_free(void* p) {
  given_back(p);
  free(p);
}

}  // namespace

extern "C" void alloc_fault_install(void) {
  FaultState& s = state();
  if (s.installed) return;
  baselib_start_hook();
  s.saved_crt = memmgr_crt;
  s.saved_malloc = btk_malloc_hook;
  s.saved_free = btk_free_hook;
  s.saved_realloc = btk_realloc_hook;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.made = 0;
    s.fail_at = 0;
    s.live.clear();
  }
  memmgr_crt = {counted_malloc, counted_calloc, counted_realloc, counted_free};
  btk_malloc_hook = counted_malloc;
  btk_free_hook = counted_free;
  btk_realloc_hook = counted_realloc;
  s.installed = true;
}

// Blocks handed out while installed are the C runtime's own, so the saved
// functions free them as well.
extern "C" void alloc_fault_remove(void) {
  FaultState& s = state();
  if (!s.installed) return;
  memmgr_crt = s.saved_crt;
  btk_malloc_hook = s.saved_malloc;
  btk_free_hook = s.saved_free;
  btk_realloc_hook = s.saved_realloc;
  s.installed = false;
}

extern "C" void alloc_fault_arm(int64_t nth) {
  FaultState& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.fail_at = nth > 0 ? s.made + nth : 0;
}

extern "C" int64_t alloc_fault_made(void) {
  FaultState& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.made;
}

extern "C" int64_t alloc_fault_live(void) {
  FaultState& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  return (int64_t)s.live.size();
}
