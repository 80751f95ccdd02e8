// Toolkit entry, host function table, start-up state and the helpers every
// generated host binding shares.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t ProTkStatus;
enum {
  PRO_TK_NO_ERROR = 0,
  PRO_TK_GENERAL_ERROR = -1,
  PRO_TK_BAD_INPUTS = -2,
  PRO_TK_USER_ABORT = -3,
  PRO_TK_E_NOT_FOUND = -4,
  PRO_TK_CONTINUE = -7,
  PRO_TK_COMM_ERROR = -11,
  PRO_TK_APP_VERSION_MISMATCH = -96,
  PRO_TK_APP_NEW_VERSION = -98
};

// One row of the host's function table: 16 bytes, rows sorted by strcmp of name.
typedef struct tk_host_func_entry {
  void* func;
  const char* name;
} tk_host_func_entry;

// Process-wide start-up state, written by user_initialize_plus.
extern int32_t tk_app_id;        // -1 until start-up
extern int32_t tk_app_language;  // -2 until start-up
extern const tk_host_func_entry* tk_host_func_table;
extern int32_t tk_host_func_count;
extern const char* tk_host_version_text;
extern const char* tk_host_build_text;
extern const char* tk_text_root;
extern const char16_t* tk_app_file_wname;
extern const char* tk_app_path;
extern int32_t tk_app_arg11;

// The exported entry points the host calls.
ProTkStatus user_initialize_plus(int32_t argc, char** argv, const char* version, const char* build, int32_t unused5,
                                 char16_t* err_buf, const char* text_root, const char16_t* app_file_name,
                                 const char* app_path, int32_t app_id, int32_t arg11, const tk_host_func_entry* table,
                                 int32_t count, int32_t language);
void user_terminate_plus(void);

// The application's start-up and end entries: the application linked with
// the toolkit (the plug-in) defines them, and the two entry points above
// call them.
int32_t PluginInitialize(int32_t argc, char** argv, const char* version, const char* build, char16_t* err_text);
void PluginTerminate(void);

int32_t set_app_context(int32_t app_id, const char* text_root);
int32_t get_app_context(int32_t* app_id, char** text_root);

// Start-up steps.
ProTkStatus tk_init_unicode_mode(void);
ProTkStatus tk_init_run_mode(void);

// Binary search of the stored host table; the function or null.
void* tk_lookup_host_func(const char* name);

// A binding's own cell: the host function once found (never cleared after
// that). It holds no pointer the loader must fix, so the cells cost nothing
// until used; the names come with each call.
typedef struct tk_binding_cell {
  void* func;
} tk_binding_cell;

// Fills an empty cell by looking up the host entry name; when still empty
// makes the serious-error report under the report name and returns null.
// The caller then returns its failure value.
void* tk_binding_resolve(tk_binding_cell* cell, const char* entry, const char* report);

#ifdef __cplusplus
}
#endif
