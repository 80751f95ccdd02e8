// The name of a handle as a wide record of fixed fields: host, device,
// path (in Windows form), base name, extension and version.
#include <string.h>

#include <string>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// Carries a handle's name into a pfa_name_record and back, refusing parts that do not fit instead
// of cutting them. On the way out, location_part fetches single components and to_wide fills the
// fixed fields; on the way in, to_narrow turns the fields into text before the handle's setters
// run. For locations other than PfaStdFilesystem, host and device stay empty and the path field
// holds the whole location. The way back uses that emptiness to choose how the location is set.
template <size_t N>
bool to_wide(const char* text, char16_t (&field)[N]) {
  size_t units = btk_mbstowcs_native(field, text, N);
  // A count equal to N leaves no room for the terminator: with N = 4, three units fit and four do
  // not.
  return units != static_cast<size_t>(-1) && units < N && field[units] == 0;
}

template <size_t N>
bool to_narrow(const char16_t (&field)[N], char* text) {
  char16_t copy[N + 1];
  memcpy(copy, field, sizeof field);
  copy[N] = 0;  // a field filled to its end has no terminator of its own
  // Filled with non-zero bytes so that the test of text[bytes] proves the conversion wrote a
  // terminator, rather than finding a stray zero.
  for (size_t i = 0; i < PFA_NAME_SIZE; ++i) text[i] = 1;
  size_t bytes = btk_wcstombs_native(text, copy, PFA_NAME_SIZE);
  return bytes != static_cast<size_t>(-1) && bytes < PFA_NAME_SIZE && text[bytes] == '\0';
}

// A negative index or a component that cannot be read gives an empty string, so a missing part
// does not count as one that fails to fit.
std::string location_part(pfa* h, int32_t index) {
  char text[PFA_NAME_SIZE];
  return index >= 0 && pfa_get_component(h, index, text, PFA_NAME_SIZE) == 0 ? text : "";
}

}  // namespace

extern "C" int32_t pfa_get_name_record(pfa* h, pfa_name_record* record) {
  if (!pfa_is_valid(h) || record == nullptr) return PFA_E_NOT_VALID;
  memset(record, 0, sizeof *record);
  char path[PFA_NAME_SIZE] = "";
  int32_t host = -1, device = -1, path_index = -1;
  pfa_location_indexes(h, &host, &device, &path_index);
  bool fits = true;
  if (h->loc_type == PfaStdFilesystem) {
    fits = to_wide(location_part(h, host).c_str(), record->host) &&
           to_wide(location_part(h, device).c_str(), record->device) && pfa_get_dos_path(h, path) == 0;
  } else if (pfa_get_full_name_low(h, path, 0, PFA_NAME_LOCATION) != PFA_E_NO_ERROR) {
    fits = false;
  }
  int32_t version = 0;
  // The status is not looked at, so a version that cannot be resolved does not fail the record.
  pfa_resolve_version(h, 0, &version);
  record->version = version;
  fits = fits && to_wide(path, record->path) && to_wide(location_part(h, PFA_COMP_NAME).c_str(), record->base) &&
         to_wide(location_part(h, PFA_COMP_EXT).c_str(), record->ext);
  if (fits) return PFA_E_NO_ERROR;
  // Wipes the fields filled before the one that failed.
  memset(record, 0, sizeof *record);
  return PFA_E_NO_SPACE;
}

extern "C" int32_t pfa_set_from_name_record(pfa* h, const pfa_name_record* record) {
  if (!pfa_is_valid(h) || record == nullptr) return PFA_E_NOT_VALID;
  char host[PFA_NAME_SIZE], device[PFA_NAME_SIZE], path[PFA_NAME_SIZE], base[PFA_NAME_SIZE], ext[PFA_NAME_SIZE];
  // All five fields are converted before the handle is touched, so a bad field leaves it
  // unchanged. A setter that fails later leaves the parts set before it in place.
  if (!to_narrow(record->host, host) || !to_narrow(record->device, device) || !to_narrow(record->path, path) ||
      !to_narrow(record->base, base) || !to_narrow(record->ext, ext))
    return PFA_E_INVALID_INPUT;
  int32_t status = PFA_E_NO_ERROR;
  if (host[0] != '\0' || device[0] != '\0') {
    status = pfa_set_host(h, host);
    if (status == PFA_E_NO_ERROR) status = pfa_set_device(h, device);
    if (status == PFA_E_NO_ERROR) status = pfa_set_path(h, path);
  } else {
    status = pfa_set_location(h, path, -1);
  }
  if (status == PFA_E_NO_ERROR) status = pfa_set_base_name(h, base);
  if (status == PFA_E_NO_ERROR) status = pfa_set_extension(h, ext);
  if (status == PFA_E_NO_ERROR) h->version = static_cast<int16_t>(record->version);
  return status;
}
