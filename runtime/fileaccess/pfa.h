// The file access layer for its users outside runtime/fileaccess: the
// handle record and the functions of every service of the layer. Inside the
// layer, files include the headers of the services they use.
#pragma once
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/wrap/pfa_wrap.h"
#include "runtime/fileaccess/enciphered/pfa_enc.h"
#include "runtime/fileaccess/setup/pfa_layer_setup.h"
