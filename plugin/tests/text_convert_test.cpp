// Text on its way to and from the host: the toolkit's converters and
// revision query as the plug-in calls them, and the plug-in's sized
// widening and bounded narrowing of host names.
#include <gtest/gtest.h>

#include <string>

#include "binding/startup/tk_text.h"
#include "plugin/tests/fake_host.h"
#include "plugin/tests/plugin_test_env.h"
#include "plugin/wide_text.h"
#include "runtime/encoding/language/unicode_state.h"

namespace {

// 31 CJK characters: 93 bytes in UTF-8, the most a host name can need.
std::string LongestCjkName() {
  std::string name;
  for (int i = 0; i < 31; ++i) name += "\xE5\xAE\x8B";  // 宋
  return name;
}

TEST(ToolkitText, RevisionCheckWritesTwoWhateverIsAsked) {
  int32_t revision = 0;
  EXPECT_EQ(ProToolkitRevisionCheck(2, &revision), 0);
  EXPECT_EQ(revision, 2);
  revision = 0;
  EXPECT_EQ(ProToolkitRevisionCheck(3, &revision), -1);
  EXPECT_EQ(revision, 2);
  EXPECT_EQ(ProToolkitRevisionCheck(2, nullptr), 0);
}

TEST(ToolkitText, WidenAndNarrowInUnicodeMode) {
  ASSERT_FALSE(btk_running_mode_is_legacy()) << "the tests run in \"Unicode\" mode";
  char16_t wide[8] = {u'x', u'x', 0};
  EXPECT_EQ(ProTextWiden(nullptr, "abc"), nullptr);
  EXPECT_EQ(ProTextWiden(wide, ""), wide);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(ProTextWiden(wide, "\xE5\xAE\x8B\xE4\xBD\x93"), wide);  // 宋体 in UTF-8
  EXPECT_EQ(std::u16string(wide), u"宋体");
  // Code-page-936 bytes are read by the UTF-8 rules, not by their own code
  // page: the conversion fails at the first byte.
  EXPECT_EQ(ProTextWiden(wide, "\xCB\xCE\xCC\xE5"), nullptr);

  char narrow[16] = "xx";
  EXPECT_EQ(ProTextNarrow(nullptr, u"abc"), nullptr);
  EXPECT_EQ(ProTextNarrow(narrow, u""), narrow);
  EXPECT_STREQ(narrow, "");
  EXPECT_EQ(ProTextNarrow(narrow, u"宋体"), narrow);
  EXPECT_STREQ(narrow, "\xE5\xAE\x8B\xE4\xBD\x93");
}

TEST(PluginWideText, WideningIsMeasuredInUnitsBeforeTheBufferIsWritten) {
  const struct {
    std::string text;
    int32_t units;
    bool fits;
  } cases[] = {
      {std::string(31, 'a'), 32, true},
      {std::string(32, 'a'), 32, false},
      {std::string(259, 'p'), 260, true},
      {std::string(260, 'p'), 260, false},
      {LongestCjkName(), 32, true},  // 93 bytes, 31 units
      {LongestCjkName() + "a", 32, false},
      {"", 1, true},
      {"a", 1, false},
  };
  for (const auto& c : cases) {
    // The buffer has exactly the units given, so ASan sees any write past it.
    std::u16string buffer(static_cast<size_t>(c.units), u'#');
    EXPECT_EQ(CStringToWideFitting(c.text.c_str(), buffer.data(), c.units), c.fits) << c.text.size();
    if (c.fits)
      EXPECT_EQ(fakehost::Utf8(buffer.c_str()), c.text);
    else
      EXPECT_EQ(buffer[0], 0) << "a refused text leaves the buffer empty";
  }
}

TEST(PluginWideText, HostNamesNarrowWithinTheirBounds) {
  ProName name = {};
  const std::u16string cjk = fakehost::Utf16(LongestCjkName());
  std::copy(cjk.begin(), cjk.end(), name);
  EXPECT_STREQ(HostNameNarrowed(name), LongestCjkName().c_str());

  // A name that fills its 32 units without a terminator is read as 31.
  for (char16_t& unit : name) unit = u'n';
  EXPECT_STREQ(HostNameNarrowed(name), std::string(31, 'n').c_str());
  EXPECT_STREQ(HostNameInCodePage(name), std::string(31, 'n').c_str());

  // The system code page (936 here) for the framework's conversion.
  const ProName song = u"宋体";
  EXPECT_STREQ(HostNameInCodePage(song), "\xCB\xCE\xCC\xE5");
  EXPECT_STREQ(HostNameNarrowed(song), "\xE5\xAE\x8B\xE4\xBD\x93");
}

}  // namespace
