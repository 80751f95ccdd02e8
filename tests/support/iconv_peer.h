// glibc iconv as the independent peer of the UTF tests.
#pragma once
#include <errno.h>
#include <iconv.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace iconv_peer {

struct Result {
  std::string out;      // bytes produced before the stop
  size_t consumed = 0;  // input bytes taken
  int error = 0;        // 0, EILSEQ, EINVAL (cut short at the end) or E2BIG
};

// One iconv descriptor, reset before every conversion, for sweeps that
// convert many short inputs.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts `in`; `out_limit` bounds the output (0: room for everything).
  Result run(const void* in, size_t length, size_t out_limit = 0) {
    Result r;
    if (!ok()) {
      r.error = -1;
      return r;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    buffer_.resize(out_limit != 0 ? out_limit : length * 4 + 16);
    char* inp = const_cast<char*>(static_cast<const char*>(in));
    size_t inleft = length;
    char* outp = buffer_.data();
    size_t outleft = buffer_.size();
    if (iconv(cd_, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1)) r.error = errno;
    r.consumed = length - inleft;
    r.out.assign(buffer_.data(), outp);
    return r;
  }

 private:
  iconv_t cd_;
  std::vector<char> buffer_;
};

inline Result convert(const char* to, const char* from, const void* in, size_t length) {
  Converter c(to, from);
  return c.run(in, length);
}

inline Result utf8_to_utf16le(const std::string& bytes) {
  return convert("UTF-16LE", "UTF-8", bytes.data(), bytes.size());
}

inline Result utf16le_to_utf8(const std::u16string& units) {
  return convert("UTF-8", "UTF-16LE", units.data(), units.size() * 2);
}

inline std::u16string units_of(const std::string& utf16le) {
  std::u16string units;
  for (size_t i = 0; i + 1 < utf16le.size(); i += 2)
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(utf16le[i]) |
                                          static_cast<unsigned char>(utf16le[i + 1]) << 8));
  return units;
}

}  // namespace iconv_peer
