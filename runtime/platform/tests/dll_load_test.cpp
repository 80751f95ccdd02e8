// Library loading: a library built for the tests loaded, searched and
// released (the loader's own dlsym as the peer), every failure report as
// printed, the module that holds an address, and the test read of a file's
// first bytes.
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "emu/win32/win32.h"
#include "runtime/platform/devtest/prodevtest.h"
#include "runtime/platform/dll_load.h"
#include "runtime/platform/tests/test_files.h"
#include "tests/support/report_scope.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives a real library through load, lookup and unload, and checks the results against what the
// system's own loader says of the same file. Out parameters get a marked value before calls that
// should fail, so that a cleared one and an untouched one can be told apart. Loads are counted per
// process, so each test must undo its own, or the checks that the library is gone would fail. The
// header tests write small files and compare the open descriptors before and after each read.
const std::string kLib = DLL_EXPORT_LIB;  // Linux path; a rooted Windows name on C:

// Traces print while it lives.
class Traces : public ReportScope {
 public:
  Traces() : ReportScope(1, false) {}
};

// The Windows name of a Linux path on C:.
std::u16string on_c(const std::string& linux_path) {
  // "/tmp/a.so" becomes "C:\tmp\a.so". Bytes are widened one at a time, so the path has to be
  // plain ASCII.
  std::u16string name = u"C:";
  for (char c : linux_path) name += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return name;
}

std::string program_file() {
  // Given no buffer, realpath allocates the result, which is why it is freed after the copy.
  char* p = realpath("/proc/self/exe", nullptr);
  std::string s = p;
  free(p);
  return s;
}

TEST(DllLoad, ABuiltLibraryIsLoadedSearchedAndReleased) {
  void* handle = nullptr;
  ASSERT_EQ(dll_load(kLib.c_str(), &handle, 0), 1);
  ASSERT_NE(handle, nullptr);

  // RTLD_NOLOAD gives a handle only if the library is already in the process. It still adds a
  // reference, so without the dlclose below the library would outlive dll_unload.
  void* peer_lib = dlopen(kLib.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(peer_lib, nullptr) << "loaded for real";
  void* marker = nullptr;
  EXPECT_EQ(dll_get_func_ptr(handle, u"lib", "i_am_282007010_000", &marker), 1);
  EXPECT_EQ(marker, dlsym(peer_lib, "i_am_282007010_000"));
  dlclose(peer_lib);
  void* twice = nullptr;
  ASSERT_EQ(dll_get_func_ptr_quiet(handle, nullptr, "dll_test_twice", &twice), 1);
  // Calling the function shows that the pointer is usable code and not just some non-null value.
  EXPECT_EQ(reinterpret_cast<int (*)(int)>(twice)(21), 42);

  for (auto lookup : {dll_get_func_ptr, dll_get_func_ptr_quiet}) {
    // Starts as a non-null address, so the check for null proves that a failed lookup clears it.
    void* missing = &handle;
    EXPECT_EQ(lookup(handle, u"lib", "i_am_282007010_001", &missing), 0);
    EXPECT_EQ(missing, nullptr);
  }

  EXPECT_EQ(dll_unload(handle, u"lib"), 1);
  // A null result takes no reference, so there is nothing to close here.
  EXPECT_EQ(dlopen(kLib.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "released for real";
  // A released handle: nothing found, nothing released again.
  void* stale = &handle;
  EXPECT_EQ(dll_get_func_ptr(handle, u"lib", "i_am_282007010_000", &stale), 0);
  EXPECT_EQ(stale, nullptr);
  EXPECT_EQ(dll_unload(handle, u"lib"), 0);
}

TEST(DllLoad, LoadsAreCountedByTheSystem) {
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(dll_load(kLib.c_str(), &first, 0), 1);
  ASSERT_EQ(dll_load(kLib.c_str(), &second, 0), 1);
  // Two loads, one release: the library stays mapped and the second handle still finds its symbol.
  // The second unload takes it out of the process.
  EXPECT_EQ(dll_unload(first, nullptr), 1);
  void* marker = nullptr;
  EXPECT_EQ(dll_get_func_ptr(second, nullptr, "i_am_282007010_000", &marker), 1) << "one load is left";
  EXPECT_EQ(dll_unload(second, nullptr), 1);
  EXPECT_EQ(dlopen(kLib.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(DllLoad, FailureReports) {
  const std::string missing = "/no/such/dir/lib.so";
  void* lib = nullptr;
  ASSERT_EQ(dll_load(kLib.c_str(), &lib, 0), 1);
  struct Case {
    const char* what;
    std::function<int32_t()> call;
    std::string printed;  // with traces on
  } cases[] = {
      {"load",
       [&] {
         // The result 9 stands for a handle that was not cleared, so the one comparison with 0 in
         // the loop checks both the return value and the handle.
         void* h = &lib;
         int32_t r = dll_load(missing.c_str(), &h, 0);
         return h == nullptr ? r : 9;
       },
       "dll_load:  OS error 126 while loading '" + missing + "' (ORDER_DEBUG)\n"},
      {"lookup",
       [&] {
         void* f;
         return dll_get_func_ptr(lib, u"GB\u00c4lib", "absent", &f);
       },
       "dll_get_func_ptr_msgq:  OS error 127 while getting ptr to 'absent' in 'GB\u00c4lib' (ORDER_DEBUG)\n"},
      {"lookup, no name",
       [&] {
         void* f;
         return dll_get_func_ptr(lib, nullptr, "absent", &f);
       },
       "dll_get_func_ptr_msgq:  OS error 127 while getting ptr to 'absent' in '(null)' (ORDER_DEBUG)\n"},
      {"quiet lookup",
       [&] {
         void* f;
         return dll_get_func_ptr_quiet(lib, u"lib", "absent", &f);
       },
       ""},
      {"msgq without report",
       [&] {
         void* f;
         return dll_get_func_ptr_msgq(lib, u"lib", "absent", &f, 0);
       },
       ""},
      {"unload", [&] { return dll_unload(reinterpret_cast<void*>(0x10), u"lib"); },
       "dll_unload:  OS error 6 while unloading 'lib' (ORDER_DEBUG)\n"},
  };
  // Each call runs twice, first with traces off and then with them on, so a row must not change
  // what the next call sees. The library stays loaded throughout because the lookup rows need it.
  for (const Case& c : cases) {
    {
      ConsoleCapture quiet;  // traces off: the results alone tell
      EXPECT_EQ(c.call(), 0) << c.what;
      EXPECT_EQ(quiet.out + quiet.err, "") << c.what;
    }
    Traces traces;
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(traces.take(), c.printed) << c.what;
  }
  EXPECT_EQ(dll_unload(lib, nullptr), 1);
}

TEST(DllLoad, TheDebugSwitchPrintsAFailedLoad) {
  const std::string missing = "/no/such/dir/lib.so";
  // The variable belongs to the whole process, so it is removed again before the last part, which
  // shows that the line goes away with it.
  setenv("PRO_TK_DBG_DLL_LOAD", "", 1);
  for (bool traces_on : {false, true}) {
    ConsoleCapture console;
    // The call hands back the earlier setting, which is put back right after the load so that the
    // checks and later tests run under it.
    int32_t enabled = dbg_err_crash_enable(traces_on ? 1 : 0);
    void* h = &console;
    EXPECT_EQ(dll_load(missing.c_str(), &h, 0), 0);
    dbg_err_crash_enable(enabled);
    EXPECT_EQ(h, nullptr);
    // The line is the whole of standard output in both rounds, so it does not depend on whether
    // traces are on.
    EXPECT_EQ(console.out, "Zoz/AZADIVAD: OS error 126 while loading '" + missing + "'\n\n");
  }
  unsetenv("PRO_TK_DBG_DLL_LOAD");
  ConsoleCapture console;
  void* h = nullptr;
  EXPECT_EQ(dll_load(missing.c_str(), &h, 0), 0);
  EXPECT_EQ(console.out, "");
}

TEST(DllModuleName, TheModuleThatHoldsAnAddress) {
  char16_t name[1024];
  ASSERT_EQ(dll_own_module_name(name, 1024), 1);
  EXPECT_EQ(std::u16string(name), on_c(program_file())) << "the toolkit is linked into the test program";

  void* lib = nullptr;
  ASSERT_EQ(dll_load(kLib.c_str(), &lib, 0), 1);
  void* twice = nullptr;
  ASSERT_EQ(dll_get_func_ptr(lib, nullptr, "dll_test_twice", &twice), 1);
  // An address inside the library is asked for, not its handle: the function's own code address
  // leads to the file it was loaded from.
  ASSERT_EQ(dll_module_name_of_address(twice, name, 1024), 1);
  EXPECT_EQ(std::u16string(name), on_c(kLib));
  EXPECT_EQ(dll_unload(lib, nullptr), 1);

  // A page of its own, in no module: no answer, the buffer untouched.
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  // Eight marks go over the start of the name left from the last call, so any write by the failing
  // call would show.
  std::u16string before(8, u'#');
  std::copy(before.begin(), before.end(), name);
  EXPECT_EQ(dll_module_name_of_address(page, name, 8), 0);
  EXPECT_EQ(std::u16string(name, 8), before);
  munmap(page, 4096);
}

TEST(DllModuleName, NeverWritesPastTheSize) {
  const std::u16string whole = on_c(program_file());
  // Sizes -1 and 0 write nothing yet still give 1. Size 1 leaves room for the closing zero alone,
  // and size 5 takes four characters and the zero.
  for (int32_t size : {-1, 0, 1, 5}) {
    // Larger than the largest size tried: after size 5, places 5 to 7 must still hold their marks.
    char16_t name[8];
    std::fill(name, name + 8, u'#');
    EXPECT_EQ(dll_own_module_name(name, size), 1) << size;
    const int32_t written = size > 0 ? size : 0;
    if (size > 0) {
      EXPECT_EQ(std::u16string(name, size - 1), whole.substr(0, size - 1));
      EXPECT_EQ(name[size - 1], 0);
    }
    for (int32_t i = written; i < 8; ++i) EXPECT_EQ(name[i], u'#') << size << " at " << i;
  }
}

class Header : public ::testing::Test {
 protected:
  void TearDown() override { ASSERT_TRUE(RemoveTree(dir_)); }
  std::string file(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    spill(path, bytes);
    return path;
  }
  // Must stay above dir_, which is initialised from it: members are built in the order they are
  // declared.
  TempDir tmp_{"dll_header_"};
  const std::string dir_ = tmp_.path();
};

TEST_F(Header, TheFirstBytesOfAFile) {
  std::string bytes;
  // Steps of 7 wrap at 256, so byte 37 is 259 - 256 = 3. As 7 and 256 share no factor, the 200
  // bytes all differ and a read from the wrong place would show.
  for (int i = 0; i < 200; ++i) bytes += static_cast<char>(i * 7);  // NULs and high bytes among them
  struct Case {
    size_t size;
    int32_t count;
  } cases[] = {{30, 30}, {0, 0}, {79, 79}, {80, 80}, {200, 80}};
  // At most 80 bytes come back: a file of 79 gives 79, and files of 80 and 200 both give 80. An
  // empty file is a success with count 0.
  for (const Case& c : cases) {
    const std::string path = file("f" + std::to_string(c.size), bytes.substr(0, c.size));
    char* header = nullptr;
    int32_t count = -1;
    const auto before = open_descriptors();
    ASSERT_EQ(prodevtest_get_header(path.c_str(), &header, &count), 1) << c.size;
    EXPECT_EQ(count, c.count);
    // Built with the count because the first byte is a NUL, which would end a plain C string at
    // once.
    EXPECT_EQ(std::string(header, count), bytes.substr(0, c.count));
    EXPECT_EQ(opened_since(before), "");
    EXPECT_EQ(prodevtest_header_readable(path.c_str()), 1);
    EXPECT_EQ(prodevtest_header_readable2(path.c_str()), 1);
  }
}

TEST_F(Header, FailuresLeaveTheLastHeaderAndNoFile) {
  const std::string good = file("good", "0123456789");
  char* header = nullptr;
  int32_t count = 0;
  ASSERT_EQ(prodevtest_get_header(good.c_str(), &header, &count), 1);
  // The failing calls below are given the same variable, so the pointer is kept apart to look at
  // the old bytes afterwards.
  char* kept = header;
  const auto before = open_descriptors();
  const std::string missing = dir_ + "/missing";
  // Reading this process's memory at offset 0 fails, though it opens.
  const std::string unreadable = "/proc/self/mem";
  const std::string too_long = dir_ + "/" + std::string(300, 'n') + ".txt";
  // Each row fails at another step: the name, the encoding (a folder takes
  // none), the open, the read.
  struct Case {
    // Points into the strings above, which therefore have to outlive the table.
    const char* name;
    std::string trace;
  } cases[] = {
      {nullptr, "pfa_parse_to_pro_file of  returned 9\n"},
      {too_long.c_str(), "pfa_parse_to_pro_file of " + too_long + " returned 9\n"},
      {dir_.c_str(), "pfa_put_encode of " + dir_ + " returned 9\n"},
      {missing.c_str(), "pfa_fopen of " + missing + " returned 1\n"},
      {unreadable.c_str(), "pfa_read_file on " + unreadable + " returned 1\n"},
  };
  for (const Case& c : cases) {
    Traces traces;
    int32_t n = -1;
    EXPECT_EQ(prodevtest_get_header(c.name, &header, &n), 0);
    // A failure leaves the count as the caller set it, unlike a failed dll_load, which clears its
    // handle.
    EXPECT_EQ(n, -1);
    EXPECT_EQ(traces.take(), "prodevtest_get_header:  " + c.trace + " (ORDER_DEBUG)\n");
    EXPECT_EQ(prodevtest_header_readable(c.name), 0);
    EXPECT_EQ(prodevtest_header_readable2(c.name), 0);
    EXPECT_EQ(opened_since(before), "");
  }
  EXPECT_EQ(std::string(kept, 10), "0123456789");
}

}  // namespace
