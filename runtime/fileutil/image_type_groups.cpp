// The five fixed groups of image file types, as model file type ids.
#include "runtime/fileutil/file_settings.h"
#include "runtime/fileutil/fileutil.h"

namespace {

// Kind 0: IMF TX1 TX3 TX4 TIF TGA PIC RGB JPG RLA GIF BMP PNG SHD HDR EXR.
const int32_t kAllImages[16] = {587, 588, 589, 590, 563, 591, 592, 593, 566, 594, 567, 583, 564, 580, 644, 645};
// Kinds 2 and 3: IMF TX3 TX4 TIF TGA PIC RGB JPG RLA GIF BMP PNG. Kind 3 is
// a list of its own, so that a caller of one never sees the other's address.
const int32_t kPlainImages[12] = {587, 589, 590, 563, 591, 592, 593, 566, 594, 567, 583, 564};
const int32_t kPlainImagesCopy[12] = {587, 589, 590, 563, 591, 592, 593, 566, 594, 567, 583, 564};
// Kind 4: TIF JPG HDR EXR.
const int32_t kPhotoImages[4] = {563, 566, 644, 645};

bool group_of(int32_t kind, const int32_t** list, int32_t* count) {
  switch (kind) {
    case 0: *list = kAllImages, *count = 16; return true;
    case 1: *list = kAllImages, *count = 13; return true;  // IMF through PNG
    case 2: *list = kPlainImages, *count = 12; return true;
    case 3: *list = kPlainImagesCopy, *count = 12; return true;
    case 4: *list = kPhotoImages, *count = 4; return true;
    default: *list = nullptr, *count = 0; return false;
  }
}

}  // namespace

extern "C" int32_t image_type_group(int32_t kind, const int32_t** list, int32_t* count) {
  const int32_t* found = nullptr;
  int32_t n = 0;
  const bool known = group_of(kind, &found, &n);
  if (list != nullptr) *list = found;
  if (count != nullptr) *count = n;
  return known ? 0 : FILEUTIL_NO_RESULT;
}

extern "C" int32_t is_image_type_in_group(int32_t kind, int32_t type_id) {
  const int32_t* list = nullptr;
  int32_t count = 0;
  if (!group_of(kind, &list, &count)) return 0;
  for (int32_t i = 0; i < count; ++i)
    if (list[i] == type_id) return 1;
  return 0;
}
