// Building blocks for location types whose files are really other handles:
// stream methods that hand every call to an inner handle kept in the
// stream, and the wrapper location, whose handles carry their inner handle
// as attached data and list, open, read and test files through it.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Registers the delegating stream methods into the type open for
// registration. The close method disposes of the inner handle
// (close_disposes 1) or only closes it (0). 0, 9 for a type outside 1-14.
int32_t pfa_register_delegating_streams(int32_t type, int32_t close_disposes);
// The delegating streams (the inner handle only closed) and the wrapper
// methods, into the type open for registration: 0, 9 as above.
int32_t pfa_register_wrapper_location(int32_t type);

// The inner handle of a wrapper handle, given the wrapper's version; when
// none is attached the type's claim method is asked to attach one for the
// handle's location component 2. Null when none can be had.
pfa* pfawrap_get_appinfo_pfa(pfa* h);
// Attaches inner as h's inner handle (h owns it from now on; one it had
// is freed): 0, 11 for a bad handle, 1 when the slot cannot be had. For
// the claim methods of types built on the wrapper.
int32_t pfawrap_set_appinfo_pfa(pfa* h, pfa* inner);
// The release of an inner handle: an open directory listing is closed
// first ("dir is still open"), then the handle is freed.
void pfawrap_free_appinfo(void* value);

// The wrapper's own methods, with their calling sequences' prototypes.
int32_t pfawrap_get_loc_string(pfa* h, void* buf, void* len, int16_t size);
int32_t pfawrap_get_neutral_loc(pfa* h, void* buf, void* len, int16_t size);
int32_t pfawrap_open_dir(pfa* h, pfa_stream* s, void* dir_name, void* pattern, void* arg, int32_t flags);
int32_t pfawrap_dir_close(pfa* h, pfa_stream* s);
int32_t pfawrap_dir_read_next(pfa* h, pfa_stream* s, void* entry, void* pattern, void* filter, int32_t flags);
int32_t pfawrap_open(pfa* h, pfa_stream* s, void* name, int32_t flags, int32_t permission, int32_t version);
int32_t pfawrap_fopen(pfa* h, pfa_stream* s, void* name, void* mode, int32_t version, void* model_name,
                      int32_t dependency, int32_t hint_flags);

#ifdef __cplusplus
}
#endif
