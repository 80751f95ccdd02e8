// The instance-form and extension splitters and the delimiter appender:
// their results, null arguments, outputs that are the name itself, and
// buffers of exactly the size they need, whose guard bytes must come back
// untouched.
#include <limits.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/file_names.h"
#include "tests/support/console_capture.h"

namespace {

constexpr size_t kGuard = 16;

// A buffer of size elements followed by guard elements, all filled with
// fill; intact() tells whether the guard still holds only fill.
template <class T>
class Guarded {
 public:
  Guarded(size_t size, T fill) : size_(size), fill_(fill), data_(size + kGuard, fill) {}
  T* get() { return data_.data(); }
  bool intact() const {
    for (size_t i = size_; i < data_.size(); i++)
      if (data_[i] != fill_) return false;
    return true;
  }

 private:
  size_t size_;
  T fill_;
  std::vector<T> data_;
};

std::string split_narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

TEST(SplitInstanceName, Parts) {
  const std::string long_generic(40, 'g');
  const std::string long_name = std::string(268, 'i') + "<b>";  // the longest name taken
  struct Row {
    std::string name, model, instance;
  } rows[] = {
      {"a<b>", "b", "a"},
      {"a<b>c", "a<b>c", ""},  // the bracket must end the name
      {"<b>", "b", ""},
      {"a<>", "", "a"},
      {"a<b<c>", "b<c", "a"},    // the first '<' opens
      {"a>b<c>", "c", "a>b"},    // a '>' before the '<' belongs to the instance
      {"a<b>c>", "a<b>c>", ""},  // the first '>' after the '<' must be the last
      {"a<b", "a<b", ""},
      {"ab>", "ab>", ""},
      {"", "", ""},
      {"x<" + long_generic + ">", long_generic, "x"},  // no limit on the bracketed part
      {long_name, "b", std::string(268, 'i')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Outputs of exactly the name's size.
    Guarded<char> model(row.name.size() + 1, '#'), instance(row.name.size() + 1, '#');
    ASSERT_EQ(0, split_instance_name(row.name.c_str(), model.get(), instance.get()));
    EXPECT_EQ(row.model, model.get());
    EXPECT_EQ(row.instance, instance.get());
    EXPECT_TRUE(model.intact());
    EXPECT_TRUE(instance.intact());

    // Either output may be the name itself.
    std::string in_place = row.name, other(row.name.size() + 1, '#');
    ASSERT_EQ(0, split_instance_name(in_place.data(), in_place.data(), other.data()));
    EXPECT_EQ(row.model, in_place.c_str());
    EXPECT_EQ(row.instance, other.c_str());
    in_place = row.name;
    ASSERT_EQ(0, split_instance_name(in_place.data(), other.data(), in_place.data()));
    EXPECT_EQ(row.model, other.c_str());
    EXPECT_EQ(row.instance, in_place.c_str());
  }
}

TEST(SplitInstanceName, NameOver271BytesGives11AndEmptyOutputs) {
  const std::string name = std::string(269, 'i') + "<b>";
  std::string model(400, '#'), instance(400, '#');
  EXPECT_EQ(11, split_instance_name(name.c_str(), model.data(), instance.data()));
  EXPECT_STREQ("", model.c_str());
  EXPECT_STREQ("", instance.c_str());
  EXPECT_EQ('#', model[1]);  // nothing written past the emptied first byte
}

TEST(SplitInstanceName, NullArgumentsGive92AndEmptyOutputs) {
  for (int missing = 0; missing < 3; missing++) {
    SCOPED_TRACE(missing);
    char model[8] = "stale", instance[8] = "stale";
    EXPECT_EQ(92, split_instance_name(missing == 0 ? nullptr : "a<b>", missing == 1 ? nullptr : model,
                                      missing == 2 ? nullptr : instance));
    if (missing != 1) {
      EXPECT_STREQ("", model);
    }
    if (missing != 2) {
      EXPECT_STREQ("", instance);
    }
  }
}

TEST(SplitNameExtW, Parts) {
  const std::u16string long_name = std::u16string(300, u'n') + u".prt";
  struct Row {
    std::u16string name, base, extension;
  } rows[] = {
      {u"a.b.c", u"a.b", u"c"},  // the last dot
      {u".x", u"", u"x"},        // a leading dot is no different
      {u"abc", u"abc", u""},
      {u"a.", u"a", u""},
      {u".", u"", u""},
      {u"", u"", u""},
      {u"d.x\\f", u"d", u"x\\f"},  // delimiters are ordinary units here
      {u"\u00e9t\u00e9.\u6587\U0001F600", u"\u00e9t\u00e9", u"\u6587\U0001F600"},
      {long_name, std::u16string(300, u'n'), u"prt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(split_narrow(row.name));
    Guarded<char16_t> base(row.name.size() + 1, u'#'), extension(row.name.size() + 1, u'#');
    ASSERT_EQ(0, split_name_ext_w(row.name.c_str(), base.get(), extension.get()));
    EXPECT_EQ(row.base, base.get());
    EXPECT_EQ(row.extension, extension.get());
    EXPECT_TRUE(base.intact());
    EXPECT_TRUE(extension.intact());

    // Either output may be left out, or be the name itself.
    std::u16string other(row.name.size() + 1, u'#');
    ASSERT_EQ(0, split_name_ext_w(row.name.c_str(), nullptr, other.data()));
    EXPECT_EQ(row.extension, other.c_str());
    ASSERT_EQ(0, split_name_ext_w(row.name.c_str(), other.data(), nullptr));
    EXPECT_EQ(row.base, other.c_str());
    std::u16string in_place = row.name;
    ASSERT_EQ(0, split_name_ext_w(in_place.data(), in_place.data(), other.data()));
    EXPECT_EQ(row.base, in_place.c_str());
    EXPECT_EQ(row.extension, other.c_str());
    in_place = row.name;
    ASSERT_EQ(0, split_name_ext_w(in_place.data(), other.data(), in_place.data()));
    EXPECT_EQ(row.base, other.c_str());
    EXPECT_EQ(row.extension, in_place.c_str());
  }
}

TEST(SplitNameExtW, NullNameGives92AndEmptyOutputs) {
  char16_t base[8] = u"stale", extension[8] = u"stale";
  EXPECT_EQ(92, split_name_ext_w(nullptr, base, extension));
  EXPECT_EQ(std::u16string(), base);
  EXPECT_EQ(std::u16string(), extension);
  EXPECT_EQ(92, split_name_ext_w(nullptr, nullptr, nullptr));
}

TEST(AddDirDelim, AppendsWithinTheLimit) {
  const std::string fits(258, 'p'), at_limit(259, 'p');
  struct Row {
    std::string path;
    int32_t limit;
    char delimiter;
    int32_t allow_empty;
    int32_t result;
    std::string after;
    const char* report;  // the limit reported, or null for none
  } rows[] = {
      {"C:\\dir", 260, '\\', 0, 1, "C:\\dir\\", nullptr},
      {"C:\\dir", FILEUTIL_NO_LIMIT, '/', 0, 1, "C:\\dir/", nullptr},
      {"C:\\dir/", 260, '\\', 0, 0, "C:\\dir/", nullptr},  // either delimiter ends it
      {"C:\\dir\\", 260, '/', 0, 0, "C:\\dir\\", nullptr},
      {"", 260, '\\', 0, 0, "", nullptr},
      {"", 260, '\\', 1, 1, "\\", nullptr},
      {fits, 260, '\\', 0, 1, fits + "\\", nullptr},  // 260 bytes with the terminator
      {at_limit, 260, '\\', 0, 0, at_limit, "260"},
      {"", 2, '/', 1, 1, "/", nullptr},
      {"", 1, '/', 1, 0, "", "1"},  // no room for the delimiter
      {"ab", 0, '/', 0, 0, "ab", "0"},
      {"ab", -2, '/', 0, 0, "ab", "-2"},
      {"ab", INT32_MIN, '/', 0, 0, "ab", "-2147483648"},
      {"ab", INT32_MAX, '/', 0, 1, "ab/", nullptr},
  };
  ConsoleCapture console;
  const int32_t mode = get_run_mode();
  set_run_mode(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.substr(0, 12) + " limit " + std::to_string(row.limit));
    // A buffer of the limit's size where the limit is one a caller could
    // have, else one with just room for the delimiter.
    const size_t size =
        row.limit > static_cast<int32_t>(row.path.size()) && row.limit <= 1024 ? row.limit : row.path.size() + 2;
    Guarded<char> path(size, '#');
    memcpy(path.get(), row.path.c_str(), row.path.size() + 1);
    console.out.clear();
    console.err.clear();
    EXPECT_EQ(row.result, add_dir_delim(path.get(), row.limit, row.delimiter, row.allow_empty));
    EXPECT_EQ(row.after, path.get());
    EXPECT_TRUE(path.intact());
    const std::string expected =
        row.report != nullptr ? std::string("add_dir_delim:  max len of ") + row.report + " exceeded (INFO MESSAGE)\n"
                              : "";
    EXPECT_EQ(expected, console.out + console.err);
  }
  EXPECT_EQ(0, add_dir_delim(nullptr, 260, '\\', 1));
  set_run_mode(mode);
}

}  // namespace
