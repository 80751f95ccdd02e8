// Cutting UTF-8 text to a room: never half a character.
#include <gtest/gtest.h>

#include <string>

#include "runtime/encoding/utf/utf_primitives.h"

namespace {

TEST(Utf8Fit, CutsOnlyBetweenCharacters) {
  // "a", U+00E9 (2 bytes), U+20AC (3 bytes), U+1F600 (4 bytes), "z".
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
  struct Case {
    size_t room;
    size_t fit;
  };
  const Case cases[] = {
      {0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {7, 6}, {8, 6}, {9, 6}, {10, 10}, {11, 11}, {99, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(btk_utf8_fit(text.data(), text.size(), c.room), c.fit) << "room " << c.room;
}

}  // namespace
