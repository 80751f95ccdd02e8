// The file-name parsers and composers: the self-contained grammar of
// parse_os_filename, the special and forbidden characters, the instance
// brackets, the model-name parsers over the file access layer's parser,
// and the composers' limits.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/files/name_parse.h"
#include "runtime/fileutil/files/name_parse.h"
#include "runtime/fileutil/fileutil.h"
#include "tests/support/console_capture.h"

namespace {

// Null becomes "(null)" and each unit from 0x80 up becomes one '?', so a failed comparison or a
// trace prints as plain ASCII. Two different non-ASCII texts of the same length therefore compare
// equal here, so use this only where the expected text is ASCII.
std::string narrow(const char16_t* text) {
  std::string out;
  if (text == nullptr) return "(null)";
  for (; *text != u'\0'; text++) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}
// It goes through c_str(), so the text ends at the first null unit. That lets a string resized
// beyond its text be compared by its text alone.
std::string narrow(const std::u16string& text) { return narrow(text.c_str()); }
// Each byte is widened to one unit without any decoding, so the names in the tables that use it
// have to stay ASCII.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
// Null and "" read the same here, so a table can write "" for a part that is missing. A test that
// cares about the difference has to look at the pointer itself.
std::string text_or_empty(const char16_t* p) { return p == nullptr ? "" : narrow(p); }

// Runs with the run mode on, so that the reports print, and gives back what
// they printed.
class PrintedReports {
 public:
  // Both settings are read in the initializer list, before the body changes them, so the
  // destructor can put back what the test found.
  PrintedReports() : mode_(get_run_mode()), crash_(dbg_err_crash_enabled()) {
    set_run_mode(1);
    dbg_err_crash_enable(1);
    dbg_err_set_order_debug(0);  // a serious-error report goes on
  }
  // The body runs before console_ is destroyed, so output is still captured while the settings go
  // back. The order-debug setting is not saved beforehand; it is set to -1 whatever it was.
  ~PrintedReports() {
    dbg_err_set_order_debug(-1);
    dbg_err_crash_enable(crash_);
    set_run_mode(mode_);
  }
  // Clearing both streams makes each call return only what was printed since the last one.
  // Comparing with "" thus shows that the calls in between printed nothing.
  std::string take() {
    std::string text = console_.reports();
    console_.out.clear();
    console_.err.clear();
    return text;
  }

 private:
  // Members are initialized in this order, so the two settings are read before the console capture
  // starts.
  int32_t mode_, crash_;
  ConsoleCapture console_;
};

// The loop covers 0 to 0x1FF without a gap, so an extra member in that range fails just as a
// missing one does. The null unit is expected to give 0, since it ends a name and is no part of
// it.
TEST(SpecialNameChars, TheFifteenMembersAndNoOthers) {
  const std::u16string members = u".@;/[]\\$<>~!():";
  for (char16_t c = 0; c < 0x200; c++) {
    const int32_t expected = c != 0 && members.find(c) != std::u16string::npos ? 1 : 0;
    EXPECT_EQ(expected, is_special_name_char(c)) << static_cast<int>(c);
  }
  // U+FF0E is the full-width form of '.', and it must not be folded to the point. U+FFFF tests the
  // top of the unit range.
  for (char16_t c : {u'\x7f', u'\xa4', u'\uff0e', u'\uffff'}) EXPECT_EQ(0, is_special_name_char(c));
  struct Row {
    const char16_t* name;
    int32_t special;
  } rows[] = {{u"bolt", 0}, {u"a b%#-_", 0}, {u"a.prt", 1}, {u"x~", 1}, {u"", 0}, {nullptr, 0}, {u"\u00e9t\u00e9", 0}};
  // One special character anywhere in the name is enough, as in "a.prt". Null and "" hold none and
  // give 0, and so do space, '%', '#', '-' and '_'.
  for (const Row& row : rows) EXPECT_EQ(row.special, name_has_special_chars(row.name)) << narrow(row.name);
}

// Each byte from 1 to 255 is tried after an 'a'. Zero is left out because it would end the name,
// and because strchr would find it as the terminator of the set.
TEST(ForbiddenFileNameChars, Set) {
  for (int c = 1; c < 256; c++) {
    const char name[3] = {'a', static_cast<char>(c), '\0'};
    const int32_t expected = strchr("\\/:*?\"<>|", c) != nullptr ? 1 : 0;
    EXPECT_EQ(expected, has_forbidden_filename_chars(name)) << c;
  }
  EXPECT_EQ(0, has_forbidden_filename_chars(""));
  EXPECT_EQ(0, has_forbidden_filename_chars(nullptr));
}

// The directory runs through the last '\', so the point in "d.e" of c:\d.e\f.g.7 does not count.
// After it, the first point past an optional leading one opens the extension, and the next '.' or
// ';' opens the version. A version may be empty, a lone sign or digits with an optional sign; with
// anything else, such as "1.2" in a.b.1.2, the whole element becomes the name.
TEST(ParseOsFilename, Grammar) {
  struct Row {
    std::string name, directory, base, extension, version;
  } rows[] = {
      {".profile", "", ".profile", "", ""},
      {"..x", "", ".", "x", ""},
      {"a.b;3", "", "a", "b", "3"},
      {"a;3", "", "a;3", "", ""},
      {"a.b.c", "", "a.b.c", "", ""},  // c is no version: all name
      {"a.b;c", "", "a.b;c", "", ""},
      {"a.b.+", "", "a", "b", "+"},  // a lone sign passes
      {"a.b.-12", "", "a", "b", "-12"},
      {"a.b.1.2", "", "a.b.1.2", "", ""},
      {"a.b.", "", "a", "b", ""},
      {"a.", "", "a", "", ""},
      {"c:\\d\\", "c:\\d\\", "", "", ""},
      {"x/y.z", "", "x/y", "z", ""},  // '/' is ordinary
      {"c:\\d.e\\f.g.7", "c:\\d.e\\", "f", "g", "7"},
      {"c:\\d\\.x.y", "c:\\d\\", ".x", "y", ""},
      {"", "", "", "", ""},
      {"c:f.prt", "", "c:f", "prt", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::u16string name = wide(row.name);
    // The parser hands back pointers instead of filling buffers, and the caller frees none of
    // them. Resetting them to null for each row keeps a result of the previous row from passing
    // for this one.
    char16_t *directory = nullptr, *base = nullptr, *extension = nullptr, *version = nullptr;
    ASSERT_EQ(0, parse_os_filename(name.c_str(), &directory, &base, &extension, &version));
    EXPECT_EQ(row.directory, text_or_empty(directory));
    EXPECT_EQ(row.base, text_or_empty(base));
    EXPECT_EQ(row.extension, text_or_empty(extension));
    EXPECT_EQ(row.version, text_or_empty(version));
    // An empty part comes back as null, never as an empty buffer.
    for (char16_t* part : {directory, base, extension, version})
      if (part != nullptr) {
        EXPECT_NE(u'\0', part[0]);
      }
  }
}

TEST(ParseOsFilename, LimitsAndNull) {
  PrintedReports reports;
  char16_t* base = nullptr;
  // Outputs the caller does not want may be null. This call also leaves base non-null, which gives
  // the check for null after the all-directory name something to prove.
  ASSERT_EQ(0, parse_os_filename(u"keep.me", nullptr, &base, nullptr, nullptr));
  // 260 units fit whole in each part: all directory, all name, all version.
  const std::u16string all_dir = std::u16string(259, u'd') + u"\\";
  // The three names reach 260 units in different ways: 259 + 1 for the directory with its '\', 260
  // for the name, and 4 + 256 for "a.b." with its version.
  const std::u16string all_name(260, u'n');
  const std::u16string long_version = u"a.b." + std::u16string(256, u'7');
  char16_t *directory, *extension, *version;
  ASSERT_EQ(0, parse_os_filename(all_dir.c_str(), &directory, &base, &extension, &version));
  EXPECT_EQ(all_dir, directory);
  EXPECT_EQ(nullptr, base);
  ASSERT_EQ(0, parse_os_filename(all_name.c_str(), &directory, &base, &extension, &version));
  EXPECT_EQ(all_name, base);
  ASSERT_EQ(0, parse_os_filename(long_version.c_str(), &directory, &base, &extension, &version));
  EXPECT_EQ(std::u16string(256, u'7'), version);
  EXPECT_EQ("", reports.take());

  // Over 260: reported, 11, and the last results stay as they were.
  const std::u16string too_long(261, u'n');
  // An address the parser cannot produce by itself: if base still points here after the refused
  // call, the output was not written at all, not even with null.
  static char16_t untouched[1];
  base = untouched;
  EXPECT_EQ(11, parse_os_filename(too_long.c_str(), nullptr, &base, nullptr, nullptr));
  EXPECT_EQ(untouched, base);
  EXPECT_EQ("parse_os_filename:  Filename too long (INFO MESSAGE)\n", reports.take());
  ASSERT_EQ(0, parse_os_filename(u"q", nullptr, &base, nullptr, nullptr));
  // A null name gives 92 and changes neither the pointer nor the text behind it, so the result of
  // the earlier call for "q" can still be read.
  EXPECT_EQ(92, parse_os_filename(nullptr, nullptr, &base, nullptr, nullptr));
  EXPECT_EQ(u"q", std::u16string(base));
}

// The cut is at the last point, here the second character, which leaves "." and "x". No rule for
// leading points is involved.
TEST(SplitNameExtW, LeadingDotsAreNotSpecial) {
  char16_t base[16], extension[16];
  ASSERT_EQ(0, split_name_ext_w(u"..x", base, extension));
  EXPECT_EQ(u".", std::u16string(base));
  EXPECT_EQ(u"x", std::u16string(extension));
}

// The two functions answer different questions. For "a<b>c>" the first reports an instance part
// while the cutter refuses the name with 11, and for "a<b" the first says 0 and the cutter still
// gives 11. Callers have to check the cutter's status and not rely on has_instance_part alone.
TEST(InstanceBrackets, HasAndCut) {
  struct Row {
    std::string name;
    int32_t has;
    int32_t status;
    std::string rest, bracketed;
  } rows[] = {
      {"a<b>.prt", 1, 0, "a.prt", "b"},
      {"d\\a<b>.prt.3", 1, 0, "d\\a.prt.3", "b"},
      {"d<x>\\a.prt", 0, 0, "d<x>\\a.prt", ""},  // only the last element counts
      {"a.prt", 0, 0, "a.prt", ""},
      {"a<b", 0, 11, "", ""},
      {"a<b>c>", 1, 11, "", ""},  // a stray '>' after the bracket
      {"a>x<b>", 1, 11, "", ""},  // or before it
      {"a<>", 1, 0, "a", ""},
      {"", 0, 0, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::u16string name = wide(row.name);
    EXPECT_EQ(row.has, has_instance_part(name.c_str()));
    // The "stale" filler shows that both outputs are written in each case: they come back empty
    // when there is no bracket text and also when the name is refused.
    char16_t rest[FILEUTIL_OS_PART_UNITS] = u"stale", bracketed[FILEUTIL_OS_PART_UNITS] = u"stale";
    EXPECT_EQ(row.status, cut_instance_brackets(name.c_str(), rest, bracketed));
    EXPECT_EQ(row.rest, narrow(rest));
    EXPECT_EQ(row.bracketed, narrow(bracketed));
    // Either output may be left out, or be the name itself.
    EXPECT_EQ(row.status, cut_instance_brackets(name.c_str(), nullptr, nullptr));
    std::u16string in_place = name;
    // The name needs the room of a full output buffer before it can serve as one. The added units
    // are null, so the name still ends where it did.
    in_place.resize(FILEUTIL_OS_PART_UNITS);
    // With the name as its own output, a refused name is emptied too. A caller who needs the
    // original after an 11 has to keep a copy.
    EXPECT_EQ(row.status, cut_instance_brackets(in_place.data(), in_place.data(), bracketed));
    EXPECT_EQ(row.rest, narrow(in_place.c_str()));
    EXPECT_EQ(row.bracketed, narrow(bracketed));
  }
  EXPECT_EQ(0, has_instance_part(nullptr));
  EXPECT_EQ(0, cut_instance_brackets(nullptr, nullptr, nullptr));
  // A name over the 260 units of the outputs is refused before any copy.
  const std::u16string too_long = std::u16string(258, u'a') + u"<b>";
  // Four units are enough for the bracketed part because a refused name only gets its outputs
  // emptied, which touches the first unit.
  char16_t rest[FILEUTIL_OS_PART_UNITS] = u"stale", bracketed[4] = u"st";
  EXPECT_EQ(11, cut_instance_brackets(too_long.c_str(), rest, bracketed));
  EXPECT_EQ(u"", std::u16string(rest));
  EXPECT_EQ(u"", std::u16string(bracketed));
}

// The generic name goes in brackets only if there is an instance name and the two differ: x with x
// gives "x", a with b gives "a<b>". If one of them is missing, the other stands alone. A '\' is
// added only when the directory does not already end in '\' or '/', and null and empty parts are
// both skipped along with their separators.
TEST(BuildModelFilename, Composes) {
  struct Row {
    const char16_t *directory, *instance, *generic, *extension, *version;
    std::string out;
  } rows[] = {
      {u"c:\\d", u"x", u"x", u"prt", u"2", "c:\\d\\x.prt.2"},
      {u"c:\\d", u"a", u"b", u"prt", u"2", "c:\\d\\a<b>.prt.2"},  // every piece at once
      {u"c:\\d/", u"a", u"b", u"prt", nullptr, "c:\\d/a<b>.prt"},
      {u"c:\\d\\", nullptr, u"b", u"asm", u"", "c:\\d\\b.asm"},
      {nullptr, u"a", u"", nullptr, u"3", "a.3"},
      {u"", u"", u"g", u"", u"", "g"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.out);
    char16_t out[260] = u"stale";
    EXPECT_EQ(0, build_model_filename(row.directory, row.instance, row.generic, row.extension, row.version, out));
    EXPECT_EQ(row.out, narrow(out));
  }
  char16_t out[260];
  EXPECT_EQ(0, build_instance_name(u"a", u"b", out));
  EXPECT_EQ(u"a<b>", std::u16string(out));
  // The number chooses the extension: 2 gives ".prt", and -1 leaves the extension off.
  EXPECT_EQ(0, build_instance_filename(u"a", u"b", 2, out));
  EXPECT_EQ(u"a<b>.prt", std::u16string(out));
  EXPECT_EQ(0, build_instance_filename(u"a", u"b", -1, out));
  EXPECT_EQ(u"a<b>", std::u16string(out));
  EXPECT_EQ(92, build_model_filename(u"d", u"a", u"b", u"prt", u"1", nullptr));
  // The output may be one of the parts.
  char16_t dir[260] = u"c:\\d";
  EXPECT_EQ(0, build_model_filename(dir, u"a", u"b", u"prt", nullptr, dir));
  EXPECT_EQ(u"c:\\d\\a<b>.prt", std::u16string(dir));
}

TEST(BuildModelFilename, LengthsAreSummedBeforeWriting) {
  // 259 units fit; 260 give 1 and an empty output, whichever part is long.
  const std::u16string d257(257, u'd'), g120(120, u'g');
  struct Row {
    std::u16string directory, instance, generic;
    int32_t status;
  } rows[] = {
      {d257, u"a", u"", 0},  // 257 + '\' + 1 = 259
      {d257 + u"\\", u"ab", u"", 1},
      {d257, u"ab", u"", 1},
      {u"", g120, g120 + g120, 1},
      {u"", u"x", g120 + g120 + std::u16string(16, u'g'), 0},  // 1 + 1 + 256 + 1 = 259
      {u"", u"x", g120 + g120 + std::u16string(17, u'g'), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(narrow(row.instance).substr(0, 8) + "/" + std::to_string(row.generic.size()));
    std::vector<char16_t> out(261, u'#');
    // The composer may use units 0 to 259, that is 259 units of text and the terminator. This mark
    // just behind them differs from the '#' filler and must survive both success and refusal.
    out[260] = u'%';
    const int32_t status = build_model_filename(row.directory.c_str(), row.instance.c_str(), row.generic.c_str(),
                                                nullptr, u"", out.data());
    const std::u16string written(out.data());
    if (row.status == 0) {
      EXPECT_EQ(0, status);
      EXPECT_GT(260u, written.size());
    } else {
      EXPECT_EQ(1, status);
      EXPECT_EQ(u"", written);
    }
    EXPECT_EQ(u'%', out[260]);
  }
}

}  // namespace

namespace {

// Null stays visible as "(null)", unlike in text_or_empty, so these tests can tell a null result
// from an empty buffer.
std::u16string of(const char16_t* text) { return text != nullptr ? std::u16string(text) : u"(null)"; }

TEST(ParseFilenameBuffer, BareNamesAndLimits) {
  PrintedReports reports;
  // base is larger than the 65-unit limit on base names would need, because a name without
  // directory or extension is copied whole.
  char16_t directory[261], base[300], extension[261], version[12];
  // A bare name comes back whole, even beyond the base-name limit.
  const std::u16string bare(100, u'b');
  ASSERT_EQ(0, parse_filename_buffer(bare.c_str(), directory, base, extension, version));
  EXPECT_EQ(bare, base);
  EXPECT_EQ(u"", of(directory) + of(extension) + of(version));
  ASSERT_EQ(0, parse_filename_buffer(u"bolt.prt.4", directory, base, extension, version));
  EXPECT_EQ(u"bolt", of(base));
  EXPECT_EQ(u"prt", of(extension));
  EXPECT_EQ(u"4", of(version));
  // A null name is no error here: it gives 0 and empty outputs, where parse_os_filename gives 92.
  EXPECT_EQ(0, parse_filename_buffer(nullptr, directory, base, extension, version));
  EXPECT_EQ(u"", of(base));
  EXPECT_EQ("", reports.take());

  // 65 units of base name pass, 66 are reported and refused.
  const std::u16string b65 = std::u16string(65, u'n') + u".prt", b66 = std::u16string(66, u'n') + u".prt";
  EXPECT_EQ(0, parse_filename_buffer(b65.c_str(), directory, base, extension, version));
  EXPECT_EQ(100, parse_filename_buffer(b66.c_str(), directory, base, extension, version));
  EXPECT_EQ(u"", of(base));
  EXPECT_EQ("parse_filename_buffer:  name too long (INFO MESSAGE)\n", reports.take());

  // 260 units pass the length test of parse_filename, the layer refuses
  // them; 261 never reach it.
  char16_t *d, *n, *e, *v;
  // 256 + 4 makes 260 units, and one more makes 261. The two fail at different steps, which the
  // status, 100 or 11, and the function named in the report tell apart.
  const std::u16string n260 = std::u16string(256, u'n') + u".prt", n261 = n260 + u"x";
  EXPECT_EQ(100, parse_filename(n260.c_str(), &d, &n, &e, &v));
  // On this failure the output is set to null, while parse_os_filename leaves its outputs alone
  // when it refuses a name.
  EXPECT_EQ(nullptr, n);
  EXPECT_EQ("parse_filename_buffer:  couldn't parse\n", reports.take());
  EXPECT_EQ(11, parse_filename(n261.c_str(), &d, &n, &e, &v));
  EXPECT_EQ("parse_filename:  Filename too long (INFO MESSAGE)\n", reports.take());
  ASSERT_EQ(0, parse_filename(u"bolt.asm", &d, &n, &e, &v));
  EXPECT_EQ(u"bolt", of(n));
  EXPECT_EQ(u"asm", of(e));
  // Missing parts come back as null pointers here, where parse_filename_buffer gives empty
  // buffers.
  EXPECT_EQ(nullptr, v);
  EXPECT_EQ(nullptr, d);
}

// Each name goes through both parsers. The generic one takes all of these rows with 0 and only
// decides whether the brackets form an instance. The model parser adds limits of 31 units for the
// model and instance names and a check of the type, giving 1 for a length and 100 for a type.
TEST(ModelNames, InstancesAndLimits) {
  const std::u16string g31(31, u'g'), g32(32, u'g');
  struct Row {
    std::u16string name;
    int32_t generic_status;  // of generic_parse_filename_buffer
    std::u16string instance, model;
    int32_t model_status;  // of parse_model_name
  } rows[] = {
      {u"a<b>.prt", 0, u"a", u"b", 0},
      {u"a<b>c.prt", 0, u"", u"a<b>c", 0},
      {u"<b>.prt", 0, u"", u"b", 0},
      {u"a<>.prt", 0, u"a", u"", 0},
      {u"a<" + g31 + u">.asm", 0, u"a", g31, 0},
      {u"a<" + g32 + u">.prt", 0, u"", u"a<" + g32 + u">", 1},  // not an instance; too long a model name
      {u"a<b>", 0, u"a", u"b", 0},                              // no extension: no type check
      {u"a<b>.drw", 0, u"a", u"b", 100},                        // a type without instances
      {u"a<b.drw", 0, u"", u"a<b", 100},                        // checked before the bracket
      {u"a<b>.xyz", 0, u"a", u"b", 100},                        // not in the table
      {g31 + u".prt", 0, u"", g31, 0},
      {g32 + u".prt", 0, u"", g32, 1},
      {g32 + u"<b>.prt", 0, g32, u"b", 1},  // the instance shares the 32-unit buffers
  };
  PrintedReports reports;
  for (const Row& row : rows) {
    SCOPED_TRACE(narrow(row.name));
    char16_t directory[261], instance[66] = u"stale", model[66] = u"stale", extension[261], version[12];
    EXPECT_EQ(row.generic_status,
              generic_parse_filename_buffer(row.name.c_str(), directory, instance, model, extension, version));
    EXPECT_EQ(row.instance, of(instance));
    EXPECT_EQ(row.model, of(model));
    // No row has a version, so the number must change from -1 to 0 both when the name is accepted
    // and when it is refused.
    int32_t number = -1;
    EXPECT_EQ(row.model_status, parse_model_name(row.name.c_str(), directory, instance, model, extension, &number));
    if (row.model_status == 0) {
      EXPECT_EQ(row.instance, of(instance));
      EXPECT_EQ(row.model, of(model));
    } else {
      // A refusal by the model parser empties the outputs, even though the generic parser had just
      // filled the same buffers for the same name.
      EXPECT_EQ(u"", of(instance) + of(model) + of(extension));
    }
    EXPECT_EQ(0, number);
  }
  EXPECT_NE(std::string::npos, reports.take().find("parse_model_name:  type can't have family name"));

  // A long extension refuses the name only when the extension is asked for.
  char16_t model[66], extension[261], out[32];
  // The four-unit extension gives 1 here. With a null extension output the same name passes, so
  // the status depends on which outputs the caller asks for.
  EXPECT_EQ(1, parse_model_name(u"bolt.abcd", nullptr, nullptr, model, extension, nullptr));
  EXPECT_EQ(0, parse_model_name(u"bolt.abcd", nullptr, nullptr, model, nullptr, nullptr));
  EXPECT_EQ(u"bolt", of(model));
  EXPECT_EQ(0, model_or_instance_name(u"bolt.abcd", out));
  EXPECT_EQ(u"bolt", of(out));
  // The instance name wins when there is one, so a<b>.prt gives "a"; without one the model name is
  // returned.
  EXPECT_EQ(0, model_or_instance_name(u"a<b>.prt", out));
  EXPECT_EQ(u"a", of(out));
  EXPECT_EQ(0, model_or_instance_name(u"bracket", out));
  EXPECT_EQ(u"bracket", of(out));
  // The output holds 32 units with the terminator, so a name of 32 units is refused with 1 and the
  // output emptied.
  EXPECT_EQ(1, model_or_instance_name(g32.c_str(), out));
  EXPECT_EQ(u"", of(out));
  EXPECT_EQ(92, model_or_instance_name(u"a", nullptr));
  EXPECT_EQ(92, parse_model_name(nullptr, nullptr, nullptr, model, nullptr, nullptr));
  int32_t number = 0;
  ASSERT_EQ(0, parse_model_name(u"bolt.prt.12", nullptr, nullptr, model, extension, &number));
  EXPECT_EQ(12, number);
  EXPECT_EQ(u"prt", of(extension));
}

// The parsers over the file access layer read a version after ';' as they
// read one after '.'; a ';' that is no version mark stays in the name.
TEST(ModelNames, VersionAfterSemicolon) {
  // In c:/d;3/bolt.asm;12 the ';' of the directory is ordinary text and only the one after the
  // extension opens a version; each '/' comes back as '\'. In bolt.prt;0 the tail is no version,
  // so the extension becomes "prt;0", which is too long for the model parser and gives 1.
  struct Row {
    std::u16string name;
    std::u16string directory, base, extension, version;
    int32_t model_status;
    std::u16string instance, model;
  } rows[] = {
      {u"a<b>.prt;7", u"", u"a<b>", u"prt", u"7", 0, u"a", u"b"},
      {u"a<b>.prt.7", u"", u"a<b>", u"prt", u"7", 0, u"a", u"b"},
      {u"c:\\d\\bolt.asm;12", u"c:\\d\\", u"bolt", u"asm", u"12", 0, u"", u"bolt"},
      {u"c:/d;3/bolt.asm;12", u"c:\\d;3\\", u"bolt", u"asm", u"12", 0, u"", u"bolt"},
      {u"bolt.prt;0", u"", u"bolt", u"prt;0", u"", 1, u"", u""},  // no version: 0 is none
      {u"bolt.prt;x", u"", u"bolt", u"prt;x", u"", 1, u"", u""},
      {u"bolt;7", u"", u"bolt;7", u"", u"", 0, u"", u"bolt;7"},  // only after the extension's dot
      {u".cfg;7", u"", u".cfg;7", u"", u"", 0, u"", u".cfg;7"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(narrow(row.name));
    char16_t *d = nullptr, *n = nullptr, *e = nullptr, *v = nullptr;
    // parse_filename takes each of these names, including those the model parser refuses below,
    // because it does not limit the extension to three units.
    ASSERT_EQ(0, parse_filename(row.name.c_str(), &d, &n, &e, &v));
    EXPECT_EQ(row.directory, d != nullptr ? std::u16string(d) : u"");
    EXPECT_EQ(row.base, n != nullptr ? std::u16string(n) : u"");
    EXPECT_EQ(row.extension, e != nullptr ? std::u16string(e) : u"");
    EXPECT_EQ(row.version, v != nullptr ? std::u16string(v) : u"");

    char16_t directory[261], instance[66], model[66], extension[261];
    int32_t number = -1;
    EXPECT_EQ(row.model_status, parse_model_name(row.name.c_str(), directory, instance, model, extension, &number));
    EXPECT_EQ(row.instance, std::u16string(instance));
    EXPECT_EQ(row.model, std::u16string(model));
    EXPECT_EQ(row.model_status == 0 ? row.extension : u"", std::u16string(extension));
    // The number is the version's value only if the name was accepted and has one; otherwise it
    // must be 0, not the -1 set above.
    EXPECT_EQ(row.model_status == 0 && !row.version.empty() ? std::stoi(narrow(row.version)) : 0, number);
  }
}

// Both parsers refuse a bracket that is not closed and a '>' before the '<'. This is stricter than
// split_instance_name, which takes a>b<c> and gives "a>b" as the instance.
TEST(InstanceFilename, Pointers) {
  struct Row {
    std::u16string name;
    int32_t instance_status, bracketed_status;
    std::u16string instance, model, extension, version;
  } rows[] = {
      {u"a<b>.prt.3", 0, 0, u"a", u"b", u"prt", u"3"},
      {u"bolt.prt", 0, 0, u"(null)", u"bolt", u"prt", u"(null)"},
      {u"bolt", 0, 0, u"(null)", u"bolt", u"(null)", u"(null)"},
      {u"a<b.prt", 11, 11, u"(null)", u"(null)", u"(null)", u"(null)"},
      {u"a>b<c>.prt", 11, 11, u"(null)", u"(null)", u"(null)", u"(null)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(narrow(row.name));
    // The pointers start without a value, so the checks after a refused name depend on the parser
    // setting each output to null before it returns 11.
    char16_t *d, *i, *m, *e, *v;
    EXPECT_EQ(row.instance_status, parse_instance_filename(row.name.c_str(), &d, &i, &m, &e, &v));
    EXPECT_EQ(row.instance, of(i));
    EXPECT_EQ(row.model, of(m));
    EXPECT_EQ(row.extension, of(e));
    EXPECT_EQ(row.version, of(v));
    EXPECT_EQ(row.bracketed_status, parse_bracketed_filename(row.name.c_str(), &d, &i, &m, &e, &v));
    EXPECT_EQ(row.instance, of(i));
    EXPECT_EQ(row.model, of(m));
  }
  // The bracketed parser takes the first '<' anywhere; the instance parser
  // only in the last element.
  char16_t *d, *i, *m, *e, *v;
  ASSERT_EQ(0, parse_instance_filename(u"d<x>\\a.prt", &d, &i, &m, &e, &v));
  // The name is accepted, and the <x> in the directory does not make an instance.
  EXPECT_EQ(u"(null)", of(i));
  ASSERT_EQ(0, parse_bracketed_filename(u"a<x>.prt", &d, &i, &m, &e, &v));
  EXPECT_EQ(u"a", of(i));
  EXPECT_EQ(u"x", of(m));
}

}  // namespace
