// Reading a whole small file for the host (scenarios, model files) through
// the system-call seam, so a test can fail any of its calls.
#pragma once
#include <stddef.h>

#include <string>

namespace zozhost {

enum class FileRead {
  ok,
  cannot_open,  // errno tells why (the open or its status failed)
  folder,
  not_regular,  // a device, a pipe, a socket
  too_large,
  read_error,  // errno tells why (a read or the close failed)
};

// Appends the bytes of the regular file at the Linux path `path` to *text,
// at most `limit` of them (more is too_large).
FileRead read_file_text(const std::string& path, size_t limit, std::string* text);

}  // namespace zozhost
