// The temporaries of the wrappers of the process, object, system and
// registry calls: the wide copies of several narrow arguments of one call,
// wide buffers for the W call's results, and UTF-8 copies of what it gave.
// Other folders include runtime/encoding/os/os_wrappers.h.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new UTF-8 copy of a wide result (memmgr_freemem frees it); null with
// the last error ERROR_NOT_ENOUGH_MEMORY (8) when it cannot be had. Text
// that is not UTF-16 comes cut before its first illegal unit.
char* btk_os_utf8_result(const char16_t* wide);

// A name of GetUserNameW or GetComputerNameW into the caller's buffer of
// *size bytes as UTF-8, in the manner of strncpy: at most *size bytes, the
// last byte of the buffer a terminator (a longer name is cut, even inside
// a character), *size set to the length copied; TRUE. FALSE when the wide
// call fails (its error), or ERROR_NOT_ENOUGH_MEMORY. Without a buffer the
// wide call answers.
BOOL btk_os_name_into(BOOL (*wide_call)(LPWSTR, LPDWORD), LPSTR buffer, LPDWORD size);

#ifdef __cplusplus
}

// Wide copies of the narrow arguments of one call, freed together when the
// object goes. add() gives the copy (null for null); ok() is false once a
// copy could not be had (the last error is then ERROR_NOT_ENOUGH_MEMORY),
// and the call must not be made.
class BtkOsWideArgs {
 public:
  BtkOsWideArgs() = default;
  BtkOsWideArgs(const BtkOsWideArgs&) = delete;
  BtkOsWideArgs& operator=(const BtkOsWideArgs&) = delete;
  ~BtkOsWideArgs();
  char16_t* add(const char* narrow);
  // A list of strings up to its empty closing string, as one wide list.
  char16_t* add_list(const char* list);
  // Overwrites a copy before it is freed (a password).
  void wipe(char16_t* copy);
  bool ok() const { return ok_; }

 private:
  char16_t* keep(char16_t* copy);
  static constexpr int kMost = 8;
  char16_t* copies_[kMost] = {};
  int count_ = 0;
  bool ok_ = true;
};

// A zero-filled buffer of n elements from memmgr_getmem, freed when the
// object goes; get() is null for n == 0 and when memory ran out (failed()
// tells the two apart).
template <typename T>
class BtkOsBuffer {
 public:
  explicit BtkOsBuffer(uint64_t n) { resize(n); }
  BtkOsBuffer(const BtkOsBuffer&) = delete;
  BtkOsBuffer& operator=(const BtkOsBuffer&) = delete;
  ~BtkOsBuffer() { release(); }
  // A new buffer of n elements in place of the old one.
  void resize(uint64_t n);
  T* get() const { return data_; }
  bool failed() const { return failed_; }

 private:
  void release();
  T* data_ = nullptr;
  bool failed_ = false;
};

void* btk_os_getmem(uint64_t bytes, bool* failed);
void btk_os_freemem(void* block);

template <typename T>
void BtkOsBuffer<T>::resize(uint64_t n) {
  release();
  data_ = static_cast<T*>(btk_os_getmem(n * sizeof(T), &failed_));
}

template <typename T>
void BtkOsBuffer<T>::release() {
  btk_os_freemem(data_);
  data_ = nullptr;
}
#endif
