// Temporary files: tmpfile for the stream, pread for reading it back so
// that the stream's own position and buffer are left as the test made them.
#include "tests/support/temp_file.h"

#include <unistd.h>

FILE* TempFileWith(const std::string& bytes) {
  FILE* f = tmpfile();
  if (f == nullptr) return nullptr;
  fwrite(bytes.data(), 1, bytes.size(), f);
  rewind(f);
  return f;
}

std::string FileBytes(FILE* file) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  for (off_t at = 0; (n = pread(fileno(file), buffer, sizeof buffer, at)) > 0; at += n)
    text.append(buffer, static_cast<size_t>(n));
  return text;
}
