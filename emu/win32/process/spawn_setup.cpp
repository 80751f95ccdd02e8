// The set-up every child of this layer starts with.
#include "emu/win32/process/spawn_setup.h"

#include <errno.h>
#include <signal.h>

// Builds the file actions and attributes of a child, then spawns it from them. The calls go init,
// the caller's own file actions, finish, start, release. A failed init has already destroyed what
// it made, so release belongs only after a successful one. Errors are returned, not left in errno.
extern "C" int emu_spawn_setup_init(emu_spawn_setup* setup) {
  if (posix_spawn_file_actions_init(&setup->actions) != 0) return ENOMEM;
  if (posix_spawnattr_init(&setup->attr) != 0) {
    posix_spawn_file_actions_destroy(&setup->actions);
    return ENOMEM;
  }
  return 0;
}

extern "C" int emu_spawn_setup_finish(emu_spawn_setup* setup, const char* dir, int close_from_3, int signals,
                                      short extra_flags) {
  int status = 0;
  // File actions run in the order added, so the caller's are done before the closing. The first
  // failure skips the later steps and is returned.
  if (dir != nullptr) status = posix_spawn_file_actions_addchdir_np(&setup->actions, dir);
  // Only the standard descriptors go to the program, whatever their flags.
  if (status == 0 && close_from_3) status = posix_spawn_file_actions_addclosefrom_np(&setup->actions, 3);
  short flags = extra_flags;
  if (signals != EMU_SPAWN_SIGNALS_INHERITED) {
    sigset_t none, defaults;
    sigemptyset(&none);
    if (signals == EMU_SPAWN_SIGNALS_PIPE) {
      sigemptyset(&defaults);
      sigaddset(&defaults, SIGPIPE);
    } else {
      sigfillset(&defaults);
      // No process can change the action of these two signals.
      sigdelset(&defaults, SIGKILL);
      sigdelset(&defaults, SIGSTOP);
    }
    if (status == 0) status = posix_spawnattr_setsigmask(&setup->attr, &none);
    if (status == 0) status = posix_spawnattr_setsigdefault(&setup->attr, &defaults);
    // Without these flags posix_spawn ignores the mask and the set stored above.
    flags = static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  if (status == 0) status = posix_spawnattr_setflags(&setup->attr, flags);
  // Group 0 makes the child lead a group numbered by its own pid.
  if (status == 0 && (flags & POSIX_SPAWN_SETPGROUP)) status = posix_spawnattr_setpgroup(&setup->attr, 0);
  return status;
}

extern "C" int emu_spawn_start(const emu_spawn_setup* setup, pid_t* pid, const char* file, int search,
                               char* const* argv, char* const* envp) {
  return search ? posix_spawnp(pid, file, &setup->actions, &setup->attr, argv, envp)
                : posix_spawn(pid, file, &setup->actions, &setup->attr, argv, envp);
}

extern "C" void emu_spawn_setup_release(emu_spawn_setup* setup) {
  posix_spawnattr_destroy(&setup->attr);
  posix_spawn_file_actions_destroy(&setup->actions);
}
