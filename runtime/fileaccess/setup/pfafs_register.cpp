// Registration of the built-in location types: the standard file system
// (type 1), the standard streams (type 8) and UNC shares (type 4). Each
// type's rows list the methods it provides; the calling sequence of each
// comes from the method table, and the registration protocol checks it.
#include <stddef.h>

#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/names/pfafs_props.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/setup/pfa_layer_setup.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

struct MethodRow {
  int32_t method;
  pfa_loc_func fn;
};

template <class Fn>
pfa_loc_func erase(Fn fn) {
  return reinterpret_cast<pfa_loc_func>(fn);
}

// Methods whose answer is fixed.
int32_t answer_0(pfa*) { return 0; }
int32_t answer_1(pfa*) { return 1; }
int32_t answer_2(pfa*) { return 2; }

// Type 1: host 0, device 1, path 2; names compare without case.
const MethodRow kFilesystemRows[] = {
    {PfaDeviceIdx, erase(&answer_1)},
    {PfaHostIdx, erase(&answer_0)},
    {PfaPathIdx, erase(&answer_2)},
    {PfaClaimLocation, erase(&pfafs_claim_location)},
    {PfaGetLocationString, erase(&pfafs_get_location_string)},
    {PfaGetNeutralLocation, erase(&pfafs_get_neutral_location)},
    {PfaMakeParent, erase(&pfafs_make_parent)},
    {PfaIsFolder, erase(&pfafs_is_folder)},
    {PfaCaseSensitiveLoc, erase(&answer_0)},
    {PfaAccess, erase(&pfafs_access)},
    {PfaGetFileTime, erase(&pfafs_get_file_times)},
    {PfaGetMode, erase(&pfafs_get_mode)},
    {PfaGetFileSize, erase(&pfafs_get_file_size)},
    {PfaChmod, erase(&pfafs_chmod)},
    {PfaGetAvailBlocks, erase(&pfafs_get_avail_blocks)},
    {PfaMakeHidden, erase(&pfafs_make_hidden)},
    {PfaIsRemoteMounted, erase(&pfafs_is_remote_mounted)},
    {PfaGetOwners, erase(&pfa_get_owners)},
    {PfaChown, erase(&pfa_chown)},
};

// Type 4 replaces these rows of the copy of type 1.
const MethodRow kUncRows[] = {
    {PfaClaimLocation, erase(&pfaunc_claim_location)},
    {PfaGetLocationString, erase(&pfaunc_get_location_string)},
    {PfaGetNeutralLocation, erase(&pfaunc_get_neutral_location)},
    {PfaMakeParent, erase(&pfaunc_make_parent)},
    {PfaIsFolder, erase(&pfaunc_is_folder)},
    {PfaLocDisallowsCDX, erase(&pfaunc_disallows_cdx)},
    {PfaAccess, erase(&pfaunc_access)},
};

const MethodRow kStdioRows[] = {
    {PfaClaimLocation, erase(&pfastdio_claim_location)},
    {PfaGetLocationString, erase(&pfastdio_location_string)},
    {PfaGetNeutralLocation, erase(&pfastdio_location_string)},
    {PfaDirCanOpenSubset, erase(&answer_0)},
    {PfaIsRemoteMounted, erase(&answer_0)},
    {PfaLocGetVersioning, erase(&answer_0)},
};

// The stream methods the standard streams share with real files.
const int32_t kStdioFromFilesystem[] = {PfaFgetc, PfaReadFile,       PfaFgets,    PfaWriteFile,
                                        PfaFputs, PfaCopyThruCookie, PfaFlushFile};

template <size_t N>
void register_rows(int32_t type, const MethodRow (&rows)[N]) {
  for (const MethodRow& row : rows)
    pfa_loc_method_register(type, row.method, pfa_loc_method_table[row.method].code, row.fn);
}

}  // namespace

extern "C" int32_t pfafs_register_locations(void) {
  if (pfa_loc_register_setup(PfaStdFilesystem) == 1) {
    register_rows(PfaStdFilesystem, kFilesystemRows);
    pfafs_register_stream_methods(PfaStdFilesystem);
    pfa_loc_register_setup(NoLocation);
  }
  return pfafs_register_stdio_location();
}

extern "C" int32_t pfafs_register_stdio_location(void) {
  if (pfa_loc_register_setup(PfaStdio) != 1) return 0;
  register_rows(PfaStdio, kStdioRows);
  for (int32_t method : kStdioFromFilesystem) pfa_loc_type_inherit_method(PfaStdio, PfaStdFilesystem, method);
  pfafs_register_stream_methods(PfaStdio);
  pfa_loc_register_setup(NoLocation);
  return 0;
}

extern "C" int32_t pfafs_register_unc_location(void) {
  if (pfa_loc_register_setup(PfaUNC) != 1) return 0;
  pfa_loc_type_inherit_methods(PfaUNC, PfaStdFilesystem);
  register_rows(PfaUNC, kUncRows);
  pfafs_register_stream_methods(PfaUNC);
  pfa_loc_register_setup(NoLocation);
  return 0;
}
