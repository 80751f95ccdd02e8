// Stand-in for the model viewer control the part dialogs embed. It shows
// nothing; it records each model path it is asked to show, in order.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace emuviewer {

// The control's class id, as the dialogs create it.
extern const char* const kViewerClassId;
// The dispatch id of the method that shows a model file.
constexpr int32_t kDispatchShowModel = 4;

class ViewerControl {
 public:
  // Invokes a dispatch method with one string argument; returns false for an
  // unknown dispatch id (nothing is recorded then).
  bool Invoke(int32_t dispatch_id, const char16_t* path);
  // The persisted initial state the container hands over at creation;
  // kept as given.
  void LoadState(const uint8_t* data, size_t size);
  const std::vector<uint8_t>& state() const { return state_; }
  const std::vector<std::u16string>& shown() const { return shown_; }

 private:
  std::vector<std::u16string> shown_;
  std::vector<uint8_t> state_;
};

// Every path shown by any viewer of the process, in order; tests read it.
const std::vector<std::u16string>& shown_paths();
void clear_shown_paths();

}  // namespace emuviewer
