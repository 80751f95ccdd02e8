// btkFILEImpl positioning, detaching and allocation.
#include <new>

#include "emu/crt/crt_stdio.h"
#include "runtime/text/btk_stream.h"

// Moves, reports and gives up the FILE behind the stream: Detach hands it to the caller and leaves
// null, after which Seek and Tell fail with -1, and allocation failure yields null instead of an
// exception.
int32_t btkFILEImpl::Seek(int32_t offset, int32_t origin, int32_t* result) {
  int32_t rc = file_ != nullptr ? crt_fseek(file_, offset, origin) : -1;
  if (result != nullptr) *result = rc;
  return rc == -1 ? BTK_STREAM_ERROR : BTK_STREAM_OK;
}

int32_t btkFILEImpl::Tell(int32_t* position) {
  int32_t at = file_ != nullptr ? crt_ftell(file_) : -1;
  *position = at;
  return at == -1 ? BTK_STREAM_ERROR : BTK_STREAM_OK;
}

FILE* btkFILEImpl::Detach() {
  FILE* file = file_;
  file_ = nullptr;
  return file;
}

void* btkFILEImpl::operator new(size_t size) noexcept { return ::operator new(size, std::nothrow); }

void btkFILEImpl::operator delete(void* block) noexcept { ::operator delete(block); }
