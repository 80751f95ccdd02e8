// A replace written in place, as a database's rollback journal keeps a
// page. Before the first new byte, the target's old bytes go to a journal
// and reach the disk; the new size is reserved. A failure (a full disk
// included) writes the old bytes back; a writer that stops half-way
// (killed, or the machine down) leaves the journal, which the next replace
// of the target finds and writes back before it begins. Readers of the
// target, under any of its names, see a mix of old and new bytes until
// the write ends: only its end is whole.
//
// The journal goes beside the target, in the held folder, as
// ".<name>.emu_journal" (".emu_journal_" and 16 hex digits of a hash of
// the name where that is too long), where nobody else may rename or
// remove the caller's entries (emu_replace_folder_private): elsewhere a
// member of the folder's group could rename a file of the caller's onto
// that name, or take the live journal away. Where it cannot (a shared
// folder, one that takes no new file, or something else is at that name),
// it goes to the caller's
// own journal folder (emu_private_state_folder, owner-only, kept across a
// crash) as "<device>-<inode>.emu_journal" of the target, 16 hex digits
// each. Only the caller's own file, regular, of one name and with no bits
// for anyone else is a journal: anything else at those names (another
// user's, a link, a folder, a second name of another file) is never read,
// written back, followed or removed, and stops nothing. It is made 0600,
// but a volume whose mount fixes the modes it shows (owner-only NTFS, say:
// 0700) shows another owner-only mode, and its journals are as much ours.
//
// A journal is filled under a name of its own (".emu_jnew" in place of
// ".emu_journal"), exclusively, locked, synced, and only then renamed to
// its name without replacing anything, then its folder synced: a journal
// at its name is whole or its live writer holds it. A dead writer's
// half-made one is removed by the next replace. The header, 64 bytes,
// little-endian, then the old bytes:
//    0  "emu journal\n"
//   12  version (2), 4 bytes
//   16  the target's device, 8 bytes
//   24  the target's inode, 8 bytes
//   32  the old length, 8 bytes
//   40  state, 4 bytes: 0 being written (the target untouched), 1 kept
//       (the target may be torn: the old bytes go back), 2 done (the
//       target is whole: nothing goes back)
//   44  flags, 4 bytes: 1 the target was on the journal's device, 2 its
//       birth time follows, 4 its inode generation follows
//   48  the birth time's seconds, or the generation, 8 bytes
//   56  the birth time's nanoseconds, 4 bytes; 60 zero, 4 bytes
// Device and inode alone may name a new file made after the target went;
// its birth time (or generation) tells it apart, and a journal is written
// back only onto a file that has the same. The state says kept only once
// the old bytes are on the disk, and done only once the new ones are.
// Its writer holds a lock on it to the end, besides the target's writers'
// lock (file_replace_lock.cpp): a journal at the target's name that
// another live replace holds is another file's, and is passed by.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "emu/win32/core/random.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/core/wait_scale.h"
#include "emu/win32/env/runtime_folder.h"
#include "emu/win32/files/file_replace_internal.h"
#include "emu/win32/files/held_files_internal.h"

namespace {

constexpr char kMagic[12] = {'e', 'm', 'u', ' ', 'j', 'o', 'u', 'r', 'n', 'a', 'l', '\n'};
constexpr uint32_t kVersion = 2;
constexpr off_t kHeader = 64;
constexpr off_t kStateAt = 40;
constexpr uint32_t kWriting = 0, kKept = 1, kDone = 2;
constexpr uint32_t kSameDevice = 1, kBirth = 2, kGeneration = 4;
constexpr char kJournal[] = ".emu_journal", kNew[] = ".emu_jnew";
constexpr char kOwnFolder[] = "journals";
// A live writer is waited for up to 200 steps of 10 ms.
constexpr int kWaitSteps = 200;
constexpr useconds_t kWaitStep = 10000;

// What tells the target from a file made later at its device and inode:
// its birth time, else its inode's generation, else nothing (kind 0).
struct Identity {
  uint64_t dev, ino;
  uint32_t kind;
  uint64_t birth_or_generation;
  uint32_t nanoseconds;
};

struct Header {
  Identity target;
  uint64_t old_size;
  uint32_t state, flags;
};

void put(unsigned char* at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t get(const unsigned char* at, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

void encode(const Header& h, unsigned char* out) {
  memset(out, 0, kHeader);
  memcpy(out, kMagic, sizeof kMagic);
  put(out + 12, kVersion, 4);
  put(out + 16, h.target.dev, 8);
  put(out + 24, h.target.ino, 8);
  put(out + 32, h.old_size, 8);
  put(out + kStateAt, h.state, 4);
  put(out + 44, h.flags | h.target.kind, 4);
  put(out + 48, h.target.birth_or_generation, 8);
  put(out + 56, h.target.nanoseconds, 4);
}

// False for what is not a journal of this version.
bool decode(const unsigned char* in, Header* h) {
  if (memcmp(in, kMagic, sizeof kMagic) != 0 || get(in + 12, 4) != kVersion) return false;
  const uint32_t flags = static_cast<uint32_t>(get(in + 44, 4));
  h->target = {get(in + 16, 8), get(in + 24, 8), flags & (kBirth | kGeneration), get(in + 48, 8),
               static_cast<uint32_t>(get(in + 56, 4))};
  h->old_size = get(in + 32, 8);
  h->state = static_cast<uint32_t>(get(in + kStateAt, 4));
  h->flags = flags & kSameDevice;
  return h->state <= kDone && h->target.kind != (kBirth | kGeneration) &&
         h->old_size <= static_cast<uint64_t>(INT64_MAX - kHeader);
}

// Whether the first bytes of a file shorter than a header are the start
// of one: its writer stopped before it wrote the rest.
bool starts_a_header(const unsigned char* in, size_t size) {
  unsigned char whole[kHeader] = {};
  memcpy(whole, kMagic, sizeof kMagic);
  put(whole + 12, kVersion, 4);
  return memcmp(in, whole, size < 16 ? size : 16) == 0;
}

// The identity of the file open as fd, whose status is st.
Identity identify(int fd, const struct stat& st) {
  Identity id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), 0, 0, 0};
  struct statx sx;
  int generation = 0;
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0) {
    id.kind = kBirth;
    id.birth_or_generation = static_cast<uint64_t>(sx.stx_btime.tv_sec);
    id.nanoseconds = sx.stx_btime.tv_nsec;
  } else if (ioctl(fd, FS_IOC_GETVERSION, &generation) == 0) {
    id.kind = kGeneration;
    id.birth_or_generation = static_cast<uint32_t>(generation);
  }
  return id;
}

// Whether what tells the file apart agrees. A file system that keeps
// neither birth time nor generation leaves device and inode alone.
bool same_birth(const Identity& a, const Identity& b) {
  return a.kind == b.kind && a.birth_or_generation == b.birth_or_generation && a.nanoseconds == b.nanoseconds;
}

// The journal's name, found again from the target's, with its suffix
// (kJournal, or kNew while it is filled).
void name_journal(const char* name, const char* suffix, char* out) { emu_side_name(name, suffix, out); }

// The journal's name in the caller's own folder, from the target's
// device and inode.
void name_own_journal(const struct stat& target, const char* suffix, char* out) {
  snprintf(out, NAME_MAX + 1, "%016llx-%016llx%s", static_cast<unsigned long long>(target.st_dev),
           static_cast<unsigned long long>(target.st_ino), suffix);
}

bool same_file(const struct stat& st, dev_t dev, ino_t ino) { return st.st_dev == dev && st.st_ino == ino; }

// Whether name in dir holds the file of the identity.
bool holds(int dir, const char* name, dev_t dev, ino_t ino) {
  struct stat at;
  return fstatat(dir, name, &at, AT_SYMLINK_NOFOLLOW) == 0 && same_file(at, dev, ino);
}

// Whether a status is that of a file the caller may have made as a
// journal, with links names: a regular file of the caller's that gives
// nobody else any access and carries no set-id or sticky bit.
bool journal_like(const struct stat& st, nlink_t links) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == links &&
         (st.st_mode & (S_ISUID | S_ISGID | S_ISVTX | S_IRWXG | S_IRWXO)) == 0;
}

// Whether a status is that of a journal the caller made: of one name.
// Another user may plant a second name of a file they can write, or a
// file they gave away with access of their own; neither passes.
bool journal_status(const struct stat& st) { return journal_like(st, 1); }

// Name in dir opened with flags, never through a link, and only when it is
// the file of the identity: -1 with errno (EBUSY: another file, or a link,
// is at the name).
int open_same(int dir, const char* name, int flags, dev_t dev, ino_t ino) {
  const int fd = emu_sys_openat(dir, name, flags | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) errno = EBUSY;
    return -1;
  }
  struct stat st;
  const int err = emu_sys_fstat(fd, &st) != 0 ? errno : same_file(st, dev, ino) ? 0 : EBUSY;
  if (err == 0) return fd;
  emu_sys_close(fd);
  errno = err;
  return -1;
}

// Whether an error of open_same says the name no longer holds the file.
bool gone(int err) { return err == ENOENT || err == EBUSY; }

// The journals whose lock a live replace holds, by the thread that took it.
HeldFiles& held_journals() {
  // Never destroyed: a thread may still end a replace while the process
  // exits.
  static HeldFiles* const held = new HeldFiles;
  return *held;
}

// Takes the lock of the journal open as fd (status st), waiting a while
// for a live writer to end unless wait is false: whether it was taken. A
// writer on this very thread is not waited for.
bool take_lock(int fd, const struct stat& st, bool wait) {
  const int steps = wait ? static_cast<int>(emu_wait_scaled(kWaitSteps * kWaitStep / 1000) / (kWaitStep / 1000)) : 0;
  for (int step = 0;; ++step) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    // A file system without locks: nobody else's lock can be seen.
    if (errno != EWOULDBLOCK) return true;
    if (held_journals().HeldHere(st.st_dev, st.st_ino) || step >= steps) return false;
    usleep(kWaitStep);
  }
}

// Writes size bytes at offset at: 0, or an errno value.
int write_all(int fd, const unsigned char* bytes, size_t size, off_t at) {
  for (size_t put_bytes = 0; put_bytes < size;) {
    const ssize_t w = emu_sys_pwrite(fd, bytes + put_bytes, size - put_bytes, at + static_cast<off_t>(put_bytes));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return w < 0 ? errno : EIO;
    put_bytes += static_cast<size_t>(w);
  }
  return 0;
}

// Copies size bytes of in from in_at to out at out_at, holes kept. 0, or
// an errno value (EIO for an end met early).
int copy_all(int in, off_t in_at, int out, off_t out_at, int64_t size) {
  return emu_replace_copy_bytes(in, in_at, out, out_at, size);
}

// Writes state into the journal at name in dir and syncs it: 0, or an
// errno value (gone() when the name no longer holds it).
int set_state(int dir, const char* name, dev_t dev, ino_t ino, uint32_t state) {
  const int fd = open_same(dir, name, O_WRONLY | O_NONBLOCK, dev, ino);
  if (fd < 0) return errno;
  unsigned char bytes[4];
  put(bytes, state, 4);
  int err = write_all(fd, bytes, sizeof bytes, kStateAt);
  if (err == 0 && emu_sys_fdatasync(fd) != 0) err = errno;
  if (emu_sys_close(fd) != 0 && err == 0) err = errno;
  return err;
}

// Removes name from dir while it holds the file of the identity, asking a
// second time before a disk that refuses keeps it. Whether it went.
bool remove_named(int dir, const char* name, dev_t dev, ino_t ino) {
  for (int i = 0; i < 2; ++i)
    if (!holds(dir, name, dev, ino) || emu_sys_unlinkat(dir, name, 0) == 0) return true;
  return false;
}

// The folder r's journal is in.
int journal_folder(const emu_replace* r) { return r->journal_own ? r->journal_dir : r->dir; }

// Closes r's journal (its lock goes with it) and its own folder.
void close_journal(emu_replace* r) {
  if (r->journal >= 0) {
    held_journals().Forget(&r->journal_held);
    emu_sys_close(r->journal);
  }
  r->journal = -1;
  if (r->journal_own) emu_sys_close(r->journal_dir);
  r->journal_own = 0;
}

// Removes r's journal: its name while that holds it, then its descriptor.
void drop_journal(emu_replace* r) {
  if (r->journal_name[0] != '\0' && remove_named(journal_folder(r), r->journal_name, r->journal_dev, r->journal_ino))
    r->journal_name[0] = '\0';
  close_journal(r);
}

// One line naming where the old bytes of the target stay.
void tell_kept(const emu_replace* r, const char* journal, bool own) {
  char folder[PATH_MAX] = "";
  const bool in_own = own && emu_private_state_folder(kOwnFolder, 0, folder, sizeof folder) == 0;
  if (journal[0] != '\0')
    fprintf(stderr, "replace: the old bytes of %s are kept in %s%s%s\n", r->name, folder, in_own ? "/" : "", journal);
  else
    fprintf(stderr, "replace: the old bytes of %s could not be written back\n", r->name);
}

// A journal in the temporary folder (TMPDIR, else /tmp), for a caller who
// has no folder of their own: nameless where it allows, else under an
// exclusive name there removed at once. It serves a failure of this
// process but not a crash. -1 with errno.
int open_nameless_journal() {
  const char* folder = getenv("TMPDIR");
  if (folder == nullptr || folder[0] == '\0') folder = "/tmp";
  const int fd = emu_sys_open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  for (int i = 0; i < 16; ++i) {
    char name[PATH_MAX];
    char letters[13];
    const int err = emu_random_letters(letters, 12);
    letters[12] = '\0';
    if (err != 0) {
      errno = err;
      return -1;
    }
    if (snprintf(name, sizeof name, "%s/.emu_journal_%s", folder, letters) >= static_cast<int>(sizeof name)) {
      errno = ENAMETOOLONG;
      return -1;
    }
    const int named = emu_sys_open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (named >= 0) emu_sys_unlink(name);
    if (named >= 0 || errno != EEXIST) return named;
  }
  errno = EEXIST;
  return -1;
}

// The caller's own journal folder, held for reading. -1 with *err 0 when
// there is none (not made yet, or what is at its name is not the
// caller's alone), or an errno value. With make, it is made where
// missing.
int open_own_folder(bool make, int* err) {
  *err = 0;
  char path[PATH_MAX];
  if (emu_private_state_folder(kOwnFolder, make ? 1 : 0, path, sizeof path) != 0) {
    if (make) *err = errno;
    return -1;
  }
  const int fd = emu_sys_open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ELOOP && errno != ENOTDIR) *err = errno;
    return -1;
  }
  struct stat st;
  if (emu_sys_fstat(fd, &st) != 0)
    *err = errno;
  else if (st.st_uid == geteuid() && (st.st_mode & 077) == 0)
    return fd;
  emu_sys_close(fd);
  return -1;
}

// Fills a journal of r's target (id) under temp in folder and puts it at
// name: made exclusively and locked at once, the header and the old bytes
// synced before the state says kept, that synced too, then renamed to its
// name without replacing anything, and the folder synced where it can be
// (readable). r->journal then holds it read-only with the lock. 0, or an
// errno value with nothing left; *taken tells that the folder took no new
// file, or something is at temp or at name (the journal may go elsewhere).
int place_journal(emu_replace* r, int folder, bool readable, const char* temp, const char* name, const Identity& id,
                  bool* taken) {
  *taken = false;
  const int fd = emu_sys_openat(folder, temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *taken = errno == EACCES || errno == EEXIST;
    return errno;
  }
  // The lock comes before anyone could take the half-made file for a
  // dead writer's; a replace that took it first removes it, and this one
  // gives way.
  bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
  // The identity of a file just made, read outside the seam: a failure
  // there would leave the file with nothing to remove it by.
  struct stat made = {};
  int err = fstat(fd, &made) == 0 ? 0 : errno;
  if (err == 0 && (!locked || !holds(folder, temp, made.st_dev, made.st_ino))) err = EEXIST;
  if (err == 0) held_journals().Note(&r->journal_held, made.st_dev, made.st_ino);
  // Another writer of the target (one that went on past this one's
  // journal, or any program) may change its size meanwhile: the old
  // bytes are those at the copy, as many as are there then.
  for (int tries = 0; err == 0; ++tries) {
    unsigned char header[kHeader];
    encode({id, static_cast<uint64_t>(r->old_size), kWriting, id.dev == made.st_dev ? kSameDevice : 0}, header);
    err = write_all(fd, header, sizeof header, 0);
    if (err == 0) err = copy_all(r->fd, 0, fd, kHeader, r->old_size);
    struct stat now;
    if (err != EIO || tries == 3 || emu_sys_fstat(r->fd, &now) != 0 || now.st_size == r->old_size) break;
    r->old_size = now.st_size;
    err = emu_sys_ftruncate(fd, 0) == 0 ? 0 : errno;
  }
  if (err == 0 && emu_sys_fsync(fd) != 0) err = errno;
  if (err == 0) {
    unsigned char state[4];
    put(state, kKept, 4);
    err = write_all(fd, state, sizeof state, kStateAt);
  }
  if (err == 0 && emu_sys_fsync(fd) != 0) err = errno;
  // The written descriptor is closed, checked, and the lock goes over to
  // one that only reads, with no call between its release and its taking
  // again; one that took it in between removes the file, and this one
  // gives way.
  int reader = -1;
  if (err == 0 && (reader = open_same(folder, temp, O_RDONLY, made.st_dev, made.st_ino)) < 0) err = errno;
  if (err == 0) {
    flock(fd, LOCK_UN);
    locked = flock(reader, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    if (!locked) err = EEXIST;
  }
  const int written = fd;
  if (emu_sys_close(written) != 0 && err == 0) err = errno;
  if (err == 0 && !holds(folder, temp, made.st_dev, made.st_ino)) err = EEXIST;
  if (err == 0 && emu_sys_renameat2(folder, temp, folder, name, RENAME_NOREPLACE) != 0) {
    err = errno;
    // A file system that cannot rename without replacing links the
    // journal in, which never replaces either, and then drops the
    // temporary name: a crash in between leaves both, which the next
    // replace tells apart (remove_half_made).
    if ((err == EINVAL || err == ENOSYS) && emu_sys_linkat(folder, temp, folder, name, 0) == 0) {
      err = remove_named(folder, temp, made.st_dev, made.st_ino) ? 0 : EIO;
      if (err != 0) remove_named(folder, name, made.st_dev, made.st_ino);
    } else if (err == EINVAL || err == ENOSYS) {
      err = errno;
    }
    *taken = err == EEXIST || err == EINVAL || err == ENOSYS;
  }
  if (err == EEXIST) *taken = true;
  if (err != 0) {
    if (locked && made.st_ino != 0) remove_named(folder, temp, made.st_dev, made.st_ino);
    held_journals().Forget(&r->journal_held);
    if (reader >= 0) emu_sys_close(reader);
    return err;
  }
  r->journal = reader;
  r->journal_dev = made.st_dev;
  r->journal_ino = made.st_ino;
  r->journal_state = kKept;
  snprintf(r->journal_name, sizeof r->journal_name, "%s", name);
  // The journal's name must be found after a crash; a folder held only as
  // a place cannot be synced, and then may lose it.
  if (readable && emu_sys_fsync(folder) != 0) return errno;
  return 0;
}

// Makes r's journal (st: the target's status) beside the target, else in
// the caller's own folder: where the target's folder takes no new file, or
// something is at the journal's names there (another user's entry, or a
// live writer's journal). A caller with no folder of their own gets a
// nameless one. 0, or an errno value (what was made is for drop_journal).
int make_journal(emu_replace* r, const struct stat& st) {
  const Identity id = identify(r->fd, st);
  char temp[NAME_MAX + 1], name[NAME_MAX + 1];
  name_journal(r->name, kNew, temp);
  name_journal(r->name, kJournal, name);
  // Beside the target only where nobody else may rename or remove the
  // caller's entries; elsewhere in the caller's own folder.
  bool taken = true;
  int err = 0;
  const int beside = emu_replace_folder_private(r);
  if (beside < 0) return errno;
  if (beside) {
    err = place_journal(r, r->dir, r->dir_readable != 0, temp, name, id, &taken);
    if (err == 0 || !taken) return err;
  }
  const int own = open_own_folder(true, &err);
  // A folder of the caller's that cannot be read is no reason to pass it
  // by for a journal that a crash would lose.
  if (own < 0 && err != 0) return err;
  if (own < 0) {
    if ((r->journal = open_nameless_journal()) < 0) return errno;
    return copy_all(r->fd, 0, r->journal, kHeader, r->old_size);
  }
  r->journal_own = 1;
  r->journal_dir = own;
  name_own_journal(st, kNew, temp);
  name_own_journal(st, kJournal, name);
  err = place_journal(r, own, true, temp, name, id, &taken);
  // A dead writer's was written back before: this one is a live writer's.
  return err == EEXIST ? EBUSY : err;
}

// Whether the journal (its header h, its status j) names the target
// (st): by inode, and by device unless the device's number changed (a
// restart may renumber them) with both still on one device.
bool names_target(const Header& h, const struct stat& j, const struct stat& st) {
  if (h.target.ino != static_cast<uint64_t>(st.st_ino)) return false;
  return h.target.dev == static_cast<uint64_t>(st.st_dev) || ((h.flags & kSameDevice) != 0 && j.st_dev == st.st_dev);
}

// Writes the old bytes of the journal (h, j) back into r's target, opened
// by its name (no link followed, its identity checked), syncs them, and
// takes the target's status anew. 0, ESTALE for a journal made for
// another file (one born at another time at the same inode included), or
// an errno value.
int write_back(emu_replace* r, int journal, const Header& h, const struct stat& j) {
  if (!names_target(h, j, r->target)) return ESTALE;
  const int fd = open_same(r->dir, r->name, O_WRONLY | O_NONBLOCK, r->target.st_dev, r->target.st_ino);
  if (fd < 0) return errno;
  const int64_t size = static_cast<int64_t>(h.old_size);
  int err = same_birth(h.target, identify(fd, r->target)) ? 0 : ESTALE;
  if (err == 0 && j.st_size < kHeader + size) err = EIO;
  if (err == 0) err = copy_all(journal, kHeader, fd, 0, size);
  if (err == 0 && (emu_sys_ftruncate(fd, static_cast<off_t>(size)) != 0 || emu_sys_fsync(fd) != 0)) err = errno;
  struct stat st;
  if (err == 0 && emu_sys_fstat(fd, &st) == 0) r->target = st;
  if (emu_sys_close(fd) != 0 && err == 0) err = errno;
  return err;
}

// What is at name in folder, when it is a journal of the caller's: open
// read-only with its status in *j. Else -1 with *err 0 (nothing there
// that is one, or no longer), or an errno value when it cannot be looked
// at. Nothing else is opened.
int open_journal(int folder, const char* name, struct stat* j, int* err) {
  *err = 0;
  struct stat at;
  if (fstatat(folder, name, &at, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) *err = errno;
    return -1;
  }
  if (!journal_status(at)) return -1;
  const int fd = open_same(folder, name, O_RDONLY | O_NONBLOCK, at.st_dev, at.st_ino);
  if (fd < 0) {
    if (errno != ENOENT && errno != EBUSY) *err = errno;
    return -1;
  }
  if (emu_sys_fstat(fd, j) != 0) *err = errno;
  if (*err == 0 && journal_status(*j)) return fd;
  emu_sys_close(fd);
  return -1;
}

// A half-made journal at temp in folder, left by a writer that stopped
// before it was in place (the target untouched): removed.
void remove_half_made(int folder, const char* temp, const char* name, bool wait) {
  struct stat j, at;
  // A journal linked in where a rename could not replace nothing, its
  // writer stopped before it dropped the temporary name: the journal is
  // the one at name, and only the temporary name goes.
  if (fstatat(folder, temp, &j, AT_SYMLINK_NOFOLLOW) == 0 && journal_like(j, 2) &&
      fstatat(folder, name, &at, AT_SYMLINK_NOFOLLOW) == 0 && at.st_dev == j.st_dev && at.st_ino == j.st_ino) {
    remove_named(folder, temp, j.st_dev, j.st_ino);
    return;
  }
  int err;
  const int fd = open_journal(folder, temp, &j, &err);
  if (fd < 0) return;
  if (take_lock(fd, j, wait)) remove_named(folder, temp, j.st_dev, j.st_ino);
  emu_sys_close(fd);
}

// Recovery from the journal at name in folder (own: the caller's own
// folder), when one of the caller's is there.
int recover_from(emu_replace* r, int folder, const char* name, bool own) {
  struct stat j;
  int looked;
  const int fd = open_journal(folder, name, &j, &looked);
  if (fd < 0) return looked;
  // A writer at work holds the lock; once it is taken, the journal may be
  // gone from its name (its writer ended). Under the target's writers'
  // lock, a live one is another file's (the name now holds another), and
  // is not waited for.
  if (!take_lock(fd, j, r->lock_fd < 0) || !holds(folder, name, j.st_dev, j.st_ino)) {
    emu_sys_close(fd);
    return 0;
  }
  unsigned char header[kHeader];
  const ssize_t got = emu_sys_pread(fd, header, sizeof header, 0);
  Header h = {};
  int err = got < 0 ? errno : 0;
  bool drop = false;
  if (err == 0 && got < kHeader) {
    // Its writer stopped before it wrote a whole header (a journal is
    // renamed in place whole, but one of an earlier make may be torn).
    drop = starts_a_header(header, static_cast<size_t>(got));
  } else if (err == 0 && decode(header, &h)) {
    // Being written, done, or another file's (the target was replaced
    // since, or its inode is another file's now): nothing to write back.
    if (h.state == kKept) err = write_back(r, fd, h, j);
    if (err == ESTALE) err = 0;
    drop = err == 0;
    // Done before it goes: the journal found again after a crash (its
    // removal not yet on the disk) writes nothing over later changes.
    if (drop && h.state == kKept) set_state(folder, name, j.st_dev, j.st_ino, kDone);
  }
  // A file of another version or kind is left as it is.
  if (err != 0) tell_kept(r, name, own);
  if (drop) remove_named(folder, name, j.st_dev, j.st_ino);
  emu_sys_close(fd);
  return err;
}

}  // namespace

extern "C" int emu_replace_journal_begin(emu_replace* r, int64_t expected_size) {
  r->fd = emu_sys_openat(r->dir, r->name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (r->fd < 0) return errno == ELOOP ? EBUSY : errno;
  struct stat st;
  if (emu_sys_fstat(r->fd, &st) != 0) return errno;
  // Only the target as it was found is written: another file renamed or
  // linked in at its name since (another user's link to one of ours) is
  // left as it is.
  if (!same_file(st, r->target.st_dev, r->target.st_ino)) return EBUSY;
  r->old_size = st.st_size;
  int err = make_journal(r, st);
  // The space of the new bytes is reserved before any is written, without
  // changing the size, so a full disk is met here with nothing changed.
  if (err == 0 && expected_size > r->old_size &&
      emu_sys_fallocate(r->fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(expected_size)) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    err = errno;
  if (err != 0) {
    drop_journal(r);
    return err;
  }
  r->in_place = 1;
  return 0;
}

extern "C" int emu_replace_journal_commit(emu_replace* r) {
  const off_t end = emu_sys_lseek(r->fd, 0, SEEK_CUR);
  if (end < 0) return errno;
  if (emu_sys_ftruncate(r->fd, end) != 0 || emu_sys_fsync(r->fd) != 0) return errno;
  // The written descriptor is closed here, checked, so that a close that
  // reports lost bytes fails the replace; a roll-back opens the target
  // again by its name.
  const int written = r->fd;
  r->fd = -1;
  r->fd_closed = 1;
  if (emu_sys_close(written) != 0) return errno;
  // The commit point: the journal marked done, synced. A journal that is
  // no longer at its name can roll nothing back.
  if (r->journal_name[0] != '\0') {
    r->journal_state = kDone;
    const int err = set_state(journal_folder(r), r->journal_name, r->journal_dev, r->journal_ino, kDone);
    if (gone(err)) r->journal_name[0] = '\0';
    if (err != 0 && !gone(err)) return err;
  }
  // Past it, a journal that stays is no failure: done, it is removed by
  // the next replace.
  drop_journal(r);
  return 0;
}

extern "C" int emu_replace_journal_roll_back(emu_replace* r) {
  int err = 0;
  // A journal marked done says again that its bytes are wanted before the
  // target is touched, or a crash in the write-back would leave a torn
  // target that nothing writes back. Where it cannot say so, the target
  // keeps the new bytes, whole by then (the journal gone from its name
  // leaves nothing to say it in).
  if (r->journal_name[0] != '\0' && r->journal_state == kDone) {
    err = set_state(journal_folder(r), r->journal_name, r->journal_dev, r->journal_ino, kKept);
    if (err == 0) r->journal_state = kKept;
    if (gone(err)) {
      r->journal_name[0] = '\0';
      err = 0;
    }
  }
  int fd = r->fd;
  if (err == 0 && r->fd_closed &&
      (fd = open_same(r->dir, r->name, O_WRONLY | O_NONBLOCK, r->target.st_dev, r->target.st_ino)) < 0)
    err = errno;
  if (err == 0) err = copy_all(r->journal, kHeader, fd, 0, r->old_size);
  if (err == 0 && (emu_sys_ftruncate(fd, static_cast<off_t>(r->old_size)) != 0 || emu_sys_fsync(fd) != 0)) err = errno;
  if (fd >= 0 && fd != r->fd && emu_sys_close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    // The journal stays, kept, for the next replace of the target.
    tell_kept(r, r->journal_name, r->journal_own != 0);
    close_journal(r);
    return err;
  }
  // Done before it goes: the journal found again after a crash (its
  // removal not yet on the disk) writes nothing over later changes.
  if (r->journal_name[0] != '\0' &&
      set_state(journal_folder(r), r->journal_name, r->journal_dev, r->journal_ino, kDone) == 0)
    r->journal_state = kDone;
  drop_journal(r);
  return 0;
}

extern "C" int emu_replace_journal_may_be(const char* linux_path, const struct stat* st) {
  const char* slash = strrchr(linux_path, '/');
  if (slash == nullptr || slash[1] == '\0') return 0;
  // A journal being made tells of a live writer, whose file is still
  // whole: only a file of several names is held off for it. A made one is
  // looked for beside any file, which may have lost its other names since
  // its writer stopped. In the caller's own folder, named by identity, it
  // is looked for where a write in place may have put it there: a file of
  // several names, or one whose owner or group a new file of the caller's
  // could not take. A file of the caller's that lost its other names to
  // another program, its journal in the caller's own folder, is left to
  // the next replace of it, which looks there too.
  const bool several = st->st_nlink > 1;
  const bool own_too = several || st->st_uid != geteuid() || st->st_gid != getegid();
  char name[NAME_MAX + 1];
  for (const char* suffix : {kJournal, kNew}) {
    if (suffix == kNew && !several) break;
    name_own_journal(*st, suffix, name);
    if (own_too && emu_private_state_may_hold(kOwnFolder, name)) return 1;
    name_journal(slash + 1, suffix, name);
    const size_t folder = static_cast<size_t>(slash - linux_path) + 1;
    char beside[PATH_MAX];
    if (folder + strlen(name) >= sizeof beside) return 1;
    memcpy(beside, linux_path, folder);
    strcpy(beside + folder, name);
    struct stat at;
    if (emu_sys_fstatat(AT_FDCWD, beside, &at, AT_SYMLINK_NOFOLLOW) == 0 || (errno != ENOENT && errno != ENOTDIR))
      return 1;
  }
  return 0;
}

extern "C" int emu_replace_journal_recover(emu_replace* r) {
  char temp[NAME_MAX + 1], name[NAME_MAX + 1];
  // The caller's own folder first: a writer that went on past a live one
  // keeps its journal there, and its old bytes are the later ones.
  // A folder that cannot be looked at may hold the old bytes: the replace
  // fails rather than go on without them.
  int err = 0;
  const int own = open_own_folder(false, &err);
  if (err != 0) return err;
  const bool wait = r->lock_fd < 0;
  if (own >= 0) {
    name_own_journal(r->target, kNew, temp);
    name_own_journal(r->target, kJournal, name);
    remove_half_made(own, temp, name, wait);
    err = recover_from(r, own, name, true);
    emu_sys_close(own);
  }
  // Beside the target only a folder nobody else may rename entries in
  // holds a journal: elsewhere any member could have put the caller's own
  // file of their bytes at its name.
  if (err != 0) return err;
  const int beside = emu_replace_folder_private(r);
  if (beside <= 0) return beside < 0 ? errno : 0;
  name_journal(r->name, kNew, temp);
  name_journal(r->name, kJournal, name);
  remove_half_made(r->dir, temp, name, wait);
  return recover_from(r, r->dir, name, false);
}
