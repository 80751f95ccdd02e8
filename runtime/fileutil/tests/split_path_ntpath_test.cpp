// The wide path splitter against Python's ntpath on 10,000 generated paths
// (data/split_path_ntpath.tsv, written by gen_split_path_cases.py): the
// drive, directory and file parts agree, and where the two readings differ
// by design the difference is a row of its own below.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"

namespace {

std::u16string utf16_with_surrogates(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (int k = 1; k < n; k++) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += n;
  }
  return out;
}

struct Parts {
  std::u16string host, device, directory, name, extension;
  int32_t version = 0;
};

Parts split(const std::u16string& path) {
  char16_t host[FILEUTIL_PATH_UNITS], device[FILEUTIL_PATH_UNITS], directory[FILEUTIL_PATH_UNITS],
      name[FILEUTIL_PATH_UNITS], extension[FILEUTIL_PATH_UNITS];
  Parts p;
  split_path_w(path.c_str(), host, device, directory, name, extension, &p.version);
  p.host = host;
  p.device = device;
  p.directory = directory;
  p.name = name;
  p.extension = extension;
  return p;
}

// The drive as ntpath writes it: "\\host\share" or "c:".
std::u16string drive_of(const Parts& p) {
  if (!p.host.empty()) return u"\\\\" + p.host + u"\\" + p.device;
  return p.device.empty() ? std::u16string() : p.device + u":";
}

bool is_delimiter(char16_t c) { return c == u'\\' || c == u'/'; }

// ntpath's head leaves the directory's trailing delimiters out, unless
// the directory is nothing but delimiters (a root).
std::u16string without_trailing_delimiters(const std::u16string& directory) {
  size_t n = directory.size();
  while (n > 0 && is_delimiter(directory[n - 1])) n--;
  return n == 0 ? directory : directory.substr(0, n);
}

TEST(SplitPathNtpath, AgreesOnGeneratedPaths) {
  std::ifstream file(FILEUTIL_TEST_DATA "/split_path_ntpath.tsv");
  ASSERT_TRUE(file.good()) << "run runtime/fileutil/tests/gen_split_path_cases.py";
  std::string line;
  int checked = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    const std::u16string path = utf16_with_surrogates(line.substr(0, tab));
    size_t drive_len, head_len, tail_len, name_len, extension_len;
    long long version;
    ASSERT_EQ(6, sscanf(line.c_str() + tab + 1, "%zu %zu %zu %lld %zu %zu", &drive_len, &head_len, &tail_len, &version,
                        &name_len, &extension_len))
        << line;
    const Parts p = split(path);
    SCOPED_TRACE(line);
    EXPECT_EQ(path.substr(0, drive_len), drive_of(p));
    // The directory keeps its last delimiter; ntpath's head does not.
    const std::u16string rest = path.substr(drive_len);
    EXPECT_EQ(rest.substr(0, rest.size() - tail_len), p.directory);
    EXPECT_EQ(path.substr(drive_len, head_len - drive_len), without_trailing_delimiters(p.directory));
    // The file part: ntpath's tail less its version suffix, which ntpath
    // does not know, split by ntpath.splitext.
    const std::u16string tail = path.substr(path.size() - tail_len);
    EXPECT_EQ(version, p.version);
    EXPECT_EQ(tail.substr(0, name_len), p.name);
    EXPECT_EQ(extension_len, p.extension.size());
    if (++checked % 1000 == 0 && HasFailure()) break;
  }
  EXPECT_EQ(10000, checked);
}

// Where the splitter reads a path otherwise than ntpath, by design: what
// ntpath gives, and what we give.
struct Departure {
  const char16_t* path;
  const char* why;
  const char16_t* ntpath_drive;
  const char16_t* ntpath_head;
  const char16_t* ntpath_tail_ext;  // ntpath.splitext of the tail, its extension without the dot
  Parts ours;
};

TEST(SplitPathNtpath, NamedDepartures) {
  const Departure rows[] = {
      {u"C:\\dir\\part.prt.3",
       "a version suffix is cut off before the extension",
       u"C:",
       u"C:\\dir",
       u"3",
       {u"", u"C", u"\\dir\\", u"part", u"prt", 3}},
      {u"a\\b.asm;12", "a version after ';'", u"", u"a", u"asm;12", {u"", u"", u"a\\", u"b", u"asm", 12}},
      {u"C:\\dir\\\\",
       "the directory keeps its trailing delimiters",
       u"C:",
       u"C:\\dir",
       u"",
       {u"", u"C", u"\\dir\\\\", u"", u"", 0}},
      {u"..a",
       "a name of leading dots still has an extension after its last dot",
       u"",
       u"",
       u"",
       {u"", u"", u"", u".", u"a", 0}},
      {u"abc:def\\x.txt",
       "a device of several letters before the first ':'",
       u"",
       u"abc:def",
       u"txt",
       {u"", u"abc", u"def\\", u"x", u"txt", 0}},
      {u"$vol\\dir\\f.txt",
       "a '$' device keeps the rest of the path",
       u"",
       u"$vol\\dir",
       u"txt",
       {u"", u"vol", u"\\dir\\", u"f", u"txt", 0}},
      {u"//srv/share/x.txt",
       "a host only after two backslashes",
       u"//srv/share",
       u"//srv/share/",
       u"txt",
       {u"", u"", u"//srv/share/", u"x", u"txt", 0}},
      {u"\\\\srv", "a host without a share is no host", u"\\\\srv", u"\\\\srv", u"", {u"", u"", u"", u"", u"", 0}},
  };
  for (const Departure& row : rows) {
    SCOPED_TRACE(row.why);
    const Parts p = split(row.path);
    EXPECT_EQ(row.ours.host, p.host);
    EXPECT_EQ(row.ours.device, p.device);
    EXPECT_EQ(row.ours.directory, p.directory);
    EXPECT_EQ(row.ours.name, p.name);
    EXPECT_EQ(row.ours.extension, p.extension);
    EXPECT_EQ(row.ours.version, p.version);
    // And it is a departure: ntpath's reading (checked by hand with Python
    // 3.11) is not ours.
    const bool same = row.ntpath_drive == drive_of(p) && std::u16string(row.ntpath_head) == drive_of(p) + p.directory &&
                      std::u16string(row.ntpath_tail_ext) == p.extension && p.version == 0;
    EXPECT_FALSE(same) << "not a departure";
  }
}

}  // namespace
