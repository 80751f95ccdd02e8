// Host, device and path of a handle on the standard file system (host 0,
// device 1, path 2): setting them from text, splitting into fixed-width
// buffers, and setting all five parts at once.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/tests/pfa_component_fixture.h"

namespace {

// The indexes start at 9, a value neither lookup answers, so an output left unwritten shows up.
// The second lookup must replace 0, 1 and 2 with -1 rather than leave them standing.
TEST(PfaLocationParts, Indexes) {
  SKIP_UNLESS_WINDOWS_LOCATION();
  HandleFixture f;
  int32_t host = 9, device = 9, path = 9;
  pfa_location_indexes(f.h, &host, &device, &path);
  EXPECT_EQ(host, 0);
  EXPECT_EQ(device, 1);
  EXPECT_EQ(path, 2);
  f.h->loc_type = 13;  // no location registered there
  pfa_location_indexes(f.h, &host, &device, &path);
  EXPECT_EQ(host, -1);
  EXPECT_EQ(device, -1);
  EXPECT_EQ(path, -1);
  EXPECT_EQ(pfa_set_host(f.h, "h"), PFA_E_NOT_VALID) << "the location has no host";
}

// Backslashes become slashes, "./" pieces go, and a closing slash is added unless the text is
// empty. ".." is kept and not resolved. A last "." with no separator after it also stays, so "a/."
// is stored as "a/./".
TEST(PfaLocationParts, SetPathNormalises) {
  SKIP_UNLESS_WINDOWS_LOCATION();
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {
      {"a\\b\\c", "a/b/c/"},
      {"./a/./b/", "a/b/"},
      {"../a/../b", "../a/../b/"},
      {".\\.\\x", "x/"},
      {"", ""},
      {"/", "/"},
      {"a/.", "a/./"},
      {"a/.b/c", "a/.b/c/"},
  };
  for (const Case& c : cases) {
    // The old path and the other parts are filled in, so the empty text has something to clear and
    // a change to a neighbouring part would be seen.
    HandleFixture f{{"", "c", "/old/", "n", "t", ""}};
    EXPECT_EQ(pfa_set_path(f.h, c.text), PFA_E_NO_ERROR) << c.text;
    EXPECT_EQ(components_of(f.h), (Components{"", "c", c.stored, "n", "t", ""})) << c.text;
  }
}

int32_t parts_freed = 0;
void count_parts_free(void*) { ++parts_freed; }

// A host of 31 bytes is accepted and one of 32 refused. A path of 259 bytes is refused like one of
// 260, as the closing slash would bring it to 260. A refused call must change neither the parts
// nor the attached data.
TEST(PfaLocationParts, SettersRefuseAndDrop) {
  SKIP_UNLESS_WINDOWS_LOCATION();
  std::string host31(31, 'h'), host32(32, 'h'), path259(259, 'p'), path260(260, 'p');
  struct Case {
    int32_t (*set)(pfa*, const char*);
    const char* text;
    int32_t status;
  } cases[] = {
      {pfa_set_host, host32.c_str(), PFA_E_INVALID_INPUT},  {pfa_set_device, host32.c_str(), PFA_E_INVALID_INPUT},
      {pfa_set_path, path260.c_str(), PFA_E_INVALID_INPUT}, {pfa_set_host, nullptr, PFA_E_INVALID_INPUT},
      {pfa_set_path, nullptr, PFA_E_INVALID_INPUT},         {pfa_set_path, path259.c_str(), PFA_E_INVALID_INPUT},
      {pfa_set_host, host31.c_str(), PFA_E_NO_ERROR},       {pfa_set_device, "d", PFA_E_NO_ERROR},
  };
  int32_t key = attr_kind_register(count_parts_free, nullptr, nullptr);
  for (const Case& c : cases) {
    HandleFixture f{{"", "c", "/p/", "n", "", ""}};
    Components before = components_of(f.h);
    // Counted afresh for each row, so data freed with an earlier row's handle isn't charged to
    // this setter.
    parts_freed = 0;
    *attr_list_slot(&f.h->attrs, key, 1) = &parts_freed;
    EXPECT_EQ(c.set(f.h, c.text), c.status) << (c.text ? c.text : "null");
    if (c.status != PFA_E_NO_ERROR) {
      EXPECT_EQ(components_of(f.h), before);
      EXPECT_EQ(parts_freed, 0);
    } else {
      EXPECT_EQ(parts_freed, 1) << "a named setter drops the attached data";
    }
  }
  HandleFixture f;
  f.h->loc_type = 0;
  EXPECT_EQ(pfa_set_device(f.h, "c"), PFA_E_NO_ERROR);
  EXPECT_EQ(f.h->loc_type, PfaStdFilesystem) << "type 0 becomes the standard file system";
  EXPECT_EQ(pfa_set_host(nullptr, "h"), PFA_E_NOT_VALID);
}

// With base and extension both empty, the text after the last separator is the file name, split at
// its last dot: "/dir/a.b.c" gives "a.b" and "c", while the dot in "/dir/v1.2/file" belongs to the
// folder. Once either one is given, the whole path is a folder, so "/dir/x" with "base" becomes
// "/dir/x/".
TEST(PfaLocationParts, SetComponentsSplitsABarePath) {
  SKIP_UNLESS_WINDOWS_LOCATION();
  struct Case {
    const char* path;
    const char* base;
    const char* ext;
    Components after;
  } cases[] = {
      {"/dir/file.prt", "", "", {"srv", "c", "/dir/", "file", "prt", ""}},
      {"/dir/v1.2/file", "", "", {"srv", "c", "/dir/v1.2/", "file", "", ""}},
      {"/dir/a.b.c", "", "", {"srv", "c", "/dir/", "a.b", "c", ""}},
      {"file.asm", "", "", {"srv", "c", "", "file", "asm", ""}},
      {"\\dir\\file.prt", "", "", {"srv", "c", "/dir/", "file", "prt", ""}},
      {"/dir/", "", "", {"srv", "c", "/dir/", "", "", ""}},
      {"/dir/x", "base", "", {"srv", "c", "/dir/x/", "base", "", ""}},
      {"/dir", "", "e", {"srv", "c", "/dir/", "", "e", ""}},
  };
  for (const Case& c : cases) {
    HandleFixture f{{"old", "d", "/o/", "name", "ext", "p"}};
    EXPECT_EQ(pfa_set_components(f.h, "srv", "c", c.path, c.base, c.ext), PFA_E_NO_ERROR) << c.path;
    Components want = c.after;
    // The call sets five parts, so the sixth must keep the value the fixture gave it.
    want[5] = "p";
    EXPECT_EQ(components_of(f.h), want) << c.path;
  }
}

// A base of 32 bytes or an extension of four doesn't fit its buffer. The full file name then goes
// after the folder in the path buffer, and the base and extension buffers are left alone, which
// the rows show as "?". When there is no space at all, the five buffers come back as empty
// strings.
TEST(PfaLocationParts, SplitComponentsNeverWritesPastABuffer) {
  SKIP_UNLESS_WINDOWS_LOCATION();
  // The path length is chosen for the last row: 223 + 32 + 1 + 4 = 260.
  std::string base31(31, 'b'), base32(32, 'b'), host32(32, 'h'), path(223, 'p');
  struct Case {
    Components parts;
    int32_t status;
    std::string host, device, path, base, ext;
  } cases[] = {
      {{"srv", "c", "/d/", "n", "prt", ""}, 0, "srv", "c", "/d/", "n", "prt"},
      {{"", "c", "/d/", base31, "prt", ""}, 0, "", "c", "/d/", base31, "prt"},
      {{"", "c", "/d/", base32, "prt", ""}, 0, "", "c", "/d/" + base32 + ".prt", "?", "?"},
      {{"", "c", "/d/", "n", "long", ""}, 0, "", "c", "/d/n.long", "?", "?"},
      {{"", "c", "/d/", base32, "", ""}, 0, "", "c", "/d/" + base32, "?", "?"},
      {{host32, "c", "/d/", "n", "", ""}, PFA_E_NO_SPACE, "", "", "", "", ""},
      {{"", host32, "/d/", "n", "", ""}, PFA_E_NO_SPACE, "", "", "", "", ""},
      // A name of 259 bytes whose path, base name, '.' and extension make 260.
      {{"", "", path, base32, "ext4", ""}, PFA_E_NO_SPACE, "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    HandleFixture f{c.parts};
    // Each buffer sits in a wider block whose tail must stay untouched.
    char host[PFA_HOST_SIZE + 8], device[PFA_DEVICE_SIZE + 8], path_buf[PFA_NAME_SIZE + 8], base[PFA_BASE_SIZE + 8],
        ext[PFA_EXT_SIZE + 8];
    memset(host, '?', sizeof host);
    memset(device, '?', sizeof device);
    memset(path_buf, '?', sizeof path_buf);
    memset(base, '?', sizeof base);
    memset(ext, '?', sizeof ext);
    // These two buffers may be left unwritten, and the fill has no terminator. Ending them after
    // one byte makes an untouched buffer read as "?" and keeps the string compare inside the
    // block.
    base[1] = ext[1] = '\0';
    EXPECT_EQ(pfa_split_components(f.h, host, device, path_buf, base, ext), c.status) << c.parts[3];
    EXPECT_EQ(std::string(host), c.host);
    EXPECT_EQ(std::string(device), c.device);
    EXPECT_EQ(std::string(path_buf), c.path);
    EXPECT_EQ(std::string(base), c.base);
    EXPECT_EQ(std::string(ext), c.ext);
    EXPECT_EQ(std::string(host + PFA_HOST_SIZE, 8), std::string(8, '?'));
    EXPECT_EQ(std::string(device + PFA_DEVICE_SIZE, 8), std::string(8, '?'));
    EXPECT_EQ(std::string(path_buf + PFA_NAME_SIZE, 8), std::string(8, '?'));
    EXPECT_EQ(std::string(base + PFA_BASE_SIZE, 8), std::string(8, '?'));
    EXPECT_EQ(std::string(ext + PFA_EXT_SIZE, 8), std::string(8, '?'));
  }
  EXPECT_EQ(pfa_split_components(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), PFA_E_NOT_VALID);
}

}  // namespace
