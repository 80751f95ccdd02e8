// The system-call seam of file work: each wrapper asks its thread's fault
// countdown first, then makes the Linux call. With no thread armed, the
// question is one load of a global.
#include "emu/win32/core/sys_seam.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>

namespace {

// The armed state of each thread: a test arms the calls of its own thread,
// and the calls of every other thread (a helper thread the operation starts,
// another test running at once) pass untouched. Plain data with constant
// initialisation, so a thread that never arms pays nothing for it and the
// module needs no destructor per thread.
struct Armed {
  // > 0: calls left until the armed one; -1: fired or counting only; 0:
  // idle (and no action waits).
  int64_t countdown;
  int64_t calls;
  int error;
  int fired;
  const char* fired_call;
  // The action that runs before a call: calls left until it, 0 when none
  // waits.
  int64_t before_left;
  void (*before_action)(void*);
  void* before_arg;
  // Whether this thread is counted in g_armed_threads.
  bool counted;
  // The record of call names, null when none is kept.
  const char** record;
  int64_t record_capacity;
  int64_t* record_count;
  // The name of the call armed by name, null when none is.
  const char* armed_call;
};
thread_local Armed t_armed = {};

// Whether this thread's opens of a nameless file are refused (a test of
// the named temporaries a file system without them needs).
thread_local bool t_refuse_nameless = false;

bool nameless_refused(int flags) { return (flags & O_TMPFILE) == O_TMPFILE && t_refuse_nameless; }

// Whether this thread's renames with flags are refused (a file system
// with the plain rename only).
thread_local bool t_refuse_exchange = false;

// Whether this thread's hard links are refused (a file system without
// them, as exFAT).
thread_local bool t_refuse_links = false;

// Whether the armed failure was a sync of a folder.
thread_local bool t_fired_on_folder = false;

// How many threads are armed or counting. Unarmed everywhere, a call reads
// this one global and goes on; the thread's own state is read only when
// some thread is armed.
std::atomic<int> g_armed_threads{0};

// Keeps this thread's place in g_armed_threads in step with its countdown.
void set_countdown(int64_t countdown) {
  t_armed.countdown = countdown;
  const bool active = countdown != 0;
  if (active == t_armed.counted) return;
  t_armed.counted = active;
  g_armed_threads.fetch_add(active ? 1 : -1, std::memory_order_relaxed);
}

// Runs the waiting action when this is its call. It is cleared first: an
// action that makes seam calls of its own does not run again.
void before_slow() {
  if (t_armed.before_left == 0 || --t_armed.before_left != 0) return;
  void (*action)(void*) = t_armed.before_action;
  t_armed.before_action = nullptr;
  if (action != nullptr) action(t_armed.before_arg);
}

[[gnu::noinline]] bool fault_slow(const char* call) {
  Armed& t = t_armed;
  if (t.countdown == 0) return false;
  ++t.calls;
  if (t.record != nullptr && *t.record_count < t.record_capacity) t.record[(*t.record_count)++] = call;
  before_slow();
  if (t.armed_call != nullptr && strcmp(t.armed_call, call) == 0) {
    t.armed_call = nullptr;
    t.countdown = 1;
  }
  const int64_t left = t.countdown;
  if (left > 0) {
    t.countdown = left == 1 ? -1 : left - 1;
    if (left == 1) {
      t.fired = 1;
      t.fired_call = call;
      errno = t.error;
      return true;
    }
  }
  return false;
}

// True when this call is the armed one; errno is then set.
inline bool fault(const char* call) {
  return __builtin_expect(g_armed_threads.load(std::memory_order_relaxed) != 0, 0) && fault_slow(call);
}

// The failed open's answer (-1), its name saying when it only reads: a
// test tells a failed lookup, which may fall back, from a failed write.
int read_only_open(int flags, const char* name) {
  if ((flags & O_ACCMODE) == O_RDONLY && (flags & (O_CREAT | O_TRUNC)) == 0) t_armed.fired_call = name;
  return -1;
}

// open's mode argument, taken from the variable arguments only when the
// flags create a file (otherwise the caller passed none); 0 else.
mode_t mode_argument(int flags, va_list args) {
  const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return creates ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

void emu_sys_fault_arm(int64_t nth, int err) {
  t_armed.armed_call = nullptr;
  t_armed.error = err;
  t_armed.calls = 0;
  t_armed.fired = 0;
  t_armed.fired_call = nullptr;
  t_fired_on_folder = false;
  // A waiting action keeps the count going.
  set_countdown(nth > 0 ? nth : (t_armed.before_left != 0 || t_armed.record != nullptr ? -1 : 0));
}

void emu_sys_fault_arm_call(const char* call, int err) {
  emu_sys_fault_arm(call != nullptr ? -1 : 0, err);
  if (call == nullptr) return;
  t_armed.armed_call = call;
  set_countdown(-1);
}

void emu_sys_before_call(int64_t nth, void (*action)(void*), void* arg) {
  t_armed.before_left = nth > 0 ? nth : 0;
  t_armed.before_action = nth > 0 ? action : nullptr;
  t_armed.before_arg = arg;
  t_armed.calls = 0;
  if (t_armed.countdown <= 0)
    set_countdown(nth > 0 || t_armed.record != nullptr || t_armed.armed_call != nullptr ? -1 : 0);
}

void emu_sys_record(const char** log, int64_t capacity, int64_t* count) {
  Armed& t = t_armed;
  t.record = log;
  t.record_capacity = log != nullptr ? capacity : 0;
  t.record_count = count;
  if (count != nullptr) *count = 0;
  if (log != nullptr && t.countdown == 0) set_countdown(-1);
  if (log == nullptr && t.countdown == -1 && t.before_left == 0 && t.fired == 0 && t.armed_call == nullptr)
    set_countdown(0);
}

void emu_sys_refuse_nameless(int refuse) { t_refuse_nameless = refuse != 0; }

void emu_sys_refuse_exchange(int refuse) { t_refuse_exchange = refuse != 0; }

void emu_sys_refuse_links(int refuse) { t_refuse_links = refuse != 0; }
int emu_sys_test_plan(void) {
  return t_refuse_nameless || t_refuse_exchange || t_refuse_links || t_armed.counted ? 1 : 0;
}

int emu_sys_fault_fired_on_folder(void) { return t_armed.fired != 0 && t_fired_on_folder ? 1 : 0; }

int64_t emu_sys_fault_calls(void) { return t_armed.calls; }

int emu_sys_fault_fired(void) { return t_armed.fired; }

const char* emu_sys_fault_fired_call(void) { return t_armed.fired_call; }

int emu_sys_open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_argument(flags, args);
  va_end(args);
  if (fault(__func__)) return read_only_open(flags, "emu_sys_open for reading");
  if (nameless_refused(flags)) return errno = EOPNOTSUPP, -1;
  return open(path, flags, mode);
}

int emu_sys_openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_argument(flags, args);
  va_end(args);
  if (fault(__func__)) return read_only_open(flags, "emu_sys_openat for reading");
  if (nameless_refused(flags)) return errno = EOPNOTSUPP, -1;
  return openat(dirfd, path, flags, mode);
}

int emu_sys_openat2(int dirfd, const char* path, const struct open_how* how, size_t size) {
  if (fault(__func__)) return read_only_open(static_cast<int>(how->flags), "emu_sys_openat2 for reading");
  return static_cast<int>(syscall(SYS_openat2, dirfd, path, how, size));
}

ssize_t emu_sys_read(int fd, void* buffer, size_t count) { return fault(__func__) ? -1 : read(fd, buffer, count); }

ssize_t emu_sys_pread(int fd, void* buffer, size_t count, off_t offset) {
  return fault(__func__) ? -1 : pread(fd, buffer, count, offset);
}

ssize_t emu_sys_write(int fd, const void* buffer, size_t count) {
  return fault(__func__) ? -1 : write(fd, buffer, count);
}

ssize_t emu_sys_pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  return fault(__func__) ? -1 : pwrite(fd, buffer, count, offset);
}

ssize_t emu_sys_copy_file_range(int in, off_t* in_at, int out, off_t* out_at, size_t count, unsigned int flags) {
  return fault(__func__) ? -1 : copy_file_range(in, in_at, out, out_at, count, flags);
}

int emu_sys_fsync(int fd) {
  if (!fault(__func__)) return fsync(fd);
  const int err = errno;
  struct stat st;
  t_fired_on_folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  errno = err;
  return -1;
}

int emu_sys_fallocate(int fd, int mode, off_t offset, off_t length) {
  return fault(__func__) ? -1 : fallocate(fd, mode, offset, length);
}

int emu_sys_fdatasync(int fd) { return fault(__func__) ? -1 : fdatasync(fd); }

int emu_sys_close(int fd) {
  if (fault(__func__)) {
    const int err = errno;
    // A descriptor only read from loses nothing when its close fails.
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) t_armed.fired_call = "emu_sys_close of a read-only descriptor";
    close(fd);
    errno = err;
    return -1;
  }
  return close(fd);
}

int emu_sys_stat(const char* path, struct stat* st) { return fault(__func__) ? -1 : stat(path, st); }

int emu_sys_lstat(const char* path, struct stat* st) { return fault(__func__) ? -1 : lstat(path, st); }

int emu_sys_fstat(int fd, struct stat* st) { return fault(__func__) ? -1 : fstat(fd, st); }

int emu_sys_fstatat(int dirfd, const char* path, struct stat* st, int flags) {
  return fault(__func__) ? -1 : fstatat(dirfd, path, st, flags);
}

off_t emu_sys_lseek(int fd, off_t offset, int whence) { return fault(__func__) ? -1 : lseek(fd, offset, whence); }

int emu_sys_ftruncate(int fd, off_t length) { return fault(__func__) ? -1 : ftruncate(fd, length); }

int emu_sys_truncate(const char* path, off_t length) { return fault(__func__) ? -1 : truncate(path, length); }

int emu_sys_statfs(const char* path, struct statfs* fs) { return fault(__func__) ? -1 : statfs(path, fs); }

int emu_sys_fstatfs(int fd, struct statfs* fs) { return fault(__func__) ? -1 : fstatfs(fd, fs); }

int emu_sys_rename(const char* from, const char* to) { return fault(__func__) ? -1 : rename(from, to); }

int emu_sys_renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
  if (fault(__func__)) return -1;
  if (flags != 0 && t_refuse_exchange) return errno = EINVAL, -1;
  return renameat2(from_dir, from, to_dir, to, flags);
}

int emu_sys_link(const char* from, const char* to) {
  if (fault(__func__)) return -1;
  if (t_refuse_links) return errno = EPERM, -1;
  return link(from, to);
}

int emu_sys_linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  if (fault(__func__)) return -1;
  if (t_refuse_links) return errno = EPERM, -1;
  return linkat(from_dir, from, to_dir, to, flags);
}

int emu_sys_symlink(const char* target, const char* path) { return fault(__func__) ? -1 : symlink(target, path); }

ssize_t emu_sys_readlinkat(int dirfd, const char* path, char* buffer, size_t size) {
  return fault(__func__) ? -1 : readlinkat(dirfd, path, buffer, size);
}

int emu_sys_unlink(const char* path) { return fault(__func__) ? -1 : unlink(path); }

int emu_sys_unlinkat(int dirfd, const char* path, int flags) {
  return fault(__func__) ? -1 : unlinkat(dirfd, path, flags);
}

int emu_sys_mkdir(const char* path, mode_t mode) { return fault(__func__) ? -1 : mkdir(path, mode); }

int emu_sys_mkdirat(int dirfd, const char* path, mode_t mode) {
  return fault(__func__) ? -1 : mkdirat(dirfd, path, mode);
}

int emu_sys_rmdir(const char* path) { return fault(__func__) ? -1 : rmdir(path); }

int emu_sys_fchmod(int fd, mode_t mode) { return fault(__func__) ? -1 : fchmod(fd, mode); }

int emu_sys_chmod(const char* path, mode_t mode) { return fault(__func__) ? -1 : chmod(path, mode); }

int emu_sys_fchmodat(int dirfd, const char* path, mode_t mode, int flags) {
  return fault(__func__) ? -1 : fchmodat(dirfd, path, mode, flags);
}

int emu_sys_fchown(int fd, uid_t owner, gid_t group) { return fault(__func__) ? -1 : fchown(fd, owner, group); }

int emu_sys_lchown(const char* path, uid_t owner, gid_t group) {
  return fault(__func__) ? -1 : lchown(path, owner, group);
}

int emu_sys_fchownat(int dirfd, const char* path, uid_t owner, gid_t group, int flags) {
  return fault(__func__) ? -1 : fchownat(dirfd, path, owner, group, flags);
}

int emu_sys_utimensat(int dirfd, const char* path, const struct timespec times[2], int flags) {
  return fault(__func__) ? -1 : utimensat(dirfd, path, times, flags);
}

int emu_sys_futimens(int fd, const struct timespec times[2]) { return fault(__func__) ? -1 : futimens(fd, times); }

int emu_sys_setxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
  return fault(__func__) ? -1 : setxattr(path, name, value, size, flags);
}

int emu_sys_lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
  return fault(__func__) ? -1 : lsetxattr(path, name, value, size, flags);
}

int emu_sys_fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  return fault(__func__) ? -1 : fsetxattr(fd, name, value, size, flags);
}

int emu_sys_removexattr(const char* path, const char* name) { return fault(__func__) ? -1 : removexattr(path, name); }

int emu_sys_lremovexattr(const char* path, const char* name) { return fault(__func__) ? -1 : lremovexattr(path, name); }

DIR* emu_sys_opendir(const char* path) { return fault(__func__) ? nullptr : opendir(path); }

DIR* emu_sys_fdopendir(int fd) { return fault(__func__) ? nullptr : fdopendir(fd); }

struct dirent* emu_sys_readdir(DIR* dir) {
  return fault(__func__) ? nullptr : readdir(dir);
}

}  // extern "C"
