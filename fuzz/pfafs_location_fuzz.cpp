// Fuzz target of the Windows location's name claims and location strings
// (the folding of ".." out of a path).
//
// Input: one byte for the size of the string buffer, then the name as
// narrow text (up to the next zero byte).
//
// The name is claimed as the parser claims it (standard streams, UNC, file
// system); a claimed prefix lies inside the name. Both location strings
// are written into an exact heap buffer of the given size; the length
// reported is the text's. Folding leaves no "." element and no ".." after
// a named element; a rooted drive path keeps no ".." at all; and writing
// the location of a drive name back as a name gives the same location.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/setup/pfa_layer_setup.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

using qev_fuzz::fail;

namespace {

pfa* handle() {
  static pfa* h = [] {
    pfa* made = nullptr;
    pfa_alloc_pro_file(&made);
    if (!pfa_loc_type_registered(PfaStdFilesystem)) {
      pfafs_register_locations();
      pfafs_register_unc_location();
    }
    return made;
  }();
  return h;
}

int32_t claim(pfa* h, const std::string& name, int16_t* count) {
  auto text = qev_fuzz::exact_copy(name);
  const size_t colon = name.find(':');
  for (int32_t type : {PfaStdio, PfaUNC, PfaStdFilesystem}) {
    for (pfa_range& r : h->ranges) r = {0, 0};
    h->name[0] = '\0';
    h->loc_type = type;
    *count = -1;
    const int32_t status = pfaloc_call_FPPP(h, PfaClaimLocation, text.get(),
                                            colon == std::string::npos ? nullptr : text.get() + colon, count);
    if (status == 0) return type;
  }
  return 0;
}

std::string location(pfa* h, int32_t method, size_t size) {
  auto buf = qev_fuzz::exact<char>(size);
  buf[0] = '\0';
  int16_t len = 0;
  pfaloc_call_FPPS(h, method, buf.get(), &len, static_cast<int32_t>(size));
  const std::string text(buf.get());
  if (static_cast<size_t>(len) != text.size() || text.size() >= size) fail("location string: length");
  return text;
}

// The path elements after the location's fixed start, split on `sep`.
void check_folded(const std::string& path, char sep, bool rooted) {
  size_t i = 0;
  bool named = false;
  while (i < path.size()) {
    size_t end = path.find(sep, i);
    if (end == std::string::npos) end = path.size();
    const std::string element = path.substr(i, end - i);
    if (element == ".") fail("folding: '.' left", path);
    if (element == "..") {
      if (named || rooted) fail("folding: '..' left", path);
    } else if (!element.empty()) {
      named = true;
    }
    i = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const size_t buffer = 1 + input.byte() % PFA_NAME_SIZE;
  const std::string name = input.text();
  pfa* h = handle();
  int16_t count = -1;
  const int32_t type = claim(h, name, &count);
  if (type == 0) return 0;
  if (count < 0 || static_cast<size_t>(count) > name.size()) fail("claim: count", name);
  const std::string text = location(h, PfaGetLocationString, buffer);
  location(h, PfaGetNeutralLocation, buffer);
  const std::string full = location(h, PfaGetLocationString, PFA_NAME_SIZE);
  const std::string neutral = location(h, PfaGetNeutralLocation, PFA_NAME_SIZE);
  if (full.compare(0, text.size(), text) != 0) fail("location string: not a prefix", name);
  // A drive name: a letter, ':' and its folded path.
  const std::string device(h->name + h->ranges[PFA_COMP_LOC2].start, h->name + h->ranges[PFA_COMP_LOC2].end);
  const bool drive = type == PfaStdFilesystem && h->ranges[PFA_COMP_LOC1].end == h->ranges[PFA_COMP_LOC1].start &&
                     device.size() == 1 && pfafs_drive_number(device[0]) > 0 && full.size() >= 2;
  if (!drive) return 0;
  const bool rooted = full.size() > 2 && full[2] == '\\';
  check_folded(full.substr(rooted ? 3 : 2), '\\', rooted);
  check_folded(neutral.substr(3 + device.size()), '/', rooted);
  // Written back as a name, the location claims as itself (a ':' inside a
  // path, which Windows names never hold, may read as a host word then).
  if (full.size() + 1 >= PFA_NAME_SIZE || full.find(':', 2) != std::string::npos) return 0;
  int16_t again = -1;
  if (claim(h, full + "f", &again) != PfaStdFilesystem) fail("round trip: type", full);
  if (location(h, PfaGetLocationString, PFA_NAME_SIZE) != full) fail("round trip: location", full);
  return 0;
}
