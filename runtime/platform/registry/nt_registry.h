// Windows administration: text values under any registry root, the user's
// own search path, the services of the local machine, the Explorer run
// policies and file-type registration under the classes root. Results are
// the only report of a failure; nothing is printed but the "free (%s)\n"
// lines of nt_free_string_list.
#pragma once
#include <stdint.h>

#include "emu/win32/registry/registry.h"

#ifdef __cplusplus
extern "C" {
#endif

// The size of every registry text buffer: a value comes back whole when it
// has at most NT_REG_TEXT_SIZE - 1 characters.
#define NT_REG_TEXT_SIZE 1024
// The size of a value name and of its data while the run policies are
// listed.
#define NT_REG_LIST_ITEM_SIZE 256

// Reads root\sub_key's value into destination (NT_REG_TEXT_SIZE bytes),
// whatever its type, always terminated. 1 when read. When the key opens but
// the value cannot be read, or needs NT_REG_TEXT_SIZE bytes or more without
// its terminator, destination is emptied and the result is 0; when the key
// does not open destination is left alone.
int32_t nt_reg_get_string(HKEY root, const char* sub_key, const char* value_name, char* destination);
// Writes text with its terminator as a REG_SZ value, creating the key with
// full access. 1 when written.
int32_t nt_reg_set_string(HKEY root, const char* sub_key, const char* value_name, const char* text);
// Appends ";" and directory to HKEY_CURRENT_USER\Environment's "Path"
// ("%path%;" and the directory when there is no such value). 1 when the
// directory already occurs in the path (as any part of it) or was added.
// 0, with nothing written, when the new value would not fit
// NT_REG_TEXT_SIZE - 1 characters or the stored one is already too long to
// read.
int32_t pro_add_to_user_path(const char* directory);

// Services of the local machine (both handles closed before returning).
// Not for two threads at once: the handles live in process-wide variables.
// 1 when the service's state is anything but stopped (paused counts).
int32_t nt_service_is_running(const char* name);
// The stop request's result; 0 when the manager or the service cannot be
// opened.
int32_t nt_service_stop(const char* name);
// The start's result; 0 when the manager or the service cannot be opened.
int32_t nt_service_start(const char* name);
int32_t nt_service_exists(const char* name);
// An automatic own-process service under the local system account.
int32_t nt_service_create(const char* name, const char* program);
// Stops, interrogates, then deletes: the deletion's result.
int32_t nt_service_delete(const char* name);
// *state is 0, then the current state (1 stopped ... 7 paused): the status
// query's result.
int32_t nt_service_state(const char* name, int32_t* state);

// Run policies. A string list is an xarray of char* (strdup copies) or
// null when empty.
int32_t nt_reg_list_strings(const char* sub_key, char*** list);
int32_t nt_disallow_run_list(char*** list);
int32_t nt_restrict_run_list(char*** list);
// Prints "free (%s)\n" for each text, frees texts and list, nulls *list.
void nt_free_string_list(char*** list);
// 1 when the policies let the user run "cmd.exe": a restrict list, when
// there is one, decides alone; else a disallow entry "cmd.exe" forbids.
int32_t nt_cmd_exe_allowed(void);

// The communication-message program below the product key: the path
// registered for a protocol version (destination of NT_REG_TEXT_SIZE
// bytes), registering this program's path for version 2, and removing that
// entry. 1 on success, 0 on failure or a null argument.
int32_t pro_comm_msg_exe_get(int32_t version, char* destination);
int32_t pro_comm_msg_exe_set(const char* program);
int32_t pro_comm_msg_exe_delete(void);

// One extension without its point: up to three characters and a
// terminator (a slot of four characters is cut to three, never read past).
typedef char nt_extension_slot[4];
// Registers a file type under HKEY_CLASSES_ROOT, creating only the keys
// that do not exist yet: 0 on success or for a count of 0, 100 for a
// negative count or a null list, 355 when a value cannot be written.
int32_t nt_register_file_type(const char* content_type, const char* program, const char* description,
                              const char* class_key, const char* icon, const nt_extension_slot* extensions,
                              int32_t count);

#ifdef __cplusplus
}
#endif
