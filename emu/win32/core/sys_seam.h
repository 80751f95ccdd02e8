/* The one door through which the stand-ins make the system calls of file
   work, so that a test can make any one of them fail: arm the nth call of
   this thread with an errno, run an operation, and check that what it left
   on disk is whole. Each emu_sys_* has the signature and errno behaviour of
   the Linux call of the same name. Arming is per thread: each thread counts,
   fails and acts before its own calls only. With no thread armed, a call
   costs one load of a global and a branch. */
#ifndef EMU_WIN32_SYS_SEAM_H
#define EMU_WIN32_SYS_SEAM_H

#include <dirent.h>
#include <stdint.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

struct open_how;

int emu_sys_open(const char* path, int flags, ...);
int emu_sys_openat(int dirfd, const char* path, int flags, ...);
int emu_sys_openat2(int dirfd, const char* path, const struct open_how* how, size_t size);
ssize_t emu_sys_read(int fd, void* buffer, size_t count);
ssize_t emu_sys_pread(int fd, void* buffer, size_t count, off_t offset);
ssize_t emu_sys_write(int fd, const void* buffer, size_t count);
ssize_t emu_sys_pwrite(int fd, const void* buffer, size_t count, off_t offset);
ssize_t emu_sys_copy_file_range(int in, off_t* in_at, int out, off_t* out_at, size_t count, unsigned int flags);
int emu_sys_fsync(int fd);
int emu_sys_fallocate(int fd, int mode, off_t offset, off_t length);
int emu_sys_fdatasync(int fd);
/* Armed, the descriptor is still released, as Linux does when close fails. */
int emu_sys_close(int fd);
/* Status look-ups; the stand-ins of emu/win32 read status directly, the
   framework and the host through these. */
int emu_sys_stat(const char* path, struct stat* st);
int emu_sys_lstat(const char* path, struct stat* st);
int emu_sys_fstat(int fd, struct stat* st);
int emu_sys_fstatat(int dirfd, const char* path, struct stat* st, int flags);
off_t emu_sys_lseek(int fd, off_t offset, int whence);
int emu_sys_ftruncate(int fd, off_t length);
int emu_sys_truncate(const char* path, off_t length);
int emu_sys_statfs(const char* path, struct statfs* fs);
int emu_sys_fstatfs(int fd, struct statfs* fs);

int emu_sys_rename(const char* from, const char* to);
int emu_sys_renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags);
int emu_sys_link(const char* from, const char* to);
int emu_sys_linkat(int from_dir, const char* from, int to_dir, const char* to, int flags);
int emu_sys_symlink(const char* target, const char* path);
ssize_t emu_sys_readlinkat(int dirfd, const char* path, char* buffer, size_t size);
int emu_sys_unlink(const char* path);
int emu_sys_unlinkat(int dirfd, const char* path, int flags);
int emu_sys_mkdir(const char* path, mode_t mode);
int emu_sys_mkdirat(int dirfd, const char* path, mode_t mode);
int emu_sys_rmdir(const char* path);

int emu_sys_fchmod(int fd, mode_t mode);
int emu_sys_chmod(const char* path, mode_t mode);
int emu_sys_fchmodat(int dirfd, const char* path, mode_t mode, int flags);
int emu_sys_fchown(int fd, uid_t owner, gid_t group);
int emu_sys_lchown(const char* path, uid_t owner, gid_t group);
int emu_sys_fchownat(int dirfd, const char* path, uid_t owner, gid_t group, int flags);
int emu_sys_utimensat(int dirfd, const char* path, const struct timespec times[2], int flags);
int emu_sys_futimens(int fd, const struct timespec times[2]);

int emu_sys_setxattr(const char* path, const char* name, const void* value, size_t size, int flags);
int emu_sys_lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags);
int emu_sys_fsetxattr(int fd, const char* name, const void* value, size_t size, int flags);
int emu_sys_removexattr(const char* path, const char* name);
int emu_sys_lremovexattr(const char* path, const char* name);

DIR* emu_sys_opendir(const char* path);
DIR* emu_sys_fdopendir(int fd);
/* Armed, answers null with errno set (a folder read that broke off). */
struct dirent* emu_sys_readdir(DIR* dir);

/* Counting from this call, the nth seam call of the calling thread fails
   with errno err and does nothing else; nth <= 0 disarms. Resets the count
   of calls and the fired mark. Other threads' calls are neither counted
   nor failed; each thread may be armed at once. */
void emu_sys_fault_arm(int64_t nth, int err);
/* Counting from this call, the first seam call of the calling thread
   named call ("emu_sys_linkat") fails with errno err, whatever calls come
   before it; a null call disarms. Resets as emu_sys_fault_arm does. */
void emu_sys_fault_arm_call(const char* call, int err);
/* Seam calls made by the calling thread since it last armed. */
int64_t emu_sys_fault_calls(void);
/* Counting from this call, the nth seam call of the calling thread first
   runs action(arg), once, and then goes on as usual: a test puts something
   in place of a file between two calls of an operation. nth <= 0 disarms.
   Counts the calls that emu_sys_fault_arm counts, of the calling thread. */
void emu_sys_before_call(int64_t nth, void (*action)(void*), void* arg);
/* From this call, the calling thread's opens of a nameless file
   (O_TMPFILE) fail with EOPNOTSUPP, as on a file system that cannot make
   one, until it calls again with 0: a test reaches the named temporaries
   such a file system needs. */
void emu_sys_refuse_nameless(int refuse);
/* From this call, the calling thread's renames with flags (an exchange,
   a rename that replaces nothing) fail with EINVAL, as on a file system
   that has only the plain rename, until it calls again with 0. */
void emu_sys_refuse_exchange(int refuse);
/* From this call, the calling thread's hard links fail with EPERM, as on a
   file system without them, until it calls again with 0. */
void emu_sys_refuse_links(int refuse);
/* 1 while a test has a plan for the calling thread's calls (armed,
   counting, or refusing nameless files, rename flags or links): what a call
   then meets may be the test's, not the file system's. */
int emu_sys_test_plan(void);
/* 1 when the armed failure was a sync of a folder (the commit point of a
   replace), 0 else. */
int emu_sys_fault_fired_on_folder(void);
/* 1 once the armed failure has happened (the seam is then disarmed, and
   goes on counting). */
int emu_sys_fault_fired(void);
/* The name of the call that failed ("emu_sys_write"; an open and a close
   say when they only read), null before it has. */
const char* emu_sys_fault_fired_call(void);
/* Counting from this call, the names of the seam calls of the calling
   thread ("emu_sys_fsync") go to log[0 .. capacity), *count telling how
   many were made; a null log stops the record. A test shows the order of
   an operation's calls with it. */
void emu_sys_record(const char** log, int64_t capacity, int64_t* count);

#ifdef __cplusplus
}
#endif

#endif
