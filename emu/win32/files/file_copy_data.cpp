// The copy of a file's data under CopyFile and the moves across file
// systems: over an existing target, written to a new file beside it and
// renamed onto it at the end, so that a failed or cancelled copy leaves the
// old target whole; a target that was not there is made in place, as
// Windows does, and removed again when the copy fails. Either way nothing
// half made stays, and a target that was there is never cut short.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "emu/win32/files/file_internal.h"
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

// Gives the new file the owner and group of the file it replaces, as an
// overwrite in place would keep them; a caller that may not give files away
// keeps its own (EPERM is no failure).
int keep_owner(int fd, const char* dst_path) {
  struct stat old;
  if (lstat(dst_path, &old) != 0 || !S_ISREG(old.st_mode)) return 0;
  if (emu_sys_fchown(fd, old.st_uid, old.st_gid) == 0 || errno == EPERM) return 0;
  return -1;
}

// Puts the new file in place; ERROR_SUCCESS or the error.
DWORD put_in_place(const char* made, const char* dst_path, BOOL fail_if_exists) {
  if (!fail_if_exists)
    return emu_sys_rename(made, dst_path) == 0 ? ERROR_SUCCESS : emu_path_errno_error(errno, dst_path);
  if (emu_sys_renameat2(AT_FDCWD, made, AT_FDCWD, dst_path, RENAME_NOREPLACE) == 0) return ERROR_SUCCESS;
  if (errno != EINVAL && errno != ENOSYS)
    return errno == EEXIST ? ERROR_FILE_EXISTS : emu_path_errno_error(errno, dst_path);
  // A file system without the no-replace rename: a new link cannot replace
  // either.
  if (emu_sys_link(made, dst_path) != 0)
    return errno == EEXIST ? ERROR_FILE_EXISTS : emu_path_errno_error(errno, dst_path);
  emu_sys_unlink(made);
  return ERROR_SUCCESS;
}

// A new file "<directory of dst_path>/.emu_copy_<12 letters>" open for
// reading and writing, its name (from malloc) in *made; -1 with errno and
// *made null when out of memory. The letters come from a per-thread
// generator, so no system call is spent on them; O_EXCL keeps the name
// unique.
int make_temporary(const char* dst_path, char** made) {
  const char* slash = strrchr(dst_path, '/');
  const size_t dir_len = slash != nullptr ? static_cast<size_t>(slash - dst_path) : 0;
  static const char kTail[] = "/.emu_copy_XXXXXXXXXXXX";
  char* name = static_cast<char*>(malloc(dir_len + sizeof kTail));
  *made = name;
  if (name == nullptr) {
    errno = ENOMEM;
    return -1;
  }
  memcpy(name, dst_path, dir_len);
  memcpy(name + dir_len, kTail, sizeof kTail);
  char* letters = name + dir_len + sizeof kTail - 13;
  static thread_local uint64_t state = 0;
  if (state == 0) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    state = (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
            reinterpret_cast<uintptr_t>(&state) ^ 0x9E3779B97F4A7C15ull;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // xorshift64*
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    uint64_t bits = state * 0x2545F4914F6CDD1Dull;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 12; ++i, bits /= 62) letters[i] = kLetters[bits % 62];
    const int fd = emu_sys_open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

extern "C" DWORD emu_copy_file_data(const char* src_path, const struct stat* src, const char* dst_path,
                                    BOOL fail_if_exists, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel,
                                    BOOL write_through, BOOL target_missing) {
  const int in = emu_sys_open(src_path, O_RDONLY | O_CLOEXEC);
  if (in < 0) return emu_path_errno_error(errno, src_path);
  return emu_copy_file_data_from(in, src_path, src, dst_path, fail_if_exists, progress, data, cancel, write_through,
                                 target_missing);
}

extern "C" DWORD emu_copy_file_data_from(int in, const char* src_path, const struct stat* src, const char* dst_path,
                                         BOOL fail_if_exists, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel,
                                         BOOL write_through, BOOL target_missing) {
  // The exclusive create never takes a file that appeared since the
  // caller looked: one that did sends the copy the long way; any other
  // refusal is the copy's.
  int out = target_missing ? emu_sys_open(dst_path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
  if (target_missing && out < 0 && errno != EEXIST) {
    const DWORD error = emu_path_errno_error(errno, dst_path);
    emu_sys_close(in);
    return error;
  }
  const bool in_place = out >= 0;
  char* made = nullptr;
  if (!in_place) out = make_temporary(dst_path, &made);
  if (out < 0) {
    const DWORD error = made == nullptr ? ERROR_NOT_ENOUGH_MEMORY : emu_path_errno_error(errno, made);
    emu_sys_close(in);
    free(made);
    return error;
  }
  const char* written = in_place ? dst_path : made;
  Progress p{progress, data, cancel};
  p.total = static_cast<int64_t>(src->st_size);
  if (progress != nullptr) {
    // The routine may look at both files through handles of its own.
    p.source = emu_fd_handle_new(dup(in), FALSE, FALSE);
    p.destination = emu_fd_handle_new(dup(out), FALSE, FALSE);
  }
  DWORD error = ERROR_NOT_SUPPORTED;
  if (progress == nullptr && cancel == nullptr) error = copy_bytes_in_kernel(in, out, p.total);
  if (error == ERROR_NOT_SUPPORTED) error = copy_bytes(in, out, &p);
  if (error == ERROR_SUCCESS) {
    const struct timespec times[2] = {src->st_atim, src->st_mtim};
    const DWORD stored = emu_stored_attributes(src_path);
    // The copy takes the source's mode, since its owner-write bit is the
    // read-only attribute that CopyFile carries over; the owner of a
    // replaced target stays. The mode last: a read-only mode could refuse
    // the attribute, and a change of owner clears set-id bits.
    if ((stored != 0 && emu_stored_attributes_set(written, stored) != 0) || emu_sys_futimens(out, times) != 0 ||
        (!in_place && keep_owner(out, dst_path) != 0) || emu_sys_fchmod(out, src->st_mode & 07777) != 0 ||
        (write_through && emu_sys_fsync(out) != 0))
      error = emu_win32_error_from_errno(errno);
  }
  if (p.source != nullptr) CloseHandle(p.source);
  if (p.destination != nullptr) CloseHandle(p.destination);
  emu_sys_close(in);
  if (emu_sys_close(out) != 0 && error == ERROR_SUCCESS) error = emu_win32_error_from_errno(errno);
  if (error == ERROR_SUCCESS && !in_place) error = put_in_place(made, dst_path, fail_if_exists);
  // Only what this call made goes: the temporary, or the target it created
  // where none was. A target that was there is replaced by the rename alone.
  if (error != ERROR_SUCCESS) emu_sys_unlink(written);
  free(made);
  return error;
}
