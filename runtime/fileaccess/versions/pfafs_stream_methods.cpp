// The stream methods of the Windows location's types in the method
// registry: type 1 by the OS name, type 4 the same with the full name where
// a name is built, type 8 the pseudo files on top of type 1's transfers.
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/listing/pfafs_listing.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/winfs/pfafs.h"

namespace {

// Registers the stream, directory and file methods of the three Windows location types from
// constant tables. Each row pairs a method number with a function whose type has been erased, and
// one helper adds the method's code from the shared method table before registering it. The
// standard file system and UNC shares take the same two tables, after which UNC registers its own
// versions of three methods. The standard streams combine the shared transfers with a small table
// of their own.
struct Row {
  int32_t method;
  pfa_loc_func fn;
};

// The cast drops the signature, so the compiler no longer checks it. A function must be called
// through its real type, which makes the method number in the row responsible for matching it.
template <class Fn>
pfa_loc_func erase(Fn fn) {
  return reinterpret_cast<pfa_loc_func>(fn);
}

// The method number also indexes pfa_loc_method_table, so a row must hold a valid index.
void put(int32_t type, const Row* rows, size_t count) {
  for (size_t i = 0; i < count; ++i)
    pfa_loc_method_register(type, rows[i].method, pfa_loc_method_table[rows[i].method].code, rows[i].fn);
}

// Byte transfers that the pseudo files share with the file system.
const Row kTransfers[] = {
    {PfaFgetc, erase(pfafs_fgetc)},     {PfaReadFile, erase(pfafs_read)},
    {PfaFgets, erase(pfafs_fgets)},     {PfaWriteFile, erase(pfafs_write)},
    {PfaFputs, erase(pfafs_fputs)},     {PfaCopyThruCookie, erase(pfafs_copy_thru_cookie)},
    {PfaFlushFile, erase(pfafs_flush)},
};

const Row kFileSystem[] = {
    {PfaOpen, erase(pfafs_open)},
    {PfaFopen, erase(pfafs_fopen)},
    {PfaCloseFile, erase(pfafs_close)},
    {PfaDbgShowStream, erase(pfafs_show_stream)},
    {PfaSetbuf, erase(pfafs_setbuf)},
    {PfaGetFilePosition, erase(pfafs_get_position)},
    {PfaSetFilePosition, erase(pfafs_set_position)},
    {PfaRewindFile, erase(pfafs_rewind)},
    {PfaUnwindFile, erase(pfafs_unwind)},
    {PfaFseek, erase(pfafs_fseek)},
    {PfaUngetc, erase(pfafs_ungetc)},
    {PfaTruncateFile, erase(pfafs_truncate)},
    {PfaDirOpen, erase(pfafs_dir_open)},
    {PfaDirReadNext, erase(pfafs_dir_read_next)},
    {PfaDirClose, erase(pfafs_dir_close)},
    {PfaDirCacheEligible, erase(pfafs_dir_cache_eligible)},
    {PfaDirCacheInvalid, erase(pfafs_dir_cache_invalid)},
    {PfaMakeDir, erase(pfafs_make_dir)},
    {PfaRemoveDir, erase(pfafs_remove_dir)},
    {PfaMoveDir, erase(pfafs_move_dir)},
    {PfaRenameFile, erase(pfafs_rename_file)},
    {PfaDeleteFile, erase(pfafs_delete_file)},
};

// Holds only the methods that differ for UNC; the rest come from kFileSystem.
const Row kUnc[] = {
    {PfaOpen, erase(pfafs_unc_open)},
    {PfaFopen, erase(pfafs_unc_fopen)},
    {PfaTruncateFile, erase(pfafs_unc_truncate)},
};

const Row kStdio[] = {
    {PfaFopen, erase(pfastdio_fopen)},        {PfaOpen, erase(pfastdio_open)},
    {PfaCloseFile, erase(pfastdio_close)},    {PfaAccess, erase(pfastdio_access)},
    {PfaDirOpen, erase(pfastdio_dir_open)},   {PfaDirReadNext, erase(pfastdio_dir_read_next)},
    {PfaDirClose, erase(pfastdio_dir_close)},
};

// Expands to two arguments, the table and its row count. It needs a real array, since sizeof on a
// pointer would give a wrong count.
#define ROWS(table) table, sizeof table / sizeof table[0]

}  // namespace

extern "C" void pfafs_register_stream_methods(int32_t type) {
  if (type == PfaStdFilesystem || type == PfaUNC) {
    put(type, ROWS(kTransfers));
    put(type, ROWS(kFileSystem));
  }
  // Must follow the kFileSystem rows, which register the same three methods for this type; these
  // are meant to be the last ones set.
  if (type == PfaUNC) put(type, ROWS(kUnc));
  if (type == PfaStdio) {
    put(type, ROWS(kTransfers));
    put(type, ROWS(kStdio));
  }
}
