// Conversions of arguments and results for the "Unicode" mode functions:
// UTF-8 into a UTF-16 buffer on the stack, or into a new block when the
// stack buffer is full; every copy is released with the holder.
#pragma once
#include <stdint.h>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"

template <int N>
class btk_wide_arg {
 public:
  // A null source gives a null text and success.
  explicit btk_wide_arg(const char* source) {
    if (source == nullptr) return;
    status_ = btk_utf8_to_utf16_str(stack_, N, nullptr, source, -1);
    if (status_ == BTK_CONV_FULL) {
      status_ = btk_mbs_to_wcs_alloc(&heap_, nullptr, source, -1);
      if (status_ == 0) text_ = heap_;
    } else if (status_ == 0) {
      text_ = stack_;
    }
  }
  ~btk_wide_arg() { memmgr_free(heap_); }
  btk_wide_arg(const btk_wide_arg&) = delete;
  btk_wide_arg& operator=(const btk_wide_arg&) = delete;

  bool ok() const { return status_ == 0; }
  int32_t status() const { return status_; }
  const char16_t* text() const { return text_; }

 private:
  char16_t stack_[N];
  char16_t* heap_ = nullptr;
  const char16_t* text_ = nullptr;
  int32_t status_ = 0;
};

template <int N>
class btk_utf8_result {
 public:
  explicit btk_utf8_result(const char16_t* source) {
    if (source == nullptr) return;
    status_ = btk_utf16_to_utf8_str(stack_, N, &length_, source, -1);
    if (status_ == BTK_CONV_FULL) {
      status_ = btk_wcs_to_mbs_alloc(&heap_, &length_, source, -1);
      if (status_ == 0) text_ = heap_;
    } else if (status_ == 0) {
      text_ = stack_;
    }
  }
  ~btk_utf8_result() { memmgr_free(heap_); }
  btk_utf8_result(const btk_utf8_result&) = delete;
  btk_utf8_result& operator=(const btk_utf8_result&) = delete;

  bool ok() const { return status_ == 0; }
  int32_t status() const { return status_; }
  const char* text() const { return text_; }
  int32_t length() const { return length_; }

 private:
  char stack_[N];
  char* heap_ = nullptr;
  const char* text_ = nullptr;
  int32_t length_ = 0;
  int32_t status_ = 0;
};
