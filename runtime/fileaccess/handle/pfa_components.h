// The name components of a handle: the six components lie back to back in
// the handle's 260-byte name, each delimited by a {start, end} range. These
// are the only functions that edit that model: splicing text into the
// buffer and moving the later ranges, reading, comparing and copying
// components, the last element of a path, and setting host, device and
// path from text. Results are file access status codes unless said.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

// Widths of the outputs of pfa_split_components.
#define PFA_HOST_SIZE 32
#define PFA_DEVICE_SIZE 32
#define PFA_BASE_SIZE 32
#define PFA_EXT_SIZE 4

#ifdef __cplusplus
extern "C" {
#endif

// Replaces the component by the first length bytes of text (fewer when a
// NUL comes first). With drop set and data attached, the location's private
// data and the attached data are released first, once the new name is
// known to fit. 9 for a null text or handle, a bad index or length, or a
// result of 260 bytes or more (then nothing changes).
int32_t pfa_put_component_len(pfa* h, int32_t index, const char* text, int32_t length, int32_t drop);
int32_t pfa_put_component(pfa* h, int32_t index, const char* text);
// Append at the component's end: 0, 1 when it does not fit, 11 invalid.
int32_t pfa_append_to_component(pfa* h, int32_t index, const char* text);
int32_t pfa_append_char_to_component(pfa* h, int32_t index, char c);

// The length; 0 for an invalid handle or an index outside 0 to 5.
int32_t pfa_component_len(const pfa* h, int32_t index);
int32_t pfa_has_component(const pfa* h, int32_t index);
// 1 when components 0 to 2 are not all empty; *type (may be null) gets the
// location type, 0 for an invalid handle.
int32_t pfa_has_location(const pfa* h, int32_t* type);
// 0 and the byte; 2 for an empty component; 11 for an invalid handle.
int32_t pfa_component_first_char(const pfa* h, int32_t index, char* c);
int32_t pfa_component_last_char(const pfa* h, int32_t index, char* c);
// The buffer starts empty and gets the component: 0; 1 when a non-empty
// component does not fit (buffer stays empty); 11 invalid handle; 9 null.
int32_t pfa_get_component(const pfa* h, int32_t index, char* buf, int32_t capacity);
// Appends the component at *len (null: computed): 0; 1 when it does not
// fit; 11 for an invalid handle or a null buffer.
int32_t pfa_append_component(const pfa* h, int32_t index, char* buf, int32_t* len, int32_t capacity);
int32_t pfa_append_component_case(const pfa* h, int32_t index, char* buf, int32_t* len, int32_t capacity,
                                  int32_t lower);
// Lower-cases base name and extension in place; 9 for an invalid handle.
int32_t pfa_lowercase_file_name(pfa* h);

// The component's length minus the text's when they differ, else a byte
// comparison (case-free for icmp). A negative length means strlen.
int32_t pfa_component_cmp(const pfa* h, int32_t index, const char* text, int32_t length);
int32_t pfa_component_icmp(const pfa* h, int32_t index, const char* text, int32_t length);
int32_t pfa_component_cmp_pfa(const pfa* h, const pfa* other, int32_t index);
int32_t pfa_component_icmp_pfa(const pfa* h, const pfa* other, int32_t index);
// 1 when h's component is a prefix of other's.
int32_t pfa_component_is_prefix(const pfa* h, const pfa* other, int32_t index);
// Copies the component into target (dropping its attached data); 11 when
// either handle is invalid.
int32_t pfa_copy_component(const pfa* h, pfa* target, int32_t index);
// Components 0 to 2 and the location type into target: 0; 1 when the
// target is open; 11 when either handle is invalid.
int32_t pfa_copy_location(const pfa* h, pfa* target);

// The range of the component's last element (a trailing separator left
// out); 1 when it is not empty. start and end may be null.
int32_t pfa_component_last_element(const pfa* h, int32_t index, char separator, int32_t* start, int32_t* end);
// Puts the last element in front of buf's text (capacity 260): 1, or 0
// when there is none or it does not fit.
int32_t pfa_component_last_element_copy(const pfa* h, int32_t index, char separator, char* buf);

// The host, device and path component indexes from the location, -1 each
// when the location has none. Each output may be null.
void pfa_location_indexes(pfa* h, int32_t* host, int32_t* device, int32_t* path);
// Fills host (32), device (32), path (260), base name (32) and extension (4);
// each may be null. A base name of 32 or more or an extension of more than
// 3 goes to the end of the path instead ('.' between) and base and
// extension stay untouched. 6 when a text does not fit its buffer (every
// given buffer is then empty), 11 for an invalid handle, else 0.
int32_t pfa_split_components(pfa* h, char* host, char* device, char* path, char* base, char* ext);
// Sets the five; with base and extension empty and a path not ending in
// '/', the path's last element is split into base name and extension.
int32_t pfa_set_components(pfa* h, const char* host, const char* device, const char* path, const char* base,
                           const char* ext);
// 11 when the location has no such component; 9 for a null text or one of
// 32 (host, device) or 260 (path) bytes or more. A location type 0 becomes
// 1 first. The path is stored normalised: '/' separators, "./" segments
// dropped, a trailing '/' when not empty.
int32_t pfa_set_host(pfa* h, const char* text);
int32_t pfa_set_device(pfa* h, const char* text);
int32_t pfa_set_path(pfa* h, const char* text);

#ifdef __cplusplus
}
#endif
