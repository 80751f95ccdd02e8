/* The set-up of every child this layer starts (CreateProcess, WinExec, the
   C runtime's spawns, system and pipes to commands): one place decides its
   directory, the descriptors it keeps and the signals it starts with.
   For emu/win32 and emu/crt only. */
#ifndef EMU_WIN32_SPAWN_SETUP_H
#define EMU_WIN32_SPAWN_SETUP_H

#include <spawn.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The signals the child starts with at their default action. Whenever
   they are set, no signal is blocked in the child either. */
enum emu_spawn_signals {
  EMU_SPAWN_SIGNALS_INHERITED = 0, /* the caller's mask and actions, as they are */
  EMU_SPAWN_SIGNALS_ALL = 1,       /* every signal */
  EMU_SPAWN_SIGNALS_PIPE = 2       /* SIGPIPE alone */
};

typedef struct emu_spawn_setup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
} emu_spawn_setup;

/* Readies both records; 0, or ENOMEM with nothing to release. The caller
   then adds its own file actions (its streams) to setup->actions. */
int emu_spawn_setup_init(emu_spawn_setup* setup);

/* Adds, after the caller's own file actions, the change to dir (null:
   none) and, with close_from_3, the closing of every descriptor from 3 on;
   sets the signals and the extra spawn flags (POSIX_SPAWN_SETSID, or
   POSIX_SPAWN_SETPGROUP for a group of the child's own). 0 or a
   posix_spawn error. */
int emu_spawn_setup_finish(emu_spawn_setup* setup, const char* dir, int close_from_3, int signals, short extra_flags);

/* posix_spawnp when search (a bare name looked up along the PATH), else
   posix_spawn; 0 or its error. */
int emu_spawn_start(const emu_spawn_setup* setup, pid_t* pid, const char* file, int search, char* const* argv,
                    char* const* envp);

void emu_spawn_setup_release(emu_spawn_setup* setup);

#ifdef __cplusplus
}
#endif

#endif
