// pfac_wipe: key material and plain text cleared from memory once used.
// Stores through a volatile pointer are kept by the compiler even when the
// memory is not read again, where a plain memset before the end of its
// life may be dropped.
#include "runtime/fileaccess/enciphered/pfa_enc_internal.h"

void pfac_wipe(void* memory, size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(memory);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}
