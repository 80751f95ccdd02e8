// Descriptor capture: dup2 onto an unlinked temporary file, read back with
// pread so the write position of the capture is left alone.
#include "tests/support/fd_capture.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

FdCapture::FdCapture(int fd) : fd_(fd) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/qev_capture_XXXXXX";
  file_ = mkstemp(pattern.data());
  if (file_ < 0) return;
  unlink(pattern.c_str());
  fflush(nullptr);
  saved_ = dup(fd);
  if (saved_ >= 0 && dup2(file_, fd) < 0) {
    close(saved_);
    saved_ = -1;
  }
}

FdCapture::~FdCapture() {
  Restore();
  if (file_ >= 0) close(file_);
}

void FdCapture::Restore() {
  if (saved_ < 0) return;
  fflush(nullptr);
  dup2(saved_, fd_);
  close(saved_);
  saved_ = -1;
}

std::string FdCapture::text() const {
  fflush(nullptr);
  std::string out;
  if (file_ < 0) return out;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = pread(file_, buffer, sizeof buffer, at);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
    at += n;
  }
  return out;
}
