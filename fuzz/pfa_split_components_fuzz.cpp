// Fuzz target of pfa_split_components, the split of a handle's name into
// host, device, path, base-name and extension buffers of 32, 32, 260, 32
// and 4 bytes.
//
// Input: one byte for the location type (odd: the standard file system,
// even: a type without component indexes), then the six component texts
// (each ended by a zero byte).
//
// Checked: every buffer is an exact heap block, so AddressSanitizer sees a
// write past it; the result is 0 or 6; after 6 every buffer is empty and a
// text is indeed too long for its buffer; after 0 host, device and path
// are the location's components, and base name and extension are the
// handle's when they fit, else appended to the path with '.' while those
// two buffers stay as they were.
#include <string>

#include "fuzz/pfa_components_input.h"
#include "runtime/fileaccess/handle/pfa_components.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  bool located = (input.byte() & 1) != 0;
  const Components parts = qev_fuzz::read_components(input);
  HandleFixture f{parts};
  if (!located) f.h->loc_type = 13;
  auto host = qev_fuzz::exact<char>(PFA_HOST_SIZE), device = qev_fuzz::exact<char>(PFA_DEVICE_SIZE);
  auto path = qev_fuzz::exact<char>(PFA_NAME_SIZE), base = qev_fuzz::exact<char>(PFA_BASE_SIZE);
  auto ext = qev_fuzz::exact<char>(PFA_EXT_SIZE);
  base[0] = ext[0] = '#';
  base[1] = ext[1] = '\0';
  int32_t status = pfa_split_components(f.h, host.get(), device.get(), path.get(), base.get(), ext.get());
  std::string h = located ? parts[0] : "", d = located ? parts[1] : "", p = located ? parts[2] : "";
  bool moved = parts[3].size() >= PFA_BASE_SIZE || parts[4].size() >= PFA_EXT_SIZE;
  if (moved) p += parts[3] + (parts[4].empty() ? "" : "." + parts[4]);
  bool too_long = h.size() >= PFA_HOST_SIZE || d.size() >= PFA_DEVICE_SIZE || p.size() >= PFA_NAME_SIZE;
  if (status == PFA_E_NO_SPACE) {
    if (!too_long) fail("pfa_split_components: 6 for texts that fit", parts[3]);
    for (char* out : {host.get(), device.get(), path.get(), base.get(), ext.get()})
      if (out[0] != '\0') fail("pfa_split_components: a buffer not emptied on 6", out);
    return 0;
  }
  if (status != PFA_E_NO_ERROR) fail("pfa_split_components: status", std::to_string(status));
  if (too_long) fail("pfa_split_components: 0 for a text that does not fit");
  if (host.get() != h || device.get() != d || path.get() != p) fail("pfa_split_components: location", path.get());
  if (moved && (std::string(base.get()) != "#" || std::string(ext.get()) != "#"))
    fail("pfa_split_components: base name or extension written though moved to the path");
  if (!moved && (base.get() != parts[3] || ext.get() != parts[4])) fail("pfa_split_components: base name or extension");
  return 0;
}
