// A replace written in place, as a database's rollback journal keeps a
// page. Before the first new byte, the target's old bytes go to a journal
// beside it, in the held folder, and reach the disk; the new size is
// reserved. A failure (a full disk included) writes the old bytes back; a
// writer that stops half-way (killed, or the machine down) leaves the
// journal, which the next replace of the target finds by the target's name
// and writes back before it begins. Readers of the target, under any of
// its names, see a mix of old and new bytes until the write ends: only
// its end is whole.
//
// The journal is ".<name>.emu_journal" (".emu_journal_" and 16 hex digits
// of a hash of the name where that is too long), owner-only from its
// creation: a header of 48 bytes, little-endian, then the old bytes.
//    0  "emu journal\n"
//   12  version (1), 4 bytes
//   16  the target's device, 8 bytes
//   24  the target's inode, 8 bytes
//   32  the old length, 8 bytes
//   40  state, 4 bytes: 0 being written (the target untouched), 1 kept
//       (the target may be torn: the old bytes go back), 2 done (the
//       target is whole: nothing goes back)
//   44  flags, 4 bytes: 1 the target was on the journal's device
// The state says kept only once the old bytes are on the disk, and done
// only once the new ones are, so that after a crash anywhere the journal
// tells which bytes are whole. Its writer holds a lock on it to the end:
// another replace never takes a live writer's journal for a dead one's.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include "emu/win32/core/random.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace_internal.h"

namespace {

constexpr char kMagic[12] = {'e', 'm', 'u', ' ', 'j', 'o', 'u', 'r', 'n', 'a', 'l', '\n'};
constexpr uint32_t kVersion = 1;
constexpr off_t kHeader = 48;
constexpr off_t kStateAt = 40;
constexpr uint32_t kWriting = 0, kKept = 1, kDone = 2;
constexpr uint32_t kSameDevice = 1;

struct Header {
  uint64_t dev, ino, old_size;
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
  memcpy(out, kMagic, sizeof kMagic);
  put(out + 12, kVersion, 4);
  put(out + 16, h.dev, 8);
  put(out + 24, h.ino, 8);
  put(out + 32, h.old_size, 8);
  put(out + kStateAt, h.state, 4);
  put(out + 44, h.flags, 4);
}

// False for what is not a journal of this version.
bool decode(const unsigned char* in, Header* h) {
  if (memcmp(in, kMagic, sizeof kMagic) != 0 || get(in + 12, 4) != kVersion) return false;
  h->dev = get(in + 16, 8);
  h->ino = get(in + 24, 8);
  h->old_size = get(in + 32, 8);
  h->state = static_cast<uint32_t>(get(in + kStateAt, 4));
  h->flags = static_cast<uint32_t>(get(in + 44, 4));
  return h->state <= kDone && h->old_size <= static_cast<uint64_t>(INT64_MAX - kHeader);
}

// The journal's name, found again from the target's. The hash (FNV-1a) is
// the same from one run to the next.
void name_journal(const char* name, char* out) {
  static const char kSuffix[] = ".emu_journal";
  if (1 + strlen(name) + sizeof kSuffix - 1 <= NAME_MAX) {
    snprintf(out, NAME_MAX + 1, ".%s%s", name, kSuffix);
    return;
  }
  uint64_t hash = 0xcbf29ce484222325u;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != '\0'; ++c)
    hash = (hash ^ *c) * 0x100000001b3u;
  snprintf(out, NAME_MAX + 1, "%s_%016llx", kSuffix, static_cast<unsigned long long>(hash));
}

bool same_file(const struct stat& st, dev_t dev, ino_t ino) { return st.st_dev == dev && st.st_ino == ino; }

// Whether name in dir holds the file of the identity.
bool holds(int dir, const char* name, dev_t dev, ino_t ino) {
  struct stat at;
  return fstatat(dir, name, &at, AT_SYMLINK_NOFOLLOW) == 0 && same_file(at, dev, ino);
}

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
  if (fstat(fd, &st) == 0 && same_file(st, dev, ino)) return fd;
  emu_sys_close(fd);
  errno = EBUSY;
  return -1;
}

// Whether an error of open_same says the name no longer holds the file.
bool gone(int err) { return err == ENOENT || err == EBUSY; }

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

// Removes r's journal: its name while that holds it, then its descriptor.
void drop_journal(emu_replace* r) {
  if (r->journal_name[0] != '\0' && remove_named(r->dir, r->journal_name, r->journal_dev, r->journal_ino))
    r->journal_name[0] = '\0';
  if (r->journal >= 0) emu_sys_close(r->journal);
  r->journal = -1;
}

void tell_kept(const char* target, const char* journal) {
  if (journal[0] != '\0')
    fprintf(stderr, "replace: the old bytes of %s are kept in %s\n", target, journal);
  else
    fprintf(stderr, "replace: the old bytes of %s could not be written back\n", target);
}

// A journal in the temporary folder (TMPDIR, else /tmp): nameless where
// it allows, else under an exclusive name there removed at once. -1 with
// errno.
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

// Makes r's journal beside the target (st: its status) and fills it: the
// header and the old bytes synced before the state says kept, that synced
// too, then the folder. r->journal holds it read-only, with the lock, and
// its written descriptor is closed, checked. A folder that takes no new
// file takes no journal either: the old bytes then go to a nameless file,
// which serves a failure of this process but not a crash. 0, or an errno
// value (what was made is for drop_journal).
int make_journal(emu_replace* r, const struct stat& st) {
  name_journal(r->name, r->journal_name);
  const int written = emu_sys_openat(r->dir, r->journal_name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (written < 0) {
    const int err = errno;
    r->journal_name[0] = '\0';
    if (err != EACCES) return err;
    if ((r->journal = open_nameless_journal()) < 0) return errno;
    return copy_all(r->fd, 0, r->journal, kHeader, r->old_size);
  }
  struct stat made = {};
  int err = fstat(written, &made) == 0 ? 0 : errno;
  if (err == 0) {
    r->journal_dev = made.st_dev;
    r->journal_ino = made.st_ino;
  } else {
    r->journal_name[0] = '\0';
  }
  // The lock goes on the descriptor that stays to the end. A replace that
  // took the new journal for a dead writer's before it was taken removes
  // it, and this one gives way.
  if (err == 0 && (r->journal = open_same(r->dir, r->journal_name, O_RDONLY, made.st_dev, made.st_ino)) < 0)
    err = errno;
  if (err == 0 && flock(r->journal, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) err = EBUSY;
  if (err == 0 && !holds(r->dir, r->journal_name, made.st_dev, made.st_ino)) err = EBUSY;
  unsigned char header[kHeader];
  encode({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(r->old_size),
          kWriting, st.st_dev == made.st_dev ? kSameDevice : 0},
         header);
  if (err == 0) err = write_all(written, header, sizeof header, 0);
  if (err == 0) err = copy_all(r->fd, 0, written, kHeader, r->old_size);
  if (err == 0 && emu_sys_fsync(written) != 0) err = errno;
  if (err == 0) {
    unsigned char state[4];
    put(state, kKept, 4);
    r->journal_state = kKept;
    err = write_all(written, state, sizeof state, kStateAt);
  }
  if (err == 0 && emu_sys_fsync(written) != 0) err = errno;
  // The journal's name must be found after a crash; a folder held only as
  // a place cannot be synced, and then may lose it.
  if (err == 0 && r->dir_readable && emu_sys_fsync(r->dir) != 0) err = errno;
  if (emu_sys_close(written) != 0 && err == 0) err = errno;
  return err;
}

// Whether the journal (its header h, its status j) is the target's (st):
// by inode, and by device unless the device's number changed (a restart
// may renumber them) with both still on one device.
bool is_targets(const Header& h, const struct stat& j, const struct stat& st) {
  if (h.ino != static_cast<uint64_t>(st.st_ino)) return false;
  return h.dev == static_cast<uint64_t>(st.st_dev) || ((h.flags & kSameDevice) != 0 && j.st_dev == st.st_dev);
}

// Writes size old bytes of the journal back into r's target, opened by its
// name (no link followed, its identity checked), syncs them, and takes the
// target's status anew. 0, or an errno value.
int write_back(emu_replace* r, int journal, int64_t size) {
  const int fd = open_same(r->dir, r->name, O_WRONLY | O_NONBLOCK, r->target.st_dev, r->target.st_ino);
  if (fd < 0) return errno;
  int err = copy_all(journal, kHeader, fd, 0, size);
  if (err == 0 && (emu_sys_ftruncate(fd, static_cast<off_t>(size)) != 0 || emu_sys_fsync(fd) != 0)) err = errno;
  struct stat st;
  if (err == 0 && fstat(fd, &st) == 0) r->target = st;
  if (emu_sys_close(fd) != 0 && err == 0) err = errno;
  return err;
}

// Recovery from the journal at name in r's folder, open as fd.
int recover_from(emu_replace* r, const char* name, int fd) {
  // A writer at work holds the lock: its journal is no dead one's.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return EBUSY;
  struct stat j;
  if (fstat(fd, &j) != 0) return errno;
  // Shorter than a header: its writer stopped before it wrote one, and
  // the target is untouched.
  bool write = false;
  Header h = {};
  if (j.st_size >= kHeader) {
    unsigned char header[kHeader];
    const ssize_t got = emu_sys_pread(fd, header, sizeof header, 0);
    if (got < 0) return errno;
    if (got != kHeader || !decode(header, &h)) return EACCES;
    // Being written, done, or another file's (the target was replaced
    // since): nothing to write back.
    write = h.state == kKept && is_targets(h, j, r->target);
  }
  if (write) {
    const int64_t size = static_cast<int64_t>(h.old_size);
    const int err = j.st_size < kHeader + size ? EIO : write_back(r, fd, size);
    if (err != 0) {
      tell_kept(r->name, name);
      return err;
    }
    // Done before it goes: the journal found again after a crash (its
    // removal not yet on the disk) writes nothing over later changes.
    set_state(r->dir, name, j.st_dev, j.st_ino, kDone);
  }
  remove_named(r->dir, name, j.st_dev, j.st_ino);
  return 0;
}

}  // namespace

extern "C" int emu_replace_journal_begin(emu_replace* r, int64_t expected_size) {
  r->fd = emu_sys_openat(r->dir, r->name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (r->fd < 0) return errno == ELOOP ? EBUSY : errno;
  struct stat st;
  if (fstat(r->fd, &st) != 0) return errno;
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
    const int err = set_state(r->dir, r->journal_name, r->journal_dev, r->journal_ino, kDone);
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
    err = set_state(r->dir, r->journal_name, r->journal_dev, r->journal_ino, kKept);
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
    tell_kept(r->name, r->journal_name);
    return err;
  }
  // Done before it goes: the journal found again after a crash (its
  // removal not yet on the disk) writes nothing over later changes.
  if (r->journal_name[0] != '\0' && set_state(r->dir, r->journal_name, r->journal_dev, r->journal_ino, kDone) == 0)
    r->journal_state = kDone;
  drop_journal(r);
  return 0;
}

extern "C" int emu_replace_journal_recover(emu_replace* r) {
  char name[NAME_MAX + 1];
  name_journal(r->name, name);
  struct stat at;
  if (fstatat(r->dir, name, &at, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  // Only a file of the caller's own is a journal: another user's file, a
  // link or a folder at the name is left alone, and the replace refused
  // rather than made past it.
  if (!S_ISREG(at.st_mode) || at.st_uid != geteuid()) return EACCES;
  const int fd = open_same(r->dir, name, O_RDONLY | O_NONBLOCK, at.st_dev, at.st_ino);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  const int err = recover_from(r, name, fd);
  emu_sys_close(fd);
  return err;
}
