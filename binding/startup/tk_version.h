// Version codes of the toolkit and the host, and the start-up version check.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// major * 10,000,000 + datecode YYYYWWB
int32_t tk_keep_host_version(const char* version, const char* build);
int32_t tk_parse_host_version(const char* version, const char* build);
int32_t tk_host_version_code(void);
int32_t tk_toolkit_version_code(void);
int32_t tk_get_toolkit_version_code(void);
int32_t tk_set_toolkit_version_code(int32_t code);
// The toolkit's datecode text, normalised in place; "INVALID" when it is
// not a datecode.
const char* tk_datecode(void);
// Rewrites a datecode of 4 to 7 digits (YYWW, YYWWB, YYYYWW or YYYYWWB; a
// two-digit year from 85 is 19YY, below 20YY) as YYYYWWB, in place (the
// buffer must hold 8 bytes); "INVALID" for another length, a year outside
// 1985-2084 or a week above 53.
const char* tk_datecode_normalise(char* text);
const char* tk_release_name(int32_t datecode);
const char* tk_release_name_of(const char* datecode_text);
// 0 when the host is new enough; -98 for an older major, -96 when the
// application file names (by a marker export) a build newer than the host
// or cannot be opened. A refusal writes "<release>|<release name>", a
// terminator, the datecode the refusal names and a terminator into err_buf.
int32_t tk_uinit_VersionSkewCheck(const char* app_path, const char16_t* app_name, char16_t* err_buf);

// The host's strings as kept at start-up (at most 11 and 15 bytes), into
// buffers of 12 and 16 bytes; a null buffer is skipped.
void tk_get_host_version_strings(char* version, char* build);

// Build facts.
// "2902010040": the toolkit's release times ten and its datecode, in a
// buffer that the next call rewrites.
const char* tk_build_id(void);
const char* tk_host_release_name(void);    // "Horizon 4.0"
const char* tk_host_release_suffix(void);  // " 4.0"
const char* tk_build_label(void);          // "L-01-55"
// "ALT_PMT" when set, else the name of the machine type, else "".
const char* tk_machine_type_name(int32_t code);
// 0 for the revision 2, else 2.
int32_t tk_revision_mismatch(int32_t revision);
// Stores a flag that nothing reads; 1.
int32_t tk_set_build_flag(int32_t on);
// A record of two ints and two pointers: the first three set together, the
// last alone, each read by its getter.
void tk_build_record_set(int32_t first, int32_t second, void* third);
void tk_build_record_set_last(void* last);
int32_t tk_build_record_first(void);
int32_t tk_build_record_second(void);
void* tk_build_record_third(void);
void* tk_build_record_last(void);

// Marker exports the version check looks for in the application file.
void i_am_282007010_000(void);
void dont_ever_call_me_000(void);
void dont_ever_call_me_k03_000(void);

#ifdef __cplusplus
}
#endif
