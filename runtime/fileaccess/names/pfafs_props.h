// The Windows location's property methods: the access test, times, mode,
// size, free space, hiding and the remote-mount answer, with the helpers
// they share.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#include "emu/win32/security/security.h"

#ifdef __cplusplus
extern "C" {
#endif

// The name the Windows calls take: the OS name for type 1, the full name
// for type 4.
int32_t pfafs_os_name(pfa* h, char* out);
// GetFileAttributesW of the name (-1 when it cannot be read);
// SetFileAttributesW, its answer.
int32_t pfafs_get_file_attributes(const char* name);
int32_t pfafs_set_file_attributes(const char* name, int32_t attributes);
// 1 when the name is a symbolic link (its attributes carry
// FILE_ATTRIBUTE_REPARSE_POINT), else 0; a trailing '\' is no matter.
int32_t pfafs_is_link(pfa* h);
// 1 for "BAT", "COM", "EXE", "DLL" in any letter case.
int32_t pfafs_is_exec_extension(const char* ext);

// 1 when the caller has the desired access (FILE_GENERIC_READ or _WRITE).
int32_t pfafs_access_check(const char* name, int32_t desired);

int32_t pfafs_get_file_times(pfa* h, void* access, void* modification, void* creation);
int32_t pfafs_get_mode(pfa* h, void* out);
int32_t pfafs_get_file_size(pfa* h, void* out);
int32_t pfafs_chmod(pfa* h, int32_t mode);
int32_t pfafs_get_avail_blocks(pfa* h, void* blocks, void* block_size);
int32_t pfafs_make_hidden(pfa* h);
int32_t pfafs_make_file_hidden(const char* name);
int32_t pfafs_is_remote_mounted(pfa* h);
// GetFileSecurityW: the descriptor (from the memory manager) into
// *descriptor, null on failure. The Windows answer, with its last error.
int32_t pfafs_get_file_security_w(const char* name, int32_t information, void** descriptor);
int32_t pfafs_set_file_security_w(const char* name, int32_t information, void* descriptor);
// Owner and group names (32 characters) of the file; 1 with a message
// when a step fails.
int32_t pfa_get_owners(pfa* h, void* owner, void* group, void* second_owner);
// Sets the file's owner and group by account name.
int32_t pfa_chown(pfa* h, void* owner, void* group);

#ifdef __cplusplus
}
#endif
