// The base name of a handle from text. For now only the component is
// replaced; the object type's name rules come with the name parser.
#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_parse.h"

extern "C" int32_t pfa_set_base_name(pfa* h, const char* text) { return pfa_put_component(h, PFA_COMP_NAME, text); }
