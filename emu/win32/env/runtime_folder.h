/* The folders the stand-in keeps its per-user files in: the system's
   temporary folder and the user's private runtime folder. */
#ifndef EMU_WIN32_RUNTIME_FOLDER_H
#define EMU_WIN32_RUNTIME_FOLDER_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The system's temporary folder as a Linux path: "TMPDIR" when it names a
   full path, else "/tmp". Into out; 0, or -1 when it does not fit. */
int emu_system_temp_folder(char* out, size_t size);

/* The user's private runtime folder for one kind of object ("objects",
   "registry") as a Linux path into out, the caller's alone (0700): in
   "XDG_RUNTIME_DIR" when that names a full path; else
   "qevparts-<kind>-<uid>" in the system's temporary folder; when that one
   is someone else's, open to others, or below a folder others control, a
   folder in the user's home ("$HOME/.cache/qevparts/<kind>-runtime"), and
   one line on the standard error says which was refused and why. With
   make, the folder (and the home folder's parents) is made when missing.
   0, or -1 when none can be had, after a line that says why (each line
   once per kind and process). */
int emu_private_runtime_folder(const char* kind, int make, char* out, size_t size);
/* The user's private folder for one kind of state that must outlive a
   process killed half-way ("journals"), as a Linux path into out, the
   caller's alone (0700) and nobody else's to change: under
   "XDG_STATE_HOME" ("<it>/qevparts/<kind>") when that names a full path,
   else under "$HOME/.local/state" (the same), when that home is the
   caller's own; else "qevparts-<kind>-<uid>" in the system's temporary
   folder. The same environment gives the same folder, so a later process
   finds what an earlier one left. With make, the folder (and the home's
   parents) is made when missing, and an existing one closed to others
   through a descriptor opened without following a link; a place refused
   (someone else's, open to others) is said on the standard error with why,
   once per process. 0, or -1 with errno (EACCES: every place is
   refused). */
int emu_private_state_folder(const char* kind, int make, char* out, size_t size);
/* Whether something may be at name in that state folder, in any of its
   places, looked at without checking whose they are: 1 when an entry is
   there (or the look fails for another reason than a missing name), else
   0. A cheap first look, for a caller that checks what it then finds. */
int emu_private_state_may_hold(const char* kind, const char* name);
/* Lets the next refusal of each kind be said again (tests). */
void emu_private_runtime_folder_report_again(void);

#ifdef __cplusplus
}
#endif

#endif
