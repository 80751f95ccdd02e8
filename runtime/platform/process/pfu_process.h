// Child processes and threads behind one record, Pro_subproc: starting a
// command (with inherited, given or piped standard streams) or a thread,
// opening a running process by id, asking whether one still runs, waiting
// for the first of several to end and ending one. Commands run without a
// shell: the text is split into arguments by the Windows rules and the
// first one names the program. Start failures answer a PF_Status; wait
// failures are reported (msg_report_fatal) and answer -1; a failed
// running-query and a thread asked of kind 1 go to the crash path.
#pragma once
#include <stdint.h>

#include "runtime/platform/streams/pfu_stream.h"

#ifdef __cplusplus
extern "C" {
#endif

// Record kinds.
#define PRO_SUBPROC_PROCESS 1
#define PRO_SUBPROC_THREAD 2

// The most records pro_wait_for_subproc takes; the system's own wait takes
// at most 64 of them.
#define PRO_WAIT_MAX 1000

// pfu_spawn flags: 1 starts the command detached (no console, a session
// of its own); 2 starts it with the default creation flags and a hidden
// window.
#define PFU_SPAWN_DETACHED 1
#define PFU_SPAWN_HIDDEN 2

typedef struct Pro_subproc {
  int32_t kind;  // PRO_SUBPROC_PROCESS or PRO_SUBPROC_THREAD
  int32_t id;    // process id or thread id
  void* handle;  // the system's handle of the process or thread, owned
} Pro_subproc;

typedef uint32_t (*Pro_thread_start)(void* argument);

// Records. A record lives until pro_subproc_free, whether or not its
// process or thread has ended; the exit code can be asked meanwhile.
Pro_subproc* pro_subproc_new(int32_t kind, int32_t id, void* handle);
// Closes the handle, frees the record and clears *record (null: nothing).
void pro_subproc_free(Pro_subproc** record);
// The record's id; for null the current process id.
int32_t pro_subproc_id(const Pro_subproc* record);
// The current process id.
int32_t pro_getpid(void);

// A record of kind 1 for the running process id, or null.
Pro_subproc* pro_open_process(int32_t id);
// 1 when the process id can be opened (it is released again), else 0.
int32_t pro_process_exists(int32_t id);

// Starts start(argument) on a new thread: a record of kind 2, or null.
// Kind 1 is a programming error that goes to the crash path.
Pro_subproc* pro_create_thread(int32_t kind, Pro_thread_start start, void* argument);
// Ends the calling thread with the exit code.
void pro_exit_thread(uint32_t code);

// 1 while the process or thread runs, 0 once it has ended; a failed query
// goes to the crash path. The two are the same.
int32_t pro_subproc_running(const Pro_subproc* record);
int32_t pro_subproc_running_2(const Pro_subproc* record);

// Ends the process or thread with exit code -1 (0xFFFFFFFF): non-zero when
// it was ended, 0 for another kind or a failure. A thread ends at its next
// blocking call. The signal number is ignored.
int32_t pro_subproc_kill(const Pro_subproc* record);
int32_t pro_subproc_kill_sig(const Pro_subproc* record, int32_t signal_number);

// Waits without a time limit for the first of count records to end: its
// index, its exit code in *code. -1 with a report for a count above 1000
// or below 0 ("too many processes."), of 0 ("too few processes.") and for
// a failed wait (more than 64 records, a null record); a failed exit-code
// query is reported and the index returned all the same.
int32_t pro_wait_for_subproc(int32_t count, Pro_subproc* const* records, uint32_t* code);

// Starts the command (leading blanks, everything from the first newline and
// trailing blanks dropped) with the three standard handles (null: the
// caller's own): 1 and a record of kind 1 in *record, else the failure's
// status (16 for a null command or record pointer).
PF_Status pfu_spawn(const char* command, void* input, void* output, void* error, Pro_subproc** record, int32_t flags);
// pfu_spawn with the streams' handles (null streams: the caller's own) and
// flags 1.
PF_Status pfu_spawn_with_streams(const char* command, PF_File_Ptr input, PF_File_Ptr output, PF_File_Ptr error,
                                 Pro_subproc** record);
// Starts the command with pipes: when input is given, *input becomes a
// text stream (write access, its buffer input_size) into the child's
// standard input; when output is given, *output a text stream (read access,
// its buffer output_size) of the child's standard output and error. A
// stream not asked for leaves the child the caller's own. The parent keeps
// none of the child's pipe ends; on failure every pipe handle is closed and
// the streams stay null. Negative buffer sizes give 16.
PF_Status pfu_spawn_piped(const char* command, int32_t unused, int32_t input_size, int32_t output_size,
                          PF_File_Ptr* input, PF_File_Ptr* output, Pro_subproc** record, int32_t flags);
PF_Status pfu_spawn_piped_1(const char* command, int32_t unused, int32_t input_size, int32_t output_size,
                            PF_File_Ptr* input, PF_File_Ptr* output, Pro_subproc** record);
// Starts the command detached, with the caller's standard streams.
PF_Status pfu_run_detached(const char* command, Pro_subproc** record);

// Stubs of operations that mean nothing here.
void pro_noop(void* ignored);
void pro_noop_0(void);
void* pro_identity(void* value);
int32_t pro_zero(int32_t ignored);
// memmgr_getmem and memmgr_freemem.
void* pro_alloc(uint32_t size);
void pro_free(void* block);
// Straight to the crash path (tk_crash_out); 0 if that returns.
int32_t pro_unsupported_crash(void);
int32_t pro_unsupported_crash_2(void* first, void* second);

#ifdef __cplusplus
}
#endif
