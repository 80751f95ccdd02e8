// Captures what this process writes to file descriptor 1 or 2 while the
// object lives. The bytes go to an unlinked temporary file, not a pipe, so
// a writer never blocks however much it writes.
#pragma once
#include <string>

class FdCapture {
 public:
  // fd is 1 or 2; stdio's buffers are flushed first so that earlier text
  // stays out.
  explicit FdCapture(int fd);
  ~FdCapture();
  FdCapture(const FdCapture&) = delete;
  FdCapture& operator=(const FdCapture&) = delete;

  // False when the descriptor could not be redirected.
  bool ok() const { return file_ >= 0 && saved_ >= 0; }
  // Everything written so far (stdio flushed); capturing goes on.
  std::string text() const;
  // Puts the descriptor back; text() still gives what was captured.
  void Restore();

 private:
  int fd_;
  int file_ = -1;
  int saved_ = -1;
};

// Runs fn with descriptor fd captured and gives what was written.
template <typename Fn>
std::string CaptureFd(int fd, Fn fn) {
  FdCapture capture(fd);
  fn();
  return capture.text();
}
