// The replace's one copy of bytes from file to file (a target into its
// journal, a journal back into its target, a new file into a target): only
// the data is read and written, and the source's holes stay holes, so that
// a large sparse file kept aside or written back takes no more of the disk
// than it took before. A hole over bytes the destination already holds is
// punched; where the file system cannot punch one, zeros are written.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace_internal.h"

namespace {

constexpr int64_t kChunk = 64 * 1024;

// One copy: in from in_at to out at out_at; positions below relative to
// them, all below size.
struct Copy {
  int in;
  off_t in_at;
  int out;
  off_t out_at;
  int64_t size;
  off_t out_end;  // out's size before the copy: past it nothing is to punch
  int64_t block;  // out's block: a hole is widened to its edges over zeros
  int64_t head;   // the range's start within a block of in shared with
                  // bytes before it (the journal's header): no seek tells
                  // whether it is a hole
  unsigned char* buffer;
};

// Reads n bytes (n <= kChunk) at pos into the buffer: 0, or an errno value
// (EIO for an end met early).
int read_at(const Copy& c, int64_t pos, int64_t n) {
  for (int64_t got = 0; got < n;) {
    const ssize_t r = emu_sys_pread(c.in, c.buffer + got, static_cast<size_t>(n - got), c.in_at + pos + got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return r < 0 ? errno : EIO;
    got += r;
  }
  return 0;
}

// Writes n bytes of the buffer at pos: 0, or an errno value.
int write_at(const Copy& c, int64_t pos, int64_t n) {
  for (int64_t put = 0; put < n;) {
    const ssize_t w = emu_sys_pwrite(c.out, c.buffer + put, static_cast<size_t>(n - put), c.out_at + pos + put);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return w < 0 ? errno : EIO;
    put += w;
  }
  return 0;
}

int copy_data(const Copy& c, int64_t from, int64_t to) {
  int err = 0;
  for (int64_t at = from; at < to && err == 0; at += kChunk) {
    const int64_t n = to - at < kChunk ? to - at : kChunk;
    err = read_at(c, at, n);
    if (err == 0) err = write_at(c, at, n);
  }
  return err;
}

// Makes [from, to) of out read as zeros: punched below out's old end,
// else zeros written there; past it nothing was ever written.
int make_hole(const Copy& c, int64_t from, int64_t to) {
  const int64_t end = c.out_end - c.out_at < to ? c.out_end - c.out_at : to;
  if (from >= end) return 0;
  int r;
  do {
    r = emu_sys_fallocate(c.out, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, c.out_at + from, end - from);
  } while (r != 0 && errno == EINTR);
  if (r == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  memset(c.buffer, 0, kChunk);
  int err = 0;
  for (int64_t at = from; at < end && err == 0; at += kChunk)
    err = write_at(c, at, end - at < kChunk ? end - at : kChunk);
  return err;
}

// The next span from pos: data up to *hole, then a hole up to *data.
// Without holes to tell (a file system that cannot, a source shorter than
// size: its end is met by the read), all is data. 0, or an errno value.
int next_span(const Copy& c, int64_t pos, int64_t* hole, int64_t* data) {
  *hole = *data = c.size;
  const off_t h = emu_sys_lseek(c.in, c.in_at + pos, SEEK_HOLE);
  if (h < 0) return errno == EINVAL || errno == ENXIO ? 0 : errno;
  if (h - c.in_at >= c.size) return 0;
  *hole = h - c.in_at;
  const off_t d = emu_sys_lseek(c.in, h, SEEK_DATA);
  if (d >= 0) {
    *data = d - c.in_at < c.size ? d - c.in_at : c.size;
    return 0;
  }
  if (errno == EINVAL) {
    *hole = c.size;
    return 0;
  }
  if (errno != ENXIO) return errno;
  // No data past h: a hole up to the end, which must reach size.
  struct stat st;
  if (fstat(c.in, &st) != 0) return errno;
  return st.st_size < c.in_at + c.size ? EIO : 0;
}

// Whether in's bytes [from, to) (less than a block) are all zeros.
int all_zeros(const Copy& c, int64_t from, int64_t to, bool* zeros) {
  *zeros = true;
  if (from >= to) return 0;
  const int err = read_at(c, from, to - from);
  for (int64_t i = 0; err == 0 && i < to - from; ++i) *zeros = *zeros && c.buffer[i] == 0;
  return err;
}

// Widens the hole [*hole, *data) to out's block edges where the bytes
// between are zeros, but not below pos: the journal keeps the target's
// bytes after its header, so a hole of the target is narrower there by
// up to a block at each end, and would come back as written zeros.
int widen(const Copy& c, int64_t pos, int64_t* hole, int64_t* data) {
  int64_t lo = (c.out_at + *hole) / c.block * c.block - c.out_at;
  if (lo < pos) lo = pos;
  int64_t hi = (c.out_at + *data + c.block - 1) / c.block * c.block - c.out_at;
  if (hi > c.size) hi = c.size;
  bool zeros = false;
  int err = all_zeros(c, lo, *hole, &zeros);
  if (err == 0 && zeros) *hole = lo;
  if (err == 0) err = all_zeros(c, *data, hi, &zeros);
  if (err == 0 && zeros) *data = hi;
  return err;
}

int copy_spans(const Copy& c) {
  int err = 0;
  int64_t written = 0;  // out reaches out_at + written, or out_end
  int64_t pos = 0;
  bool zeros = false;
  // A head of zeros is taken for a hole, widened as one.
  if (c.head > 0) err = all_zeros(c, 0, c.head, &zeros);
  if (err == 0 && zeros) {
    int64_t hole = 0, data = c.head;
    err = widen(c, 0, &hole, &data);
    if (err == 0) err = make_hole(c, 0, data);
    pos = data;
  }
  while (pos < c.size && err == 0) {
    int64_t hole = 0, data = 0;
    err = next_span(c, pos, &hole, &data);
    if (err == 0 && hole < data) err = widen(c, pos, &hole, &data);
    if (err == 0) err = copy_data(c, pos, hole);
    if (err == 0 && hole > pos) written = hole;
    if (err == 0) err = make_hole(c, hole, data);
    pos = data;
  }
  // A source that ends in a hole still gives out its whole length.
  if (err == 0 && c.out_at + c.size > c.out_end && written < c.size && emu_sys_ftruncate(c.out, c.out_at + c.size) != 0)
    err = errno;
  return err;
}

// The block of a file's status, a power of two up to a chunk so that the
// reads of a block fit the buffer; otherwise.
int64_t block_of(const struct stat& st, int64_t otherwise) {
  const int64_t b = st.st_blksize;
  return b > 0 && b <= kChunk && (b & (b - 1)) == 0 ? b : otherwise;
}

}  // namespace

// in's position is put back, as the spans are found by seeking it: the
// target written in place is read from while its descriptor's position
// is where the new bytes go.
extern "C" int emu_replace_copy_bytes(int in, off_t in_at, int out, off_t out_at, int64_t size) {
  if (size <= 0) return 0;
  struct stat st, from;
  if (fstat(out, &st) != 0 || fstat(in, &from) != 0) return errno;
  Copy c = {in, in_at, out, out_at, size, st.st_size, block_of(st, 4096), 0, nullptr};
  const int64_t in_block = block_of(from, 0);
  if (in_block > 0 && in_at % in_block != 0) c.head = std::min(size, in_block - in_at % in_block);
  const off_t was = emu_sys_lseek(in, 0, SEEK_CUR);
  if (was < 0) return errno;
  c.buffer = static_cast<unsigned char*>(malloc(kChunk));
  if (c.buffer == nullptr) return ENOMEM;
  int err = copy_spans(c);
  free(c.buffer);
  if (emu_sys_lseek(in, was, SEEK_SET) < 0 && err == 0) err = errno;
  return err;
}
