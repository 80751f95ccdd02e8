// Fuzz target of the transcoding decision at the first bytes of a file: the
// byte-order-mark detection and the choice of converters.
//
// Input: one byte for the handle's encoding (as a signed byte), one for
// binary, then up to 4 bytes of the file.
//
// Checked: the stream is decided (or waits, for a null buffer); a mark found
// sets its kind (1 to 5) and a length of at most the bytes given, equal to
// the mark rule's own answer; the enciphered-file header gives -4; raw
// requests stay raw; converters exist only for a stream that transcodes.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/encoding/converters/uconverter.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/memory/memmgr/memmgr.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const int32_t encoding = static_cast<int8_t>(input.byte());
  const bool binary = input.byte() & 1;
  std::string first = input.rest().substr(0, 4);
  pfa h = {};
  h.magic = PFA_MAGIC;
  h.encoding = encoding;
  pfa_stream stream = {};
  stream.binary = binary ? 1 : 0;
  h.stream = &stream;
  int32_t bom = -1;
  pfa_first_read(&h, first.data(), static_cast<int32_t>(first.size()), &bom);
  if (!stream.decided) fail("not decided");
  int32_t kind = 0;
  const int32_t mark = btk_uconv_detect_bom(&kind, first.data(), static_cast<int32_t>(first.size()));
  const bool raw = encoding == PFA_ENC_RAW || (encoding == PFA_ENC_UNSET && binary);
  const bool enciphered = first.size() == 4 && memcmp(first.data(), "\x1D\x9F\xA5\xA6", 4) == 0;
  if (raw) {
    if (stream.file_encoding != PFA_ENC_RAW || bom != 0 || stream.file_conv != nullptr) fail("raw not kept");
  } else if (enciphered) {
    if (stream.file_encoding != PFA_ENC_UNSET || stream.file_conv != nullptr) fail("header not seen");
  } else if (mark > 0) {
    if (bom != mark || stream.bom_length != mark || stream.file_encoding != kind || mark > (int32_t)first.size())
      fail("mark", std::to_string(mark) + " " + std::to_string(bom));
  } else if (bom != 0 || stream.file_encoding != (encoding == PFA_ENC_UNSET ? PFA_ENC_SESSION_LEGACY : encoding)) {
    fail("encoding without a mark", std::to_string(stream.file_encoding));
  }
  if ((stream.file_conv == nullptr) != (stream.native_conv == nullptr)) fail("one converter");
  if ((stream.file_conv != nullptr) != (stream.pivot != nullptr)) fail("pivot without converters");
  btk_uconv_release(&stream.native_conv);
  btk_uconv_release(&stream.file_conv);
  memmgr_freemem(stream.pivot);
  memmgr_freemem(stream.offsets);
  return 0;
}
