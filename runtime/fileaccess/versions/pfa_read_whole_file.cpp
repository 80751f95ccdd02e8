// A whole file read into a growable byte array in one call, and reads of
// whole items.
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_narrow_name.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Reads a file's whole content into a byte array in blocks of this size, and reads whole items
// through a handle. The wide-name entry point narrows its name and passes it to the narrow one,
// which makes a handle, runs pfa_read_whole_file and disposes of the handle. pfa_read_whole_file
// opens and closes the handle itself but leaves the handle and the array to its caller.
constexpr int32_t kBlock = 4096;

}  // namespace

// The array is made when absent, emptied otherwise; a text file ends in one
// NUL byte, counted; the end of the file is success.
extern "C" int32_t pfa_read_whole_file(pfa* h, const char* mode, int32_t version_mode, char** array, int32_t* count,
                                       int32_t* encoding) {
  if (array == nullptr) return PFA_E_INVALID_INPUT;
  int32_t status = pfa_fopen(h, version_mode, mode);
  // After a failed open the array, count and encoding are untouched, so earlier content survives.
  if (status != PFA_E_NO_ERROR) return status;
  if (*array == nullptr)
    *array = static_cast<char*>(xar_alloc_global(0, 1, kBlock));
  else
    xar_resize(array, 0);
  char block[kBlock];
  for (;;) {
    int32_t got = 0;
    status = pfa_read_file(h, kBlock, &got, block);
    // Appends before the status is tested, so bytes that arrive together with the end status are
    // kept.
    if (got > 0 && *array != nullptr && xar_append(array, got, block) == nullptr) status = PFA_E_OUT_OF_MEMORY;
    if (status != PFA_E_NO_ERROR) break;
  }
  const int32_t file_encoding = pfa_get_encode(h);
  // Ten bytes read from a non-raw file give a count of 11, and an empty one gives 1.
  if (file_encoding != PFA_ENC_RAW && *array != nullptr) xar_append(array, 1, "");
  pfa_close(h);
  // Without an array the loop still reads to the end and drops the bytes, so that end must not
  // pass for success.
  if (*array == nullptr && status == PFA_E_QUIT) status = PFA_E_OUT_OF_MEMORY;
  if (count != nullptr) *count = *array != nullptr ? xar_count(array) : 0;
  if (encoding != nullptr) *encoding = file_encoding;
  return status == PFA_E_QUIT ? PFA_E_NO_ERROR : status;
}

extern "C" int32_t pfa_read_named_file(const char* name, const char* mode, int32_t version_mode, char** array,
                                       int32_t* count, int32_t* encoding) {
  pfa* h = pfa_new_from_name(name);
  if (h == nullptr) return PFA_E_CANT_OPEN;
  const int32_t status = pfa_read_whole_file(h, mode, version_mode, array, count, encoding);
  pfa_dispose(&h);
  return status;
}

extern "C" int32_t pfa_read_named_wfile(const char16_t* name, const char* mode, int32_t version_mode, char** array,
                                        int32_t* count, int32_t* encoding) {
  char narrow[PFA_NAME_SIZE];
  if (!pfa_narrow_name(name, narrow)) return PFA_E_CANT_OPEN;
  return pfa_read_named_file(narrow, mode, version_mode, array, count, encoding);
}

extern "C" int32_t pfa_fread_items(void* buffer, int32_t size, int32_t count, pfa* h) {
  // The product is checked in 64 bits so that size * count below cannot overflow.
  if (buffer == nullptr || size <= 0 || count <= 0 || static_cast<int64_t>(size) * count > INT32_MAX) return 0;
  int32_t got = 0;
  if (pfa_read_file(h, size * count, &got, static_cast<char*>(buffer)) != PFA_E_NO_ERROR) return 0;
  // Division drops a partial item: with size 8 and count 4, 20 bytes read give 2, although the 4
  // extra bytes are in the buffer too.
  return got / size;
}
