// Fuzz target of the search-path lists: fuzz-made directory texts added to
// and removed from the lists of fuzz-made keys, and files looked up along
// them.
//
// Input: operations until the input ends, each one byte (low two bits: 0
// add, 1 remove, 2 find; the next bits: the key, 0 to 9) and a text (bytes
// up to a zero byte, as 16-bit units: see units_of).
//
// Checked against one list per key kept beside: add answers 1 exactly for
// keys 1 to 7 and texts under 260 units, remove answers 1 exactly when the
// text is in the key's list, each text is there once; a found name is
// terminated within 260 units. Every list is emptied after each input.
#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/files/search_path.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  std::vector<std::u16string> lists[8];
  while (!input.empty()) {
    const uint8_t op = input.byte();
    const int32_t key = (op >> 2) % 10;
    const std::u16string text = qev_fuzz::units_of(input.text());
    if (text.find(u'\0') != std::u16string::npos) continue;
    const auto copy = qev_fuzz::exact_copy(text);
    const bool listed = key >= 1 && key <= 7;
    std::vector<std::u16string>* list = listed ? &lists[key] : nullptr;
    const bool present = list != nullptr && std::find(list->begin(), list->end(), text) != list->end();
    switch (op & 3) {
      case 0: {
        const int32_t want = listed && text.size() < SEARCH_PATH_DIR_UNITS ? 1 : 0;
        if (search_path_add(key, copy.get()) != want) fail("add", std::to_string(key));
        if (want == 1 && !present) list->push_back(text);
        break;
      }
      case 1: {
        if (search_path_remove(key, copy.get()) != (present ? 1 : 0)) fail("remove", std::to_string(key));
        if (present) list->erase(std::find(list->begin(), list->end(), text));
        break;
      }
      default: {
        char16_t out[SEARCH_PATH_DIR_UNITS + 8];
        for (char16_t& u : out) u = 0xFFFF;
        const int32_t found = search_path_find(copy.get(), key, out);
        if (found == 1 && std::find(out, out + SEARCH_PATH_DIR_UNITS, u'\0') == out + SEARCH_PATH_DIR_UNITS)
          fail("found name not terminated");
        if (found != 0 && (list == nullptr || list->empty())) fail("found without directories");
        break;
      }
    }
  }
  for (int32_t key = 1; key <= 7; ++key)
    for (const std::u16string& text : lists[key])
      if (search_path_remove(key, qev_fuzz::exact_copy(text).get()) != 1) fail("left over", std::to_string(key));
  return 0;
}
