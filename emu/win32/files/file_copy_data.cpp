// The copy of a file's data under CopyFile and the moves across file
// systems, through the replace of file_replace.h: a failed or cancelled
// copy leaves the old target whole and nothing half made behind.
#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/file_replace.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/sys_seam.h"

namespace {

constexpr size_t kChunk = 64 * 1024;

LARGE_INTEGER large(int64_t value) {
  LARGE_INTEGER v;
  v.QuadPart = value;
  return v;
}

// The progress routine and the handles it is shown.
struct Progress {
  LPPROGRESS_ROUTINE routine;
  LPVOID data;
  LPBOOL cancel;
  HANDLE source = nullptr;
  HANDLE destination = nullptr;
  int64_t total = 0;

  // False when the copy is to stop.
  bool report(int64_t done, DWORD reason) {
    if (routine == nullptr) return true;
    const DWORD answer =
        routine(large(total), large(done), large(total), large(done), 1, reason, source, destination, data);
    if (answer == PROGRESS_QUIET) routine = nullptr;
    return answer != PROGRESS_CANCEL && answer != PROGRESS_STOP;
  }
  bool cancelled() const { return cancel != nullptr && *cancel; }
};

bool write_all(int fd, const char* bytes, size_t n) {
  while (n > 0) {
    const ssize_t w = emu_sys_write(fd, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    bytes += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Copies the bytes; ERROR_SUCCESS or the error.
DWORD copy_bytes(int in, int out, Progress* p) {
  char* buffer = static_cast<char*>(malloc(kChunk));
  if (buffer == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  DWORD error = ERROR_SUCCESS;
  int64_t done = 0;
  bool reported = false;
  if (p->cancelled() || !p->report(0, CALLBACK_STREAM_SWITCH)) error = ERROR_REQUEST_ABORTED;
  while (error == ERROR_SUCCESS) {
    if (p->cancelled()) {
      error = ERROR_REQUEST_ABORTED;
      break;
    }
    const ssize_t got = emu_sys_read(in, buffer, kChunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = emu_win32_error_from_errno(errno);
      break;
    }
    if (got == 0 && reported) break;
    if (!write_all(out, buffer, static_cast<size_t>(got))) {
      error = emu_win32_error_from_errno(errno);
      break;
    }
    done += got;
    reported = true;
    if (!p->report(done, CALLBACK_CHUNK_FINISHED)) error = ERROR_REQUEST_ABORTED;
    if (got == 0) break;  // an empty file, reported once
  }
  free(buffer);
  return error;
}

// Copies the bytes in the kernel when no progress is reported: a short
// count once the status's size is reached is the end, so a small file
// takes one call. ERROR_SUCCESS, the error, or ERROR_NOT_SUPPORTED before
// anything was written when the files cannot be copied that way; nothing
// at all counts as that too, since some file systems report no size and
// give their bytes only to read.
DWORD copy_bytes_in_kernel(int in, int out, int64_t size) {
  constexpr size_t kAsk = size_t{1} << 30;
  int64_t done = 0;
  for (;;) {
    const ssize_t got = emu_sys_copy_file_range(in, nullptr, out, nullptr, kAsk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const bool unsupported = errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
      return done == 0 && unsupported ? ERROR_NOT_SUPPORTED : emu_win32_error_from_errno(errno);
    }
    if (got == 0 && done == 0) return ERROR_NOT_SUPPORTED;
    done += got;
    if (got == 0 || (static_cast<size_t>(got) < kAsk && done >= size)) return ERROR_SUCCESS;
  }
}

// Whether the caller may set the times and mode of a file of the user
// owner: as that user, or with the power to act as any file's owner.
bool acts_as_owner_of(uid_t owner) {
  if (owner == geteuid()) return true;
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, caps) != 0) return false;
  return (caps[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// The copy from `in` (closed here either way), with the replace's flags
// beyond those the copy sets; the replace watches the source from the
// status `watched` on. target is the status the caller read at dst_path,
// null when it found nothing there.
DWORD copy_data(int in, const struct stat* src, const struct stat* watched, const char* dst_path,
                const struct stat* target_seen, BOOL fail_if_exists, LPPROGRESS_ROUTINE progress, LPVOID data,
                LPBOOL cancel, BOOL write_through, BOOL is_move, uint32_t more_flags, struct stat* made) {
  // A copy onto a file with other names (hard links) writes it in place,
  // so that every name reads the new bytes, as a copy that opens its
  // target for writing does; a move puts its file at the name instead.
  uint32_t flags = is_move ? EMU_REPLACE_SOURCE_MODE : EMU_REPLACE_CARRY_READ_ONLY | EMU_REPLACE_IN_PLACE;
  if (fail_if_exists) flags |= EMU_REPLACE_NEW_ONLY;
  // A copy over another user's file that the caller may write keeps that
  // file, owner and all, and writes it in place: only its owner may set
  // its times and mode. Known before the first byte, that copy leaves the
  // times the write gives and the mode as it was, and succeeds, instead
  // of failing once every byte is written.
  bool owner_acts = is_move || fail_if_exists || target_seen == nullptr || acts_as_owner_of(target_seen->st_uid);
  if (!owner_acts) flags &= ~EMU_REPLACE_CARRY_READ_ONLY;
  // A move reaches the disk, file and folder, before its source goes.
  if (write_through || is_move) flags |= EMU_REPLACE_WRITE_THROUGH;
  flags |= more_flags;
  emu_replace* r = nullptr;
  DWORD error = emu_replace_begin_path(dst_path, flags, static_cast<int64_t>(src->st_size), &r);
  if (error != ERROR_SUCCESS) {
    emu_sys_close(in);
    return error;
  }
  // `in` stays open until the replace ends.
  emu_replace_watch_held_fd(r, in, watched);
  const int out = emu_replace_fd(r);
  // Written in place, out is the target itself.
  struct stat target;
  if (!is_move && emu_replace_in_place(r) && fstat(out, &target) == 0) owner_acts = acts_as_owner_of(target.st_uid);
  Progress p{progress, data, cancel};
  p.total = static_cast<int64_t>(src->st_size);
  if (progress != nullptr) {
    // The routine may look at both files through handles of its own.
    p.source = emu_fd_handle_new(dup(in), FALSE, FALSE);
    p.destination = emu_fd_handle_new(dup(out), FALSE, FALSE);
  }
  error = ERROR_NOT_SUPPORTED;
  if (progress == nullptr && cancel == nullptr) error = copy_bytes_in_kernel(in, out, p.total);
  if (error == ERROR_NOT_SUPPORTED) error = copy_bytes(in, out, &p);
  if (error == ERROR_SUCCESS) {
    // The mode, owner and group are the replace's, through the descriptor.
    const struct timespec times[2] = {src->st_atim, src->st_mtim};
    const int stored = emu_stored_attributes_fset(out, emu_stored_attributes_fd(in));
    if (stored != 0) error = emu_win32_error_from_errno(stored);
    if (error == ERROR_SUCCESS && owner_acts && emu_sys_futimens(out, times) != 0)
      error = emu_win32_error_from_errno(errno);
  }
  // The file as it is put in place, so that a move that fails later can
  // tell it from what another process puts at its name.
  if (made != nullptr && (error != ERROR_SUCCESS || fstat(out, made) != 0)) *made = {};
  if (p.source != nullptr) CloseHandle(p.source);
  if (p.destination != nullptr) CloseHandle(p.destination);
  error = error == ERROR_SUCCESS ? emu_replace_commit(r) : (emu_replace_abort(r), error);
  emu_sys_close(in);
  return error;
}

}  // namespace

extern "C" DWORD emu_copy_file_data_from(int in, const struct stat* src, const char* dst_path, BOOL fail_if_exists,
                                         LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel,
                                         const struct stat* target, BOOL target_missing) {
  return copy_data(in, src, src, dst_path, target, fail_if_exists, progress, data, cancel, FALSE, FALSE,
                   target_missing ? EMU_REPLACE_SEEN_MISSING : 0, nullptr);
}

extern "C" DWORD emu_move_file_data_from(int in, const struct stat* src, const char* dst_path, BOOL fail_if_exists,
                                         BOOL write_through, struct stat* made) {
  return copy_data(in, src, src, dst_path, nullptr, fail_if_exists, nullptr, nullptr, nullptr, write_through, TRUE, 0,
                   made);
}
