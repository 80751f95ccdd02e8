// Fuzz target of pfac_preread: substitutes of the enciphered-file layer
// filled from files with made-up headers and bodies.
//
// Input: a flags byte (bit 0 a listed file being read, else one being
// written; bit 1 the mode appends; bit 2 the real header in front), then
// the file's bytes.
//
// Checked: a file with the header is deciphered into the substitute, so
// enciphering the substitute again gives the body back; a listed file
// without it fails with 3 and leaves the substitute empty; a file being
// written without it is taken as plain text, whole.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_coders.h"
#include "runtime/fileaccess/enciphered/pfa_enc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"

using qev_fuzz::fail;

namespace {

const char kKey[] = "a key of 20 bytes..";
const std::string kMagic = "\x1D\x9F\xA5\xA6";

int32_t never(pfa*, const char*) { return 0; }

// The scratch directory of the run; the enciphered-file layer is set up
// with it, once.
const std::string& scratch() {
  static const std::string& dir = []() -> const std::string& {
    pfac_init(never, kKey, 20);
    return qev_fuzz::scratch_dir("fuzz_preread");
  }();
  return dir;
}

std::string contents(pfa* h) {
  std::string all;
  if (pfa_set_file_position(h, 0) != PFA_E_NO_ERROR) fail("rewind");
  char buffer[4096];
  int32_t got = 0;
  while (pfa_read_file(h, sizeof buffer, &got, buffer) == PFA_E_NO_ERROR) all.append(buffer, got);
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t flags = input.byte();
  const bool listed = flags & 1, append = flags & 2;
  const std::string bytes = ((flags & 4) ? kMagic : std::string()) + input.rest();
  const std::string name = scratch() + "/file.dat";
  FILE* f = fopen(name.c_str(), "wb");
  if (f == nullptr) fail("cannot write");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);

  pfa* opened = pfa_new_from_name(name.c_str());
  pfa* substitute = pfafs_tmpfile_pfa();
  if (opened == nullptr || substitute == nullptr) fail("no handles");
  pfac_info info = {};
  info.opened = opened;
  info.decision = listed ? PFAC_LISTED_READ : PFAC_WRITE;
  strcpy(info.mode, append ? "ab" : "rb");
  const int32_t status = pfac_preread(substitute, &info);
  const std::string plain = contents(substitute);
  const bool enciphered = bytes.size() >= 4 && bytes.compare(0, 4, kMagic) == 0;
  if (enciphered) {
    if (status != PFA_E_NO_ERROR) fail("enciphered file not read", std::to_string(status));
    pfa* again = pfafs_tmpfile_pfa();
    if (pfa_set_file_position(substitute, 0) != PFA_E_NO_ERROR ||
        pfa_and_copy(substitute, again, kKey, 20, 0) != PFA_E_NO_ERROR)
      fail("cannot encipher again");
    if (contents(again) != bytes.substr(4)) fail("deciphered content");
    pfa_dispose(&again);
  } else if (listed) {
    if (status != PFA_E_CANT_OPEN || !plain.empty()) fail("listed file in another format", std::to_string(status));
  } else if (status != PFA_E_NO_ERROR || plain != bytes) {
    fail("plain file being written");
  }
  pfa_dispose(&substitute);
  pfa_dispose(&opened);
  return 0;
}
