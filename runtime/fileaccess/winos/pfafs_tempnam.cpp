// A temporary file name of the Windows location, from the port table.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

extern "C" char* pfafs_tempnam(const char* directory, const char* prefix) { return btk_tempnam(directory, prefix); }
