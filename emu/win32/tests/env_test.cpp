/*
 * Exercises the environment calls against the real process environment, using getenv and setenv to
 * look behind them or to plant a value. Byte and wide forms act on the same variables, the wide
 * ones converting between UTF-16 and the UTF-8 that getenv returns. Results arrive through two
 * channels, a return value and errno or the last error, so several tests set the error first to
 * prove that the call changed it. The fixture clears a fixed list of names around each test, so a
 * test that uses a new name or spelling must add it there.
 */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"
#include "tests/support/child_run.h"

namespace {

// Removes the test's variables (every case variant) before and after.
class Env : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    // unsetenv matches case exactly, unlike the calls under test, so each spelling needs its own
    // entry.
    for (const char* n : {"EMU_T1", "emu_t1", "Emu_T1", "EMU_T2"}) unsetenv(n);
  }
};

TEST_F(Env, PutenvKeepsACopyNotTheCallersBuffer) {
  char text[] = "EMU_T1=first";
  ASSERT_EQ(emu_putenv(text), 0);
  // Offset 7 is just past "EMU_T1=", and five X's cover "first" exactly. An environment that
  // pointed into this buffer, as POSIX putenv does, would now show XXXXX.
  memcpy(text + 7, "XXXXX", 5);
  EXPECT_STREQ(getenv("EMU_T1"), "first");
}

TEST_F(Env, PutenvWithEmptyValueRemoves) {
  ASSERT_EQ(emu_putenv("EMU_T1=v"), 0);
  ASSERT_EQ(emu_putenv("EMU_T1="), 0);
  EXPECT_EQ(getenv("EMU_T1"), nullptr);
  char buf[8];
  // A return of 0 also stands for an empty value, so the last error is reset here and has to tell
  // the two apart.
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableA("EMU_T1", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  EXPECT_EQ(emu_putenv("EMU_T1="), 0);  // removing what is not there is fine
}

TEST_F(Env, MalformedAssignmentsFail) {
  // In order: no equals sign, no name, neither name nor value, and nothing at all.
  for (const char* text : {"EMU_T1", "=value", "=", ""}) {
    errno = 0;
    EXPECT_EQ(emu_putenv(text), -1) << text;
    EXPECT_EQ(errno, EINVAL) << text;
  }
  EXPECT_EQ(emu_putenv(nullptr), -1);
  EXPECT_EQ(emu_wputenv(u"EMU_T1"), -1);
  EXPECT_EQ(emu_wputenv(u"EMU_T1=\xd800"), -1);  // unpaired surrogate
  EXPECT_EQ(getenv("EMU_T1"), nullptr);
}

TEST_F(Env, ValueMayContainEquals) {
  // Only the first equals sign splits the text: the name is EMU_T1 and the value is "a=b=".
  ASSERT_EQ(emu_putenv("EMU_T1=a=b="), 0);
  EXPECT_STREQ(getenv("EMU_T1"), "a=b=");
}

TEST_F(Env, GetFollowsTheWindowsSizeConventions) {
  ASSERT_TRUE(SetEnvironmentVariableA("EMU_T1", "hello"));  // 5 characters
  char buf[16];
  // Too small (including size == length): required size with the terminator,
  // buffer untouched.
  for (DWORD size : {0u, 1u, 5u}) {
    memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetEnvironmentVariableA("EMU_T1", size ? buf : nullptr, size), 6u) << size;
    EXPECT_EQ(buf[0], '#') << size;
  }
  memset(buf, '#', sizeof buf);
  // Six is the smallest size that fits: five characters and the terminator in buf[5]. The count
  // returned leaves the terminator out, and buf[6] shows that nothing was written past it.
  EXPECT_EQ(GetEnvironmentVariableA("EMU_T1", buf, 6), 5u);
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(buf[6], '#');
}

TEST_F(Env, EmptyValueIsSetAndReportedAsSuccess) {
  ASSERT_TRUE(SetEnvironmentVariableA("EMU_T1", ""));
  ASSERT_NE(getenv("EMU_T1"), nullptr);
  char buf[4] = "xyz";
  // A stale error is planted because success with an empty value also returns 0; the call itself
  // must reset the error to ERROR_SUCCESS.
  SetLastError(ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetEnvironmentVariableA("EMU_T1", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "");
  // Asked for the size, an empty value still needs one character for its terminator.
  EXPECT_EQ(GetEnvironmentVariableA("EMU_T1", nullptr, 0), 1u);
}

TEST_F(Env, SetWithNullValueRemovesAndBadNamesFail) {
  ASSERT_TRUE(SetEnvironmentVariableA("EMU_T1", "x"));
  ASSERT_TRUE(SetEnvironmentVariableA("EMU_T1", nullptr));
  EXPECT_EQ(getenv("EMU_T1"), nullptr);
  EXPECT_TRUE(SetEnvironmentVariableA("EMU_T1", nullptr));  // already gone: still fine

  for (const char* name : {"", "A=B"}) {
    SetLastError(0);
    EXPECT_FALSE(SetEnvironmentVariableA(name, "v")) << name;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << name;
  }
  SetLastError(0);
  EXPECT_FALSE(SetEnvironmentVariableA(nullptr, "v"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Env, NamesIgnoreCaseAndKeepTheStoredSpelling) {
  ASSERT_EQ(setenv("Emu_T1", "one", 1), 0);
  char buf[8];
  EXPECT_EQ(GetEnvironmentVariableA("EMU_T1", buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "one");

  ASSERT_TRUE(SetEnvironmentVariableA("emu_t1", "two"));
  EXPECT_STREQ(getenv("Emu_T1"), "two");
  // The new value went into the existing Emu_T1; no second variable with the caller's spelling was
  // made.
  EXPECT_EQ(getenv("emu_t1"), nullptr);

  // An exact match wins over a case variant.
  ASSERT_EQ(setenv("EMU_T1", "exact", 1), 0);
  // Two variants exist at this point, Emu_T1 with "two" and EMU_T1 with "exact".
  EXPECT_EQ(GetEnvironmentVariableA("EMU_T1", buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "exact");

  // Removal takes every spelling, so none shows through afterwards.
  ASSERT_EQ(emu_putenv("eMu_t1="), 0);
  EXPECT_EQ(getenv("EMU_T1"), nullptr);
  EXPECT_EQ(getenv("Emu_T1"), nullptr);
}

TEST_F(Env, WideFormsConvertAndCountUtf16Units) {
  const std::u16string value = u"Gr\u00fc\u00dfe \u4e2d \U0001F600";  // 10 units
  ASSERT_TRUE(SetEnvironmentVariableW(u"EMU_T1", value.c_str()));
  EXPECT_STREQ(getenv("EMU_T1"),
               "Gr\xc3\xbc\xc3\x9f"
               "e \xe4\xb8\xad \xf0\x9f\x98\x80");

  char16_t buf[16];
  EXPECT_EQ(GetEnvironmentVariableW(u"emu_t1", nullptr, 0), 11u);
  // Ten units would hold the text but not its terminator, so this is still too small and returns
  // 11. The emoji counts as two units, being a surrogate pair.
  EXPECT_EQ(GetEnvironmentVariableW(u"emu_t1", buf, 10), 11u);
  EXPECT_EQ(GetEnvironmentVariableW(u"emu_t1", buf, 11), 10u);
  EXPECT_EQ(std::u16string(buf), value);

  ASSERT_EQ(emu_wputenv(u"EMU_T2=\u00e9"), 0);
  EXPECT_STREQ(getenv("EMU_T2"), "\xc3\xa9");
  ASSERT_EQ(emu_wputenv(u"EMU_T2="), 0);
  EXPECT_EQ(getenv("EMU_T2"), nullptr);

  SetLastError(0);
  // A lone low surrogate has no UTF-8 form, so the value is refused.
  EXPECT_FALSE(SetEnvironmentVariableW(u"EMU_T1", u"\xdc00"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(SetEnvironmentVariableW(u"EMU_T1", nullptr));
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableW(u"EMU_T1", buf, 16), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

TEST_F(Env, ValueThatIsNotUtf8CannotBeReadWide) {
  // The byte 0xFF cannot occur in UTF-8. The variable exists, so the error must differ from the
  // one for a missing name.
  ASSERT_EQ(setenv("EMU_T1", "\xff", 1), 0);
  char16_t buf[4];
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableW(u"EMU_T1", buf, 4), 0u);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST_F(Env, ChildProcessesSeeChanges) {
  ASSERT_TRUE(SetEnvironmentVariableA("EMU_T1", "seen by child"));
  const ChildResult child = RunShell("printf '%s' \"$EMU_T1\"");
  ASSERT_TRUE(child.started);
  EXPECT_EQ(child.out, "seen by child");
}

}  // namespace
