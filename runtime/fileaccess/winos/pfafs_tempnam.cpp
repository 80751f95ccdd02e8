// A temporary file name of the Windows location: in the folder asked for,
// else from the port table's generator, which prefers "TMP".
#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_tmp.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

extern "C" char* pfafs_tempnam(const char* directory, const char* prefix) {
  // The C runtime's own form tries the folder before "TMP", so that no
  // caller changes "TMP" under the other threads to have its folder used.
  return directory != nullptr ? crt_tempnam_in(directory, prefix) : btk_tempnam(nullptr, prefix);
}
