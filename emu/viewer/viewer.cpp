// The recording viewer control.
#include "emu/viewer/viewer.h"

namespace emuviewer {

const char* const kViewerClassId = "{1ED48504-8834-11D5-AC75-0008C73FD642}";

// The function-local static is built on first use, so it is ready even during static
// initialization.
static std::vector<std::u16string>& process_log() {
  static std::vector<std::u16string> log;
  return log;
}

bool ViewerControl::Invoke(int32_t dispatch_id, const char16_t* path) {
  if (dispatch_id != kDispatchShowModel) return false;
  // A null path is still recorded, as an empty string.
  std::u16string p = path ? path : u"";
  shown_.push_back(p);
  process_log().push_back(p);
  return true;
}

void ViewerControl::LoadState(const uint8_t* data, size_t size) {
  // Null data gives an empty range whatever the size, which clears any earlier state.
  state_.assign(data, data + (data != nullptr ? size : 0));
}

const std::vector<std::u16string>& shown_paths() { return process_log(); }
void clear_shown_paths() { process_log().clear(); }

}  // namespace emuviewer
