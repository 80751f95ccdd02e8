// Exchange of two byte ranges through a 1000-byte buffer.
#include <string.h>

#include "runtime/memory/xarray/xarray.h"

// Swaps 2500 bytes as pieces of 1000, 1000 and 500. The ranges must not overlap, since memcpy
// requires that; a length of 0 or less does nothing.
#define SWAP_PIECE 1000

extern "C" void swap_blocks(void* a, void* b, int32_t length) {
  char buffer[SWAP_PIECE];
  char* x = static_cast<char*>(a);
  char* y = static_cast<char*>(b);
  while (length > 0) {
    int32_t piece = length < SWAP_PIECE ? length : SWAP_PIECE;
    memcpy(buffer, x, piece);
    memcpy(x, y, piece);
    memcpy(y, buffer, piece);
    x += piece;
    y += piece;
    length -= piece;
  }
}
