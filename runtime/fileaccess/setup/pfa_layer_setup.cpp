// The installation of the services the lower parts of the file access layer
// call above themselves, and the layer's release at tear-down.
#include "runtime/fileaccess/setup/pfa_layer_setup.h"

#include "runtime/fileaccess/listing/nt_cache.h"
#include "runtime/fileaccess/listing/pfa_close_services.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/enciphered/pfa_enc.h"
#include "runtime/fileaccess/handle/pfa_handle_services.h"
#include "runtime/fileaccess/names/pfa_process_handles.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

// Connects the lower handle code to functions above it through a table and one callback, and at
// tear-down gives back what the layer holds.
void register_builtin_locations() {
  // The UNC type starts as a copy of the file system type's methods, so that type has to be
  // registered first.
  pfafs_register_locations();
  pfafs_register_unc_location();
}

constexpr pfa_handle_services kHandleServices = {
    .first_use = register_builtin_locations,
    .cur_dir_handle = pfa_cur_dir_handle,
    .close = pfa_close,
};

}  // namespace

extern "C" void pfa_layer_services_install(void) {
  pfa_handle_services_install(&kHandleServices);
  pfa_close_set_substitute_finish(pfa_enc_substitute_finish);
}

extern "C" void pfa_handle_store_release(void) {
  pfa_dir_cache_release();
  pfa_home_dir_release();
  pfa_cur_dir_release();
  nt_cache_drives_release();
  // Comes last, because the calls above still give back handles that live in the store.
  pfa_handle_store_reset();
}
