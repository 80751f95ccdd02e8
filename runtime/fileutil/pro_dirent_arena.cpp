// The process-wide arena that holds the records of directory listings:
// blocks growing by 5000 bytes, records packed one after another.
#include <string.h>

#include "runtime/fileutil/dir_paths.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_format.h"

namespace {

struct Arena {
  int32_t current = -1;  // no block yet
  char* blocks[PRO_DIRENT_MAX_BLOCKS] = {};
  char* next = nullptr;  // next free byte of the current block
  char* end = nullptr;   // one past its last byte
  int32_t left = 0;      // bytes from next to end
};
Arena arena;

bool take_block(int32_t index) {
  const int32_t size = pro_dirent_block_size(index);
  if (arena.blocks[index] == nullptr) {
    arena.blocks[index] = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(size)));
    if (arena.blocks[index] == nullptr) return false;
  }
  arena.current = index;
  arena.next = arena.blocks[index];
  arena.end = arena.next + size;
  arena.left = size;
  return true;
}

}  // namespace

extern "C" int32_t pro_dirent_block_size(int32_t index) {
  return PRO_DIRENT_BLOCK_STEP * (index + 1) + (index == 1 ? 1 : 0);
}

extern "C" int32_t free_pro_dirents(void) {
  if (arena.current < 0 && arena.blocks[0] == nullptr) return 0;
  // Block 0 stays for the next listing.
  for (int32_t i = 1; i < PRO_DIRENT_MAX_BLOCKS; i++) {
    if (arena.blocks[i] != nullptr) memmgr_freemem(arena.blocks[i]);
    arena.blocks[i] = nullptr;
  }
  take_block(0);
  return 0;
}

extern "C" pro_dirent* allocate_pro_dirent(const pro_dirent* record) {
  // A longer name would carry the next free byte past the copy and, at the
  // end of a block, past the block.
  if (record == nullptr || record->name_length > PRO_DIRENT_NAME_MAX) return nullptr;
  if (arena.current < 0 || arena.left < static_cast<int32_t>(sizeof(pro_dirent))) {
    if (arena.current == PRO_DIRENT_MAX_BLOCKS - 1) {
      pro_printf("allocate_pro_dirent:Directory too large !\n");
      free_pro_dirents();
      return nullptr;
    }
    if (!take_block(arena.current + 1)) return nullptr;
  }
  pro_dirent* copy = reinterpret_cast<pro_dirent*>(arena.next);
  memcpy(copy, record, sizeof(pro_dirent));
  arena.next += 2 + record->name_length + 2;
  arena.left = static_cast<int32_t>(arena.end - arena.next);
  return copy;
}

extern "C" pro_dirent* copy_pro_dirent(const pro_dirent* record) { return allocate_pro_dirent(record); }
