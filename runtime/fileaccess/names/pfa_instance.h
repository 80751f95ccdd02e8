// Instance names of a handle: a base name "instance<generic>" names one
// instance of a generic model, stored in the generic's file.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// The base name split into its generic name (inside the closing brackets
// at its end) and instance name (before '<'); without closing brackets the
// whole base name is the generic name. Outputs of 260 bytes (units), both
// emptied first: 0; 9 for a null argument or an invalid handle; else the
// status of reading the base name.
int32_t pfa_split_instance_name(const pfa* h, char* generic, char* instance);
int32_t pfa_split_instance_wname(const pfa* h, char16_t* generic, char16_t* instance);
// As above, but 6 when either wide text has 32 units or more.
int32_t pfa_split_instance_wname32(const pfa* h, char16_t* generic, char16_t* instance);

// An instance handle made the generic's: 1 when the base name holds a
// non-empty instance name, which goes to instance (260 bytes, may be null);
// the base name becomes the generic name, PFA_FLAG_INSTANCE is cleared and
// with clear_private the private part emptied. 0 otherwise.
int32_t pfa_inst_to_generic(pfa* h, char* instance, int32_t clear_private);
// The same, but the base name becomes the instance name and the generic
// name goes to generic (260 units, may be null).
int32_t pfa_inst_to_instance_w(pfa* h, char16_t* generic);
// A generic handle made an instance's: the base name becomes
// "instance<old base name>" and PFA_FLAG_INSTANCE is set. 0; 9 an invalid
// handle or null name; 17 a handle that already names an instance; else
// the status of a name that does not fit.
int32_t pfa_generic_to_inst(pfa* h, const char* instance);
// The same from an instance's base name: "old base name<generic>", and the
// private part emptied.
int32_t pfa_instance_to_inst_w(pfa* h, const char16_t* generic);
// 1 when the extension's type admits instance names and the base name holds
// a non-empty instance name: base name and extension are lower-cased,
// PFA_FLAG_INSTANCE set and the type taken again from the extension. 0
// otherwise.
int32_t pfa_detect_instance_name(pfa* h);

#ifdef __cplusplus
}
#endif
