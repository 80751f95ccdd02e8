// Files on disk for the stream read and write tests: text made in each
// encoding by iconv, handles opened by name with an encoding set before the
// first transfer, and whole reads in pieces of a chosen size.
#pragma once
#include <stdio.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/iconv_peer.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace pfa_transfer_test {

inline std::string iconv_from_utf16(const char* to, const std::u16string& text) {
  const iconv_peer::Result r = iconv_peer::convert(to, "UTF-16LE", text.data(), text.size() * 2);
  EXPECT_EQ(r.error, 0) << to;
  return r.out;
}

inline void write_bytes(const std::string& name, const std::string& bytes) {
  FILE* f = fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

inline std::string file_bytes(const std::string& name) {
  std::string bytes;
  FILE* f = fopen(name.c_str(), "rb");
  if (f == nullptr) return "(no file)";
  for (int c; (c = getc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
  fclose(f);
  return bytes;
}

// Opened by name, then given the encoding (PFA_ENC_UNSET: decided by the
// file, or by the running mode for a new one).
inline pfa* open_with(const std::string& name, const char* mode, int32_t encoding) {
  pfa* h = pfa_open_name(name.c_str(), mode, 0);
  EXPECT_NE(h, nullptr) << name;
  if (h != nullptr) {
    EXPECT_EQ(pfa_put_encode(h, encoding), PFA_E_NO_ERROR);
  }
  return h;
}

// Everything read in pieces of n bytes until the end, by lines or bytes.
// A line is read into a buffer of n + 1 bytes, one of them for the NUL.
// Each piece is checked: never more than n bytes, a line piece NUL-ended
// and holding at most one line feed, at its end.
inline std::string read_all(pfa* h, bool line, int32_t n, std::string* trouble) {
  std::string all;
  const size_t size = static_cast<size_t>(n) + (line ? 1 : 0);
  std::string buf(size + 1, '#');
  for (int guard = 0; guard < 1000000; ++guard) {
    int32_t count = -1;
    buf.assign(size + 1, '#');
    const int32_t status = line ? pfa_read_line(h, n + 1, &count, buf.data()) : pfa_read_file(h, n, &count, buf.data());
    if (status == PFA_E_QUIT && count == 0) return all;
    if (status != PFA_E_NO_ERROR || count < 0 || count > n) {
      *trouble += "status " + std::to_string(status) + " count " + std::to_string(count) + "; ";
      return all;
    }
    const std::string piece = buf.substr(0, static_cast<size_t>(count));
    if (buf[size] != '#') *trouble += "wrote past n; ";
    if (line && buf[static_cast<size_t>(count)] != '\0') *trouble += "no NUL; ";
    if (line) {
      const size_t feed = piece.find('\n');
      if (feed != std::string::npos && feed + 1 != piece.size()) *trouble += "line feed inside; ";
    }
    if (count == 0 && n > 0) *trouble += "no progress; ";
    if (count == 0) return all;
    all += piece;
  }
  *trouble += "endless";
  return all;
}

}  // namespace pfa_transfer_test
