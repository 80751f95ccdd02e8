// The portable layer over signals: a handler record (signal, handler, two
// signal masks, flags and a comment); installing, restoring and querying a
// handler, raising a signal, sending one to a child; handler sets that are
// installed and restored together; and a per-signal stack of handler
// records kept for debugging. Handlers are installed through nt_signal:
// signal 14 is the alarm timer's, the others are the C runtime's
// (emu/crt/crt_signal.h); masks exist in the interface but have no effect
// here.
//
// Results of the operations: SIG_R_OK 0, SIG_R_BAD_ARGS 1,
// SIG_R_SYSTEM_ERROR 2 (the system refused), SIG_R_APP_ERROR 3,
// SIG_R_NOT_SUPPORTED 4 (signal -1 stands for one this platform does not
// have).
#pragma once
#include <stdint.h>

#include "runtime/platform/process/pfu_process.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SIG_R_OK 0
#define SIG_R_BAD_ARGS 1
#define SIG_R_SYSTEM_ERROR 2
#define SIG_R_APP_ERROR 3
#define SIG_R_NOT_SUPPORTED 4

// The signal number of a signal this platform does not support.
#define SIG_UNSUPPORTED (-1)
// The most characters of a record's comment.
#define SIG_COMMENT_MAX 43
// Signals with a debug stack (0 to SIG_STACK_SIGNALS - 1) and the most
// records on one stack.
#define SIG_STACK_SIGNALS 40
#define MAX_SIGSTACK_SIZE 20

typedef void (*Sig_handler_fn)(int);
// A set of signals: bit n for signal n, n taken modulo 32.
typedef uint32_t Sig_mask;

typedef struct Sig_handler_record {
  int32_t signal;
  Sig_handler_fn handler;
  Sig_mask mask_on_delivery;
  Sig_mask mask_on_install;
  int32_t flags;
  char comment[SIG_COMMENT_MAX + 1];
} Sig_handler_record;

// Handlers installed and restored together. `installed` holds, per signal,
// the address of its saved record while its installation is in force.
// Zero the record before sig_prepare_set; sig_release_set frees the arrays.
typedef struct Sig_handler_set {
  Sig_handler_record* records;  // xarray
  Sig_handler_record* saved;    // xarray of the same length
  Sig_handler_record** installed;
  int32_t count;
  int32_t in_use;
} Sig_handler_set;

// Records. sig_record_fill clears the record and stores the values (null
// masks: empty; null comment: empty); the comment keeps at most 43
// characters, and for signal -1 it is cut to 27 and "UNSUPPORTED" is
// appended. 1, or 0 for a null record.
int32_t sig_record_fill(Sig_handler_record* record, int32_t signal, Sig_handler_fn handler,
                        const Sig_mask* mask_on_delivery, const Sig_mask* mask_on_install, int32_t flags,
                        const char* comment);
int32_t sig_record_clear(Sig_handler_record* record);

// Installs the record's handler; the replaced one goes to *previous (may be
// null). 0; 1 null record; 2 refused; 4 signal -1 (previous signal -1).
int32_t sig_install(const Sig_handler_record* record, Sig_handler_record* previous);
// The current handler of the signal into *record (it is replaced and put
// back): 0; 1 null record; 2 refused; 4 signal -1.
int32_t sig_query(int32_t signal, Sig_handler_record* record);
// Raises the signal: 0; 3 when the raise fails; 4 for signal -1.
int32_t sig_raise(int32_t signal);
// Sends the signal to the child: for -1 and 15 it is ended
// (pro_subproc_kill): 0, or 2 when that fails; 1 for a null record; 4 for
// any other signal.
int32_t sig_send(const Pro_subproc* process, int32_t signal);
// sig_send with its report on the standard error; 1 for signal -1 and for
// results 0 and 4, else 0.
int32_t sig_send_verbose(const Pro_subproc* process, int32_t signal);
// Results 0 and 4 count as success: 1, else 0.
int32_t sig_is_ok(int32_t result);

// Installs with a report of failures: 1 on success, 0 on failure. A record
// of signal -1 installs nothing (the previous record's signal is -1).
int32_t sig_install_handler(const Sig_handler_record* record, Sig_handler_record* previous);
// Puts a saved record back: 1, or 0 for null or a failure.
int32_t sig_restore_handler(const Sig_handler_record* saved);
// Installs the handler for the signal without keeping the previous one: 0.
int32_t sig_set_handler(int32_t signal, Sig_handler_fn handler);
// sig_set_handler for signals 2 and 15: 2.
int32_t sig_install_default_pair(Sig_handler_fn handler);
// Installs the handler for signal -1 once (which installs nothing) and
// returns the handler of the saved record, which stays null.
Sig_handler_fn sig_install_unsupported_once(Sig_handler_fn handler);

// Handler sets. sig_prepare_set builds the arrays for count signals with
// one handler and comment (null or empty: "ctsu_set_signal_handlers"): 1,
// or 0 for a null set or array or a count below 1 (a set prepared before
// is released first).
int32_t sig_prepare_set(Sig_handler_set* set, const int32_t* signals, int32_t count, Sig_handler_fn handler,
                        const char* comment);
void sig_release_set(Sig_handler_set* set);
// Installs every handler of the set, the last signal first: 1, or 0 for a
// null set, a count of 0 or less, or a set in use (reported).
int32_t ctsu_set_signal_handlers(Sig_handler_set* set);
// Restores what ctsu_set_signal_handlers replaced: 1, or 0 for a null set,
// no arrays, a count of 0 or less, or a set not in use (reported).
int32_t ctsu_restore_signal_handlers(Sig_handler_set* set);

// Debug stacks, one per signal 0-39, of at most 20 heap copies of records.
// Push: 0; 1 for a null record or a signal outside 0-39; 3 when full
// (reported on the standard error). Pop frees the top and copies the record
// below it into *below: 0; 1 for a null out or a signal outside 0-39; 3
// with fewer than two records. Top: index of the top record (0 when
// empty).
int32_t sig_stack_push(const Sig_handler_record* record);
int32_t sig_stack_pop(int32_t signal, Sig_handler_record* below);
int32_t sig_stack_top(int32_t signal);

// Masks. The bit of a signal is (unsigned)signal % 32.
int32_t sig_mask_clear(Sig_mask* mask);                   // 1 (0 for null); empty
int32_t sig_mask_fill(Sig_mask* mask);                    // 1 (0 for null); all bits
int32_t sig_mask_reset(Sig_mask* mask);                   // 0; clears a given mask
int32_t sig_mask_add(int32_t signal, Sig_mask* mask);     // 1 (0 for null)
int32_t sig_mask_remove(int32_t signal, Sig_mask* mask);  // 1 (0 for null)
int32_t sig_mask_has(int32_t signal, const Sig_mask* mask);
int32_t sig_mask_is_empty(const Sig_mask* mask);                  // 1 when not null and empty
int32_t sig_mask_copy(const Sig_mask* source, Sig_mask* target);  // 1 (0 for null)
// Prints "0x%x" on the standard error (null: 0).
int32_t sig_mask_print(const Sig_mask* mask);
// The process mask is not supported here, which counts as success: 1 (0
// when both are null); an out mask is cleared.
int32_t sig_mask_set(const Sig_mask* mask, Sig_mask* old);
int32_t sig_mask_get(const Sig_mask* mask, Sig_mask* old);
int32_t sig_mask_exchange(const Sig_mask* mask, Sig_mask* old);
// Mask primitives this platform lacks: 4.
int32_t sig_mask_op_1(void* a);
int32_t sig_mask_op_2(void* a, void* b);
int32_t sig_mask_op_3(void* a, void* b, void* c);
int32_t sig_mask_op_4(void* a, void* b, void* c);

// 1; marks the layer initialised on its first call.
int32_t sig_init(void);
// Prints "signal handler code should be executed here \n" on the standard
// error and ends the process with status 0 (ziv_exit).
void sig_default_handler(int signal);
int32_t sig_true(int32_t unused);
// No signal is special here: 0. sig_store_special keeps a handler for
// signal 0 that is never used.
int32_t sig_is_special(int32_t signal);
void sig_store_special(Sig_handler_fn handler);

// Prints "RAISING SIGNAL : Signal number : %d\n" to the standard error,
// raises the signal through sig_raise and reports by its result: 0 "Raised
// Signal number : %d\n" and 1; 1 "BAD ARGS\n", 2 "SYSTEM ERROR\n", 3
// "APPLICATION ERROR\n", each with 0; 4 "OPERATION NOT SUPPORTED\n" and 1;
// another result nothing and 0. -1 does nothing and gives 0.
int32_t nt_raise_signal_verbose(int32_t signal_number);

#ifdef __cplusplus
}
#endif
