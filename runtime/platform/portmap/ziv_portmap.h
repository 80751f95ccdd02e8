// The port map of the product's processes and the product's registry key.
//
// A server registers the TCP port of a program number and version; a client
// looks it up. The map lives in volatile keys of the current user (gone at
// logoff) under "Software\ZIV":
//   volatile_portmap   one REG_DWORD "rpc:<program>:<version>" per
//                      registration, its data the port;
//   pmap_mutex_list    one REG_DWORD "<program>" per registering program,
//                      its data the port.
// Registrations of every process of the user are serialised by the named
// mutex "ZIV_PORTMAP_MUTEX". A registering process keeps a mutex named by
// the program number open for its life; once it has ended, another process
// sees the registration as stale and may replace it.
//
// Access masks: every call takes the registry access mask its keys are
// opened with; the _full_access forms and the mask-less text calls use
// 0xF003F. Protocol arguments are accepted and not used.
#pragma once
#include <stdint.h>

#include "emu/win32/registry/registry.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PMAP_FULL_ACCESS 0xF003Fu

// The root of the port map (HKEY_CURRENT_USER). The first call for a mask
// tests that a volatile key can be created and opened with it; when it
// cannot, prints "Can not use registry for rpc mapping. portmapper must
// run\n" and crashes out. Should the crash-out return, the result is null,
// so no later call writes anything (least of all into a plain key).
HKEY pmap_registry_root(uint32_t access);

// 1 when a new registration was written (the rpc value and the owner entry
// both); 0 otherwise, also when a stale registration of a dead process was
// replaced, or when the guarding mutex cannot be had.
int32_t pmap_set(int32_t program, int32_t version, int32_t protocol, int32_t port, uint32_t access);
int32_t pmap_set_full_access(int32_t program, int32_t version, int32_t protocol, int32_t port);
// Deletes the program's owner entry, then releases and closes the liveness
// mutex of the program when it can be opened: the result of that close, 0
// when it did not open, or the registry error when the owner list cannot
// be opened.
int32_t pmap_unset_owner(int32_t program, int32_t version, uint32_t access);
int32_t pmap_unset_owner_full_access(int32_t program, int32_t version);
// Drops the owner entry, then the rpc value: 1 when that was deleted.
int32_t pmap_unset(int32_t program, int32_t version, uint32_t access);
int32_t pmap_unset_full_access(int32_t program, int32_t version);
// The registered port, 0 when none.
int32_t pmap_getport(int32_t program, int32_t version, int32_t protocol, uint32_t access);
int32_t pmap_getport_full_access(int32_t program, int32_t version, int32_t protocol);

// Text values below "Software\ZIV" (sub-keys are relative to it; a null or
// empty sub-key is that key itself). A destination holds 1024 bytes and
// always ends terminated; writes store REG_EXPAND_SZ text with its
// terminator. 1 on success, 0 on failure (a key path over 1023 bytes
// included).
//
// get: when the key opens, the destination receives the value, cut to 1023
// bytes, or an empty text when it cannot be read; when it does not open the
// destination is left alone. set: creates the key (plain) and writes.
// delete_key: removes the key (refused when it has sub-keys).
int32_t ziv_reg_get_string_under(HKEY root, const char* sub_key, const char* value_name, char* destination,
                                 uint32_t access);
int32_t ziv_reg_set_string_under(HKEY root, const char* sub_key, const char* value_name, const char* text,
                                 uint32_t access);
int32_t ziv_reg_delete_value_under(HKEY root, const char* sub_key, const char* value_name, uint32_t access);
int32_t ziv_reg_delete_key_under(HKEY root, const char* sub_key, const char* ignored, uint32_t access);

// HKEY_CURRENT_USER whatever the mask.
HKEY ziv_reg_plain_root(uint32_t access);
// The calls above under HKEY_CURRENT_USER with full access.
int32_t ziv_reg_get_string(const char* sub_key, const char* value_name, char* destination);
int32_t ziv_reg_set_string(const char* sub_key, const char* value_name, const char* text);
int32_t ziv_reg_delete_value(const char* sub_key, const char* value_name);
int32_t ziv_reg_delete_key(const char* sub_key, const char* ignored);
// The same under the port-map root (full access).
int32_t ziv_pmap_reg_get_string(const char* sub_key, const char* value_name, char* destination);
int32_t ziv_pmap_reg_set_string(const char* sub_key, const char* value_name, const char* text);
int32_t ziv_pmap_reg_delete_value(const char* sub_key, const char* value_name);
int32_t ziv_pmap_reg_delete_key(const char* sub_key, const char* ignored);

// Reads "Software\ZIV\<key>[\<sub_key>]" under the port-map root. 0 without
// reading for a null key, value name or destination, or an empty key or
// value name.
int32_t ziv_reg_get_string_in(const char* key, const char* sub_key, const char* value_name, char* destination);
// Creates "Software\ZIV\<key>" and each '\'-separated component of the
// path below it, and writes the value into the last. 0 for a null key,
// value name or text, an empty key or value name, a path with an empty
// component (or none), a key path over 1023 bytes, or a key that cannot be
// created; nothing is created then, except by a failing creation itself.
int32_t ziv_reg_set_string_path(const char* key, const char* path, const char* value_name, const char* text);

#ifdef __cplusplus
}
#endif
