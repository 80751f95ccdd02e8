// The base library's start-up: its facts, hooks, lock and status names.
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/memory/alloc/btk_alloc.h"
#include "runtime/platform/baselib/baselib.h"
#include "runtime/platform/baselib_host.h"
#include "runtime/platform/baselib/btk_status.h"

namespace {

// Checks the base library's start-up, its recorded facts, the status names, environment lookup and
// field cutting. The hooks are function pointers that change at their first call and stay changed
// for the process, so the tests share that state. Those that read the facts or the names go
// through a hook first and therefore do not depend on the order in which they run.
TEST(BaseLibrary, StartsOnceThroughItsHook) {
  EXPECT_EQ(baselib_start_hook(), 0);
  EXPECT_EQ(baselib_start_hook, baselib_status);
  EXPECT_EQ(baselib_status(), 0);
  // Kept to compare addresses: a second start that built the section or the names again would show
  // up as a different pointer.
  CRITICAL_SECTION* section = btk_baselib_facts.sections[0];
  const char** names = btk_status_names;
  // A second call changes nothing.
  EXPECT_EQ(baselib_start_hook(), 0);
  EXPECT_EQ(btk_baselib_facts.sections[0], section);
  EXPECT_EQ(btk_status_names, names);
}

TEST(BaseLibrary, RecordsTheSystemAndItsLimits) {
  baselib_start_hook();
  const baselib_facts& f = btk_baselib_facts;
  // The emulated system is of the NT family.
  EXPECT_EQ(f.os_major, 6);
  EXPECT_EQ(f.os_minor, 1);
  // Page size and processor count are asked of the running system, so the test holds on machines
  // where they differ.
  EXPECT_EQ(f.page_size, static_cast<int32_t>(sysconf(_SC_PAGESIZE)));
  EXPECT_EQ(f.processors, static_cast<int32_t>(sysconf(_SC_NPROCESSORS_ONLN)));
  const int32_t small[14] = {-1, -1, -1, 0, 64, 259, 32767, 259, 15, 63, 255, 15, 32767, 8};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(f.limits.small[i], small[i]) << i;
  EXPECT_EQ(f.limits.large[0], 65536);
  EXPECT_EQ(f.limits.large[1], 2097152);
  // The allocation trio is the C runtime's.
  EXPECT_EQ(btk_malloc_hook, &malloc);
  EXPECT_EQ(btk_free_hook, &free);
  EXPECT_EQ(btk_realloc_hook, &realloc);
  EXPECT_NE(f.sections[0], nullptr);
  EXPECT_NE(f.sections[1], nullptr);
  EXPECT_NE(f.sections[0], f.sections[1]);
}

TEST(BaseLibrary, TheLockHookSettlesOnTheFirstSection) {
  // The start hook is not called here, so when this test runs alone it also shows that the lock
  // hook yields a section by itself.
  CRITICAL_SECTION* first = baselib_lock_hook();
  EXPECT_EQ(first, btk_baselib_facts.sections[0]);
  EXPECT_EQ(baselib_lock_hook, baselib_lock);
  EXPECT_EQ(baselib_lock_hook(), first);
  EnterCriticalSection(first);
  LeaveCriticalSection(first);
}

TEST(StatusNames, EveryCodeUpTo465HasAName) {
  baselib_start_hook();
  // An assertion, not an expectation, because the loops below index the array by code and rely on
  // its size.
  ASSERT_EQ(btk_status_names_count, 466);
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {{0, "E_OK"},
               {1, "E_ERROR"},
               {3, "E_UNKNOWN"},
               {31, "E_UNKNOWN"},
               {35, "E_INVALID_ARG"},
               {68, "E_BUFFER_OVERFLOW"},
               {112, "E_NO_MEMORY"},
               {368, "E_INVALID_CHAR_SEQUENCE"},
               {371, "E_CHARCONV_INIT_ERROR"},
               {464, "E_NMSD_NOT_RUNNING"},
               {465, "E_COULD_NOT_REGISTER"},
               {466, "E_UNKNOWN"},
               {-1, "E_UNKNOWN"}};
  for (const auto& c : cases) EXPECT_STREQ(btk_status_name(c.code), c.name) << c.code;

  // The table is in increasing code order, and each row's name is the
  // array's name for its code.
  int named = 0;
  for (int32_t i = 0; i < BTK_STATUS_NAME_ROWS; ++i) {
    const btk_status_name_row& row = btk_status_name_table[i];
    if (i > 0) {
      // Strictly increasing codes also rule out duplicates, which the count at the end relies on.
      EXPECT_LT(btk_status_name_table[i - 1].code, row.code);
    }
    EXPECT_STREQ(btk_status_names[row.code], row.name);
  }
  for (int32_t code = 0; code < btk_status_names_count; ++code)
    named += std::string(btk_status_names[code]) != "E_UNKNOWN";
  // Each row names a different code, so equal counts mean the array holds no name that the table
  // lacks.
  EXPECT_EQ(named, BTK_STATUS_NAME_ROWS);
}

TEST(PlatformNames, AreFixed) {
  EXPECT_STREQ(PRO_MACHINE_TYPE, "x86e_win64");
  EXPECT_STREQ(PRO_OS_TYPE, "WIN32");
}

// Sets variables for one test and restores them after it.
class EnvironmentTest : public ::testing::Test {
 protected:
  void Set(const char* name, const char* value) {
    const char* old = getenv(name);
    // The old value is copied before the variable changes, since setenv may invalidate the pointer
    // from getenv. was_set tells an unset variable from an empty one.
    saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  void TearDown() override {
    // Goes backwards so that the oldest value is restored last. With ALT_PMT set twice in one
    // test, the second record holds "alternate" and the first the value from before the test.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      if (it->was_set)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
  }

 private:
  struct Saved {
    std::string name;
    bool was_set;
    std::string value;
  };
  std::vector<Saved> saved_;
};

TEST_F(EnvironmentTest, AltPmtStandsInForTheMachineTypeOnly) {
  Set("PRO_MACHINE_TYPE", "x86e_win64");
  Set("PRO_MACHINE_TYPE_X", "other");
  Set("ALT_PMT", "alternate");
  btkString value;
  ASSERT_TRUE(btkstr_getenv("PRO_MACHINE_TYPE", &value));
  EXPECT_STREQ(value.Text(), "alternate");
  ASSERT_TRUE(btkstr_getenv("PRO_MACHINE_TYPE_X", &value)) << "a name that only begins alike is looked up as it is";
  EXPECT_STREQ(value.Text(), "other");

  Set("ALT_PMT", nullptr);
  ASSERT_TRUE(btkstr_getenv("PRO_MACHINE_TYPE", &value));
  EXPECT_STREQ(value.Text(), "x86e_win64");
  // An unset variable leaves the string as it was; an empty one is set.
  Set("QEV_BASELIB_UNSET", nullptr);
  // value still holds the text of the previous lookup, which shows that a failed one does not
  // touch it.
  EXPECT_FALSE(btkstr_getenv("QEV_BASELIB_UNSET", &value));
  EXPECT_STREQ(value.Text(), "x86e_win64");
  Set("QEV_BASELIB_EMPTY", "");
  ASSERT_TRUE(btkstr_getenv("QEV_BASELIB_EMPTY", &value));
  EXPECT_STREQ(value.Text(), "");
}

TEST(StringFields, CutsAtTheSeparators) {
  btkString source;
  source.SetText("..example.com.");
  btkString out;
  // Leading and trailing dots go; the inner one stays.
  EXPECT_EQ(btk_string_fields(&source, &out, 0, -1, ".", 0), &out);
  EXPECT_STREQ(out.Text(), "example.com");
  // Empty pieces are not counted as fields: despite the two leading dots, field 0 is "example" and
  // field 1 is "com".
  btk_string_fields(&source, &out, 1, -1, ".", 0);
  EXPECT_STREQ(out.Text(), "com");
  source.SetText("10.0.0.1, 10.0.0.2 10.0.0.3");
  // Each character of ", " separates on its own, and a run of them counts as one cut. That gives
  // three addresses, and one field from index 2 is the last; taken as a whole string, the
  // separator would leave only two fields.
  btk_string_fields(&source, &out, 2, 1, ", ", 0);
  EXPECT_STREQ(out.Text(), "10.0.0.3");
}

}  // namespace
