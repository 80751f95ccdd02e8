// Makes every heap allocation of the wide-string helpers and the string
// lists fail while the object lives, to show what a failed allocation
// leaves behind.
#pragma once
#include <stdint.h>

#include "runtime/text/pro_wstring_internal.h"

class FailAllocations {
 public:
  FailAllocations() : saved_(pro_text::heap_getmem) {
    pro_text::heap_getmem = [](uint32_t) -> void* { return nullptr; };
  }
  ~FailAllocations() { pro_text::heap_getmem = saved_; }
  FailAllocations(const FailAllocations&) = delete;
  FailAllocations& operator=(const FailAllocations&) = delete;

 private:
  void* (*saved_)(uint32_t);
};
