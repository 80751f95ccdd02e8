// The toolkit's chunked memory fill.
#include <string.h>

#include "runtime/memory/ptrarray/ptrarray.h"

// Fills memory through repeated memset calls, so 70,000 bytes go as 65,535 and then 4,465; a
// length of zero or less writes nothing.
#define MEM_SET_PIECE 0xFFFF

extern "C" void* mem_set(void* buffer, int32_t length, int32_t value) {
  char* p = static_cast<char*>(buffer);
  while (length > 0) {
    int32_t piece = length < MEM_SET_PIECE ? length : MEM_SET_PIECE;
    memset(p, value, (size_t)piece);
    p += piece;
    length -= piece;
  }
  return p;
}
