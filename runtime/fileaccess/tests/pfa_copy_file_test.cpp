// Copying the file one handle names to the file another names.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

// Opened in binary mode so that no byte is translated. A file that cannot be opened reads as an
// empty string.
std::string Read(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PfaCopyFile, CopiesEveryByteAndRefusesOpenOrBadHandles) {
  TempDir dir;
  // Longer than one chunk of the copy, with NULs and line ends.
  std::string bytes;
  // Since 7 is odd, the values step through all 256 bytes before repeating (0, 7, 14, ... and 3 at
  // i = 37), so NUL, CR and LF all occur.
  for (int i = 0; i < 70000; i++) bytes += static_cast<char>(i * 7 % 256);
  ASSERT_TRUE(dir.touch("source.bin", 0644, bytes));
  // 30000 bytes longer than the source, so a copy that overwrote without truncating would leave a
  // tail of z's.
  ASSERT_TRUE(dir.touch("target.bin", 0644, std::string(100000, 'z')));
  pfa* source = pfa_new_from_name((dir / "source.bin").c_str());
  pfa* target = pfa_new_from_name((dir / "target.bin").c_str());
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(source->flags & PFA_FLAG_OPEN, 0u);
  EXPECT_EQ(pfa_copy_file(source, 1, target, 0), PFA_E_NO_ERROR);
  EXPECT_EQ(Read(dir / "target.bin"), bytes) << "the old, longer target is replaced";

  pfa* missing = pfa_new_from_name((dir / "missing.bin").c_str());
  // Write-only: readable by nobody, the super-user included.
  ASSERT_TRUE(dir.touch("locked.bin", 0200, "locked"));
  pfa* locked = pfa_new_from_name((dir / "locked.bin").c_str());
  pfa* open = pfa_open_name((dir / "source.bin").c_str(), "r", 0);
  ASSERT_NE(open, nullptr);
  // A struct copy with its magic cleared stands in for a released handle, while the real target
  // stays valid for the other cases. It lives on the stack and must not be disposed.
  pfa released_copy = *target;
  released_copy.magic = 0;
  struct Case {
    pfa* from;
    int32_t from_mode;
    pfa* to;
    int32_t to_mode;
    int32_t status;
  } cases[] = {
      {missing, 0, target, 0, PFA_E_NOT_FOUND}, {locked, 0, target, 0, PFA_E_NO_ACCESS},
      {open, 0, target, 0, PFA_E_NOT_ALLOWED},  {source, 0, open, 0, PFA_E_NOT_ALLOWED},
      {nullptr, 0, target, 0, PFA_E_NOT_VALID}, {source, 0, &released_copy, 0, PFA_E_NOT_VALID},
      {source, 2, target, 0, PFA_E_NOT_VALID},  {source, 0, target, 3, PFA_E_NOT_VALID},
  };
  for (const Case& k : cases) EXPECT_EQ(pfa_copy_file(k.from, k.from_mode, k.to, k.to_mode), k.status);
  EXPECT_EQ(Read(dir / "target.bin"), bytes) << "a refused copy leaves the target";

  EXPECT_EQ(pfa_new_from_name(""), nullptr);
  EXPECT_EQ(pfa_new_from_name(std::string(260, 'n').c_str()), nullptr);
  // The loop variable is a copy, so disposing clears h and not the outer pointers, which must not
  // be used afterwards.
  for (pfa* h : {source, target, missing, locked, open}) EXPECT_EQ(pfa_dispose(&h), PFA_E_NO_ERROR);
}

}  // namespace
