// Reading a hive file, and replacing one so that a crash or a full disk at
// any point leaves either the old file or the new one, never a mix: the new
// form goes to a temporary file beside it, is flushed, and is renamed over
// the hive; the folder is flushed so that the rename itself lasts. A hive
// is read only from a regular file no larger than a written one may be.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "emu/win32/registry/registry_internal.h"
#include "emu/win32/core/sys_seam.h"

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

bool sync_folder(const std::string& file) {
  const std::string dir = file.substr(0, file.rfind('/') + 1);
  const int fd = emu_sys_open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = emu_sys_fsync(fd) == 0;
  emu_sys_close(fd);
  return ok;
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
  // Only the holder of the hive's lock writes here, so a file already
  // there was left by a writer that stopped half-way.
  const std::string temp = file + ".tmp";
  emu_sys_unlink(temp.c_str());
  const int fd = emu_sys_open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return io_error(errno);
  bool ok = write_all(fd, bytes.data(), bytes.size(), fault) && emu_sys_fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (emu_sys_close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && fault == EMU_REG_FAULT_STOP_BEFORE_RENAME) return ERROR_REGISTRY_IO_FAILED;
  if (ok && emu_sys_rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    emu_sys_unlink(temp.c_str());
    return io_error(err);
  }
  // The new hive is in place; a failed flush of the folder only risks the
  // rename after a power loss, which leaves the old whole hive.
  sync_folder(file);
  return ERROR_SUCCESS;
}

}  // namespace emu_reg
