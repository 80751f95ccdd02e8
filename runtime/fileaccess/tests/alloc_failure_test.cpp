// Opening and reading by name, listing a directory and copying a file, with
// each of their allocations made to fail in turn: a run gives the whole
// result or the operation's failure, and leaves no block behind (handles,
// streams and lists included).
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/listing/pfa_dir_cache_table.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/listing/pfa_scan.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/memory/memmgr/alloc_fault_hook.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/toolkit_allocs.h"
#include "tests/support/alloc_fail.h"

namespace {

constexpr int32_t kFileCount = 12;
constexpr int32_t kUtf16leEncoding = 2;
// An encoding that no converter can be opened for.
constexpr int32_t kNoConverter = 999;

class FileAccessAllocFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(emu_drive_map('N', dir_.path().c_str()), 0);
    for (int32_t i = 0; i < kFileCount; i++) put("f" + std::to_string(i) + ".txt", "line " + std::to_string(i) + "\n");
    // A directory written in the last seconds is listed afresh each time and
    // one written earlier is kept by the listing cache: the directory is made
    // old at once, so that every listing is offered to the cache and no run
    // changes kind halfway through the loop.
    ASSERT_TRUE(dir_.age("", 3600));
    alloc_fault_install();
  }
  void TearDown() override {
    alloc_fault_remove();
    emu_drive_map('N', nullptr);
  }
  void put(const std::string& rel, const std::string& bytes) { ASSERT_TRUE(dir_.write(rel, bytes)) << rel; }
  std::string read(const std::string& rel) { return dir_.read(rel); }
  TempDir dir_;
};

TEST_F(FileAccessAllocFailure, ByNameListingAndCopy) {
  pfa* h = nullptr;
  pfa* target = nullptr;
  pfa* dir = nullptr;
  pfa** entries = nullptr;
  char16_t** names = nullptr;
  auto dispose_all = [&] {
    if (h != nullptr && (h->flags & PFA_FLAG_OPEN) != 0) pfa_close(h);
    pfa_dispose(&h);
    pfa_dispose(&target);
    pfa_dispose(&dir);
    pfa_free_handle_list(entries);
    entries = nullptr;
    xar_free_with_items(&names);
    // The kept listing goes, and with it the cache's array and index, so
    // that the next run lists afresh and makes them again.
    pfa_dir_cache_drop("N:\\");
    pfa_dir_cache_free_index();
  };
  const qev_test::AllocFailRow rows[] = {
      {"pfa_open_name and pfa_read_line",
       {[&]() -> int64_t {
          h = pfa_open_name("N:\\f3.txt", "r", 0);
          if (h == nullptr) return 0;
          char line[64] = {};
          int32_t count = 0;
          if (pfa_read_line(h, sizeof line, &count, line) != PFA_E_NO_ERROR) return 0;
          return std::string(line) == "line 3\n" ? 1 : -1;
        },
        qev_test::ZeroIsFailure, dispose_all}},
      // Entries lost on the way are a failure, not a shorter listing; a
      // listing the cache could not keep is still whole.
      {"pfa_scandir owned by the caller",
       {[&]() -> int64_t {
          dir = pfa_new_dir_from_name("N:\\");
          if (dir == nullptr) return 0;
          int32_t count = 0;
          const int32_t status = pfa_scandir(dir, PFA_SCAN_FILES | PFA_SCAN_SORT | PFA_SCAN_CALLER_OWNS, nullptr,
                                             nullptr, &count, &entries);
          if (status != PFA_E_NO_ERROR) return 0;
          return count == kFileCount && xar_count(&entries) == kFileCount ? 1 : -1;
        },
        qev_test::ZeroIsFailure, dispose_all, true}},
      // The second listing offers itself to the array and index that the
      // first one's offer made (or failed to make).
      {"pfa_scandir twice, the kept listing dropped between",
       {[&]() -> int64_t {
          for (int32_t pass = 0; pass < 2; pass++) {
            pfa_free_handle_list(entries);
            entries = nullptr;
            pfa_dispose(&dir);
            pfa_dir_cache_drop("N:\\");
            dir = pfa_new_dir_from_name("N:\\");
            if (dir == nullptr) return 0;
            int32_t count = 0;
            if (pfa_scandir(dir, PFA_SCAN_FILES | PFA_SCAN_CALLER_OWNS, nullptr, nullptr, &count, &entries) !=
                PFA_E_NO_ERROR)
              return 0;
            if (count != kFileCount) return -1;
          }
          return 1;
        },
        qev_test::ZeroIsFailure, dispose_all, true}},
      {"pfa_list_dir_wnames",
       {[&]() -> int64_t {
          const int32_t n = pfa_list_dir_wnames(u"N:\\", u"*.txt", PFA_NAME_BASE | PFA_NAME_EXT, &names);
          if (n == 0) return 0;
          if (n != kFileCount || xar_count(&names) != kFileCount) return -1;
          std::vector<std::u16string> seen(names, names + kFileCount);
          std::sort(seen.begin(), seen.end());
          return seen.front() == u"f0.txt" && seen.back() == u"f9.txt" ? 1 : -1;
        },
        qev_test::ZeroIsFailure, dispose_all, true}},
      {"pfa_copy_file",
       {[&]() -> int64_t {
          h = pfa_new_from_name("N:\\f5.txt");
          target = pfa_new_from_name("N:\\copy.txt");
          if (h == nullptr || target == nullptr) return 0;
          if (pfa_copy_file(h, 0, target, 0) != PFA_E_NO_ERROR) return 0;
          return read("copy.txt") == "line 5\n" ? 1 : -1;
        },
        qev_test::ZeroIsFailure,
        [&] {
          dispose_all();
          unlink((dir_ / "copy.txt").c_str());
        }}},
  };
  for (const qev_test::AllocFailRow& row : rows)
    EXPECT_TRUE(qev_test::AllocFailLoop(kToolkitAllocs, row.c)) << row.name;
}

// Text written through converters: a write that cannot have them fails and
// writes nothing, rather than putting the program's bytes out as they are.
// The file must then hold nothing but whole, transcoded text.
TEST_F(FileAccessAllocFailure, WritingTranscodedText) {
  pfa* h = nullptr;
  // Opens the named file with an encoding set on the handle and writes
  // "ab" with two writes; 1 when both went out.
  auto write_text = [&](const char* name, int32_t encoding, const char* mode) -> int64_t {
    h = pfa_new_from_name(name);
    if (h == nullptr) return 0;
    h->encoding = encoding;
    if (pfa_fopen(h, 0, mode) != PFA_E_NO_ERROR) return 0;
    if (pfa_fputs(h, "a") != PFA_E_NO_ERROR) return 0;
    return pfa_fputs(h, "b") == PFA_E_NO_ERROR ? 1 : 0;
  };
  auto close = [&] {
    if (h != nullptr && (h->flags & PFA_FLAG_OPEN) != 0) pfa_close(h);
    pfa_dispose(&h);
  };
  const std::string utf16_mark("\xFF\xFE", 2);
  const std::string utf16_a("a\0", 2), utf16_b("b\0", 2);
  // What a file may hold after a run: the run's whole text, or a prefix of
  // it that ends between characters (a failed write writes nothing).
  auto whole_or_cut = [&](int64_t status, const std::string& bytes, const std::vector<std::string>& cuts) -> int64_t {
    if (status == 1) return bytes == cuts.back() ? 1 : -1;
    return std::find(cuts.begin(), cuts.end(), bytes) != cuts.end() ? 0 : -1;
  };
  const qev_test::AllocFailRow rows[] = {
      // The first write puts the mark out with its text, or neither.
      {"writing UTF-16",
       {[&]() -> int64_t {
          const int64_t status = write_text("N:\\w16.txt", kUtf16leEncoding, "w");
          close();
          return whole_or_cut(status, read("w16.txt"), {"", utf16_mark + utf16_a, utf16_mark + utf16_a + utf16_b});
        },
        qev_test::ZeroIsFailure, close}},
      // Appending keeps the encoding of the file (its mark says UTF-16)
      // even when the converters could not be made at the open.
      {"appending to UTF-16",
       {[&]() -> int64_t {
          put("a16.txt", utf16_mark + utf16_a);
          const int64_t status = write_text("N:\\a16.txt", -4, "a");
          close();
          return whole_or_cut(
              status, read("a16.txt"),
              {utf16_mark + utf16_a, utf16_mark + utf16_a + utf16_a, utf16_mark + utf16_a + utf16_a + utf16_b});
        },
        qev_test::ZeroIsFailure, close, true}},
  };
  for (const qev_test::AllocFailRow& row : rows)
    EXPECT_TRUE(qev_test::AllocFailLoop(kToolkitAllocs, row.c)) << row.name;
}

// An encoding that has no converter is not a shortage of memory: its
// bytes pass unchanged, written or appended, and the open succeeds.
TEST_F(FileAccessAllocFailure, AnEncodingWithoutAConverterPassesBytesUnchanged) {
  const struct {
    const char* mode;
    const char* before;  // the file's bytes before the open
    const char* after;
  } cases[] = {{"w", "", "textmore"}, {"a", "kept", "kepttextmore"}};
  for (const auto& c : cases) {
    put("nc.txt", c.before);
    pfa* h = pfa_new_from_name("N:\\nc.txt");
    ASSERT_NE(h, nullptr);
    h->encoding = kNoConverter;
    ASSERT_EQ(pfa_fopen(h, 0, c.mode), PFA_E_NO_ERROR) << c.mode;
    EXPECT_EQ(pfa_fputs(h, "text"), PFA_E_NO_ERROR) << c.mode;
    EXPECT_EQ(pfa_fputs(h, "more"), PFA_E_NO_ERROR) << c.mode;
    EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR) << c.mode;
    pfa_dispose(&h);
    EXPECT_EQ(read("nc.txt"), c.after) << c.mode;
  }
}

}  // namespace
