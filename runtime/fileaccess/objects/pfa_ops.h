// Whole-object operations on handles: directories made, deleted, moved and
// copied as trees; files renamed, deleted, copied and moved by version;
// temporary names; streams copied.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/names/pfafs_props.h"

#ifdef __cplusplus
extern "C" {
#endif

// Creates the directory and its missing parents: 12 when it exists, 7 when
// the parent is not writable, 9 for a handle that is no directory.
int32_t pfa_make_dir(pfa* h);
// A new temporary directory, mode 0700 whatever the umask; a name taken
// meanwhile (a file or link put there) moves on to the next name.
int32_t pfa_make_temp_dir(pfa* h);
// Refuses the current directory, a root and an open handle (8); with
// recursive the whole tree must be removable before anything goes (7);
// then an entry that cannot go does not stop the others, and the first
// failure, a listing that could not be read included, is the answer.
int32_t pfa_delete_dir(pfa* h, int32_t recursive, int32_t itself, int32_t force);
// Mode 0 moves, 1 copies; a target that exists receives the source inside
// it. A failed copy, a folder of the source that could not be listed
// included, removes what it made and answers the first failure.
int32_t pfa_move_or_copy_dir(pfa* source, pfa* target, int32_t mode);
int32_t pfa_copy_dir(pfa* source, pfa* target);
// Renames the directory to the free name new_name of its location, and
// nothing more: no copy, nothing replaced, no move into a folder standing
// at that name. The undo of a step that set a folder aside.
int32_t pfa_rename_dir(pfa* dir, pfa* new_name);
// Mode 0 plain, 1 the latest version, 2 to the next free version of the
// new name, 3 every version (2 when there is none, 7 when its folder cannot
// be listed; the handle is then left as it was).
int32_t pfa_rename_file(pfa* h, const char* new_name, int32_t mode);
// Turns the chunk of *count bytes into the bytes to write (in place).
typedef int32_t (*pfa_copy_filter_fn)(char* chunk, int32_t* count);
// Copies an open source to an open target in chunks of the source's size
// (4 KiB to 4 MiB) and closes the source.
int32_t pfa_copy_stream(pfa* source, pfa* target, pfa_copy_filter_fn filter);
int32_t pfa_copy_open_streams(pfa* source, pfa* target);
int32_t pfa_truncate_file(pfa* h, int32_t length);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Whole-object operations: status codes.
int32_t pfa_move_file(pfa* source, pfa* target);
int32_t pfa_move_dir(pfa* source, pfa* target);
int32_t pfa_remove_dir(pfa* h, int32_t recursive, int32_t force);
int32_t pfa_empty_dir(pfa* h, int32_t force);
// Copies the file the source names to the file the target names (source
// mode 0 or 1, target mode 0 to 2; versions are not resolved yet): 0, 11
// for bad handles or modes, 8 when either is open, 2 when the source cannot
// be read, 3 when the target cannot be made, 13 or 1 when the copy fell
// short.
int32_t pfa_copy_file(pfa* source, int32_t source_mode, pfa* target, int32_t target_mode);
// Deletes the file (mode 0 only in this least form): 0, 11 for a bad
// handle or a directory, 8 when open, 2 when it cannot be deleted, 9 for
// another mode.
int32_t pfa_delete_file(pfa* h, int32_t mode);
// Opens a file that does not exist yet with the mode text, owner-only
// (0600, 0700 for a program by its extension, whatever the umask) and
// created exclusively, so a file or link put at the name after the check
// fails the open rather than receive the data: 0, 12 when it exists, 3
// when it cannot be made, 9 for a mode too long, 11 for a bad handle.
int32_t pfa_create_private_file(pfa* h, const char* mode);
// Gives the handle a unique new name in the temporary folder ("TMP", else
// "TEMP") with the extension of the object type (least form: only the
// batch-script type 31200, "bat") and sets the type: 0, 11 for a bad
// handle, 1 when no name could be made.
int32_t pfa_make_temp_name(pfa* h, int32_t type);
// Names a maker of temporaries tries before it gives up: a name is only
// taken when someone put a file or link there between its choice and the
// create.
#define PFA_TEMP_NAME_TRIES 16
// Local copies of a file on a location that cannot be current: 1 and a
// temporary handle, 0 when none is needed or it cannot be made. The finish
// copies back (unless discarded) and deletes the temporary: 1, or 0 when
// the copy back failed (the temporary file is then kept).
int32_t pfa_make_local_temp(pfa* h, pfa** temp, int32_t type, int32_t copy);
int32_t pfa_make_local_copy(pfa* h, pfa** temp, int32_t type);
int32_t pfa_finish_local_copy(pfa* h, pfa** temp, int32_t discard);
int32_t pfa_copy_wfile_with_hints(const char16_t* source, const char16_t* target, const char16_t* model,
                                  int32_t dependency);
int32_t pfa_delete_wfile_with_hints(const char16_t* name, const char16_t* model, int32_t dependency);
// A new private temporary file of the type, open with the mode; raw
// unless keep_cipher. A name taken meanwhile moves on to the next name.
// Null on any failure.
pfa* pfa_new_temp_file(int32_t type, const char* mode, int32_t keep_cipher);
// Rewrites the file in the encoding: 0 (also when it already is in it),
// 11 when it cannot be opened, 1 or another status when a step failed; the
// file is then unchanged.
int32_t pfa_reencode_file(pfa* h, int32_t encoding, int32_t version_mode);
// Converts the named file from the session's legacy encoding to Shift-JIS
// (to_sjis 1) or back; version 0 the latest. 0 also for a Unicode file
// left alone; non-zero when a step failed, the file then unchanged.
int32_t pfa_convert_file_sjis(const char16_t* name, int32_t version, int32_t to_sjis);
// The access test: 1 allowed, 0 not; form 1 works on the OS name, 0 on the
// full name.
int32_t Win32_pfa_access_work(pfa* h, int32_t mode, int32_t form);
int32_t pfafs_access(pfa* h, int32_t mode, int32_t case_rule);
int32_t pfaunc_access(pfa* h, int32_t mode, int32_t case_rule);
// The whole file of `target` (a Windows location's) written anew through
// the system's one replace (emu/win32/files/file_replace.h): *stream is a
// handle open for writing on the new file, private until it is put in
// place, in the C mode given ("wb", or "w" for text in the handle's
// encoding); nothing passes the open hooks. flags are EMU_REPLACE_*; an
// open `source` of a Windows location is watched (a change meanwhile fails
// the replace) and gives a new target its mode. PFA_E_NO_ERROR with
// *replace and *stream, PFA_E_NOT_VALID for another location, or the
// failure with nothing made.
struct emu_replace;
int32_t pfa_replace_open(pfa* target, const char* mode, uint32_t flags, pfa* source, struct emu_replace** replace,
                         pfa** stream);
// Closes and frees the stream and puts the new file in place when status
// is PFA_E_NO_ERROR, else gives it up. The first failure, else
// PFA_E_NO_ERROR (PFA_E_EXIST where a new-only target appeared).
int32_t pfa_replace_finish(struct emu_replace* replace, pfa** stream, int32_t status);
// Writes, closes and deletes a probe file in the directory: 1 when that
// works. The directory's times are set back afterwards.
int32_t pfafs_dir_write_test(const char* dir);

#ifdef __cplusplus
}
#endif
