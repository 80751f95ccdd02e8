// Counted blocks: allocation, sharing and release. The counts change under
// btk_string_mutex while the thread library's string locking is on; a block
// whose count is 1 is freed without the lock.
#include <string.h>

#include "runtime/memory/setup/static_setup.h"
#include "runtime/platform/baselib/btk_malloc.h"
#include "runtime/text/btk_string_internal.h"

constinit thrMutex btk_string_mutex
    __attribute__((init_priority(QEV_INIT_PRIORITY_CONSTANT))) (thrMutex::StaticInit{}, THR_MUTEX_NON_RECURSIVE);

namespace {

class StringLock {
 public:
  StringLock() : on_(thr_mt_string_locking()) {
    if (on_) btk_string_mutex.Lock();
  }
  ~StringLock() {
    if (on_) btk_string_mutex.Unlock();
  }
  StringLock(const StringLock&) = delete;
  StringLock& operator=(const StringLock&) = delete;

 private:
  bool on_;
};

void free_block(btk_string_block* block) { block->free_fn(block); }

}  // namespace

char* btk_string_block_new(int32_t capacity) {
  if (capacity < 1) return nullptr;
  size_t bytes = offsetof(btk_string_block, text) + static_cast<size_t>(capacity);
  btk_string_block* block = static_cast<btk_string_block*>(btk_malloc(bytes));
  if (block == nullptr) return nullptr;
  block->refs = 1;
  block->free_fn = btk_free;
  block->size = capacity;
  char* text = reinterpret_cast<char*>(block) + offsetof(btk_string_block, text);
  memset(text, 0, static_cast<size_t>(capacity));
  return text;
}

void btk_string_text_release(char* text) {
  if (text == nullptr || btk_string_is_shared_empty(text)) return;
  btk_string_block* block = btk_string_block_of(text);
  if (block->refs == 1) {
    free_block(block);
    return;
  }
  bool last;
  {
    StringLock lock;
    last = block->refs == 1;  // another holder may have let go meanwhile
    if (!last) --block->refs;
  }
  if (last) free_block(block);
}

void btk_string_text_share(char* text) {
  if (text == nullptr || btk_string_is_shared_empty(text)) return;
  StringLock lock;
  ++btk_string_block_of(text)->refs;
}
