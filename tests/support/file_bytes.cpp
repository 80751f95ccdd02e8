/*
 * Makes position-dependent test bytes and reads or rewrites whole files, through stdio for reading
 * and one plain write for overwriting.
 */
#include "tests/support/file_bytes.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

std::string FilePattern(size_t size, char seed) {
  std::string bytes(size, '\0');
  // With seed 'a', offset 20 gives (2 + 7) % 29 = 9, so 'j'.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + (i / 7 + i % 13) % 29);
  return bytes;
}

std::string FileBytes(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

bool OverwriteFile(const std::string& path, const std::string& bytes) {
  // Without O_CREAT a missing file is a failure, not a new file.
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return close(fd) == 0 && ok;
}
