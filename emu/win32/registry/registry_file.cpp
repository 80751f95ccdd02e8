// Reading a hive file, and writing one whole through the one replace, so
// that a crash or a full disk at any point leaves either the old file or
// the new one, never a mix. A hive is read only from a regular file no
// larger than a written one may be.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "emu/win32/registry/registry_internal.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace.h"

namespace {

std::atomic<int> g_fault{EMU_REG_FAULT_NONE};
std::atomic<uint64_t> g_limit{0};  // 0: kLargestHive

// Writes all n bytes; false with errno set. The disk-full seam cuts the
// write in half.
bool write_all(int fd, const char* bytes, size_t n, int fault) {
  if (fault == EMU_REG_FAULT_DISK_FULL) n /= 2;
  while (n > 0) {
    const ssize_t done = emu_sys_write(fd, bytes, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = EIO;
      return false;
    }
    bytes += done;
    n -= static_cast<size_t>(done);
  }
  if (fault == EMU_REG_FAULT_DISK_FULL) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

// The replace's answers as a hive write gives them (those of io_error).
DWORD replace_error(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
    case ERROR_DISK_FULL:
    case ERROR_ACCESS_DENIED:
    case ERROR_NOT_ENOUGH_MEMORY: return error;
    case ERROR_WRITE_PROTECT: return ERROR_ACCESS_DENIED;
    case ERROR_OUTOFMEMORY: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_REGISTRY_IO_FAILED;
  }
}

}  // namespace

extern "C" void emu_reg_fault_next_write(int fault) { g_fault.store(fault); }

extern "C" void emu_reg_set_hive_limit(uint64_t bytes) { g_limit.store(bytes); }

namespace emu_reg {

DWORD io_error(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_REGISTRY_IO_FAILED;
  }
}

uint64_t hive_limit() {
  const uint64_t limit = g_limit.load();
  return limit != 0 ? limit : kLargestHive;
}

namespace {

// hive_read without the report: *why says what was wrong.
DWORD read_file(const std::string& file, Key* root, std::string* why) {
  // Without blocking, so that a FIFO or a device where the hive belongs is
  // refused at once instead of waiting (with the hive's lock held) for a
  // writer; without following a link, since a write would replace the link
  // itself and leave what it named behind. Reads of a regular file never
  // wait, so the flag stays set.
  const int fd = emu_sys_open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) return ERROR_SUCCESS;
    if (err == ELOOP) {
      *why = "a symbolic link, not a regular file";
      return ERROR_REGISTRY_CORRUPT;
    }
    *why = strerror(err);
    return io_error(err);
  }
  struct stat st;
  DWORD error = ERROR_SUCCESS;
  std::vector<BYTE> bytes;
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    *why = strerror(err);
    error = io_error(err);
  } else if (!S_ISREG(st.st_mode)) {
    *why = "not a regular file";
    error = ERROR_REGISTRY_CORRUPT;
  } else if (static_cast<uint64_t>(st.st_size) > hive_limit()) {
    *why = "larger than a hive may be (" + std::to_string(hive_limit()) + " bytes)";
    error = ERROR_REGISTRY_CORRUPT;
  } else {
    // A hive file is never changed in place, so its size holds while it is
    // read; a shorter read means someone cut it.
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = emu_sys_read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int err = errno;
        *why = strerror(err);
        error = io_error(err);
      }
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (error == ERROR_SUCCESS && got < bytes.size()) {
      *why = "shorter than its size while read";
      error = ERROR_REGISTRY_CORRUPT;
    }
  }
  emu_sys_close(fd);
  if (error == ERROR_SUCCESS && (error = hive_decode(bytes.data(), bytes.size(), root)) != ERROR_SUCCESS)
    *why = "damaged (its form or checksum does not add up)";
  return error;
}

}  // namespace

DWORD hive_read(const std::string& file, Key* root) {
  *root = Key();
  std::string why;
  const DWORD error = read_file(file, root, &why);
  if (error != ERROR_SUCCESS) report_unusable(file, why);
  return error;
}

DWORD hive_form(const Key& root, std::string* form) {
  // A form the reader would refuse is never made: the hive stays readable,
  // and the caller learns the change did not fit.
  return hive_encode(root, form, hive_limit()) ? ERROR_SUCCESS : ERROR_NO_SYSTEM_RESOURCES;
}

DWORD hive_write(const std::string& file, const std::string& bytes) {
  const int fault = g_fault.exchange(EMU_REG_FAULT_NONE);
  // The fixed temporary name of earlier versions: only the holder of the
  // hive's lock writes here, so a file there was left by a writer that
  // stopped half-way, and is never read.
  emu_sys_unlink((file + ".tmp").c_str());
  // Readers take no lock, so a hive is never written in place: where the
  // new file cannot keep the old one's owner and group, it is the caller's
  // (the store is the caller's own).
  emu_replace* r = nullptr;
  const DWORD error =
      emu_replace_begin_path(file.c_str(), EMU_REPLACE_WRITE_THROUGH | EMU_REPLACE_OWNER_ONLY | EMU_REPLACE_CALLER_OWNS,
                             static_cast<int64_t>(bytes.size()), &r);
  if (error != ERROR_SUCCESS) return replace_error(error);
  if (!write_all(emu_replace_fd(r), bytes.data(), bytes.size(), fault)) {
    const int err = errno;
    emu_replace_abort(r);
    return io_error(err);
  }
  // A writer that stops with its new bytes written but not in place: they
  // never had the hive's name, and the old hive stays.
  if (fault == EMU_REG_FAULT_STOP_BEFORE_RENAME) {
    emu_replace_abort(r);
    return ERROR_REGISTRY_IO_FAILED;
  }
  return replace_error(emu_replace_commit(r));
}

}  // namespace emu_reg
