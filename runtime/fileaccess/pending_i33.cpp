// Least stand-ins until their owner lands.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/fileattr.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/pending_i33.h"
#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/fileaccess/pfafs_os.h"
#include "runtime/fileaccess/pfafs_props.h"
#include "runtime/fileaccess/pfa_accessors.h"
#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_parse.h"

// Least stand-in until its owner lands: a copy of the handle, made the
// directory that holds the file.
extern "C" pfa* pfa_new_containing_dir(pfa* h) {
  pfa* copy = pfa_duplicate(h);
  if (copy == nullptr || copy->obj_type == PFA_OBJ_DIR) return copy;
  if (pfa_set_base_name(copy, "") != 0 || pfa_set_extension(copy, "") != 0 || pfa_put_version(copy, 0) != 0 ||
      pfa_put_obj_type(copy, PFA_OBJ_DIR) != 0)
    pfa_free_pro_file(&copy);
  return copy;
}
