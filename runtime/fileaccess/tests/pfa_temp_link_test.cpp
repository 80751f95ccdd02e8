// Temporary files and folders in a folder others may write to: a link
// another user plants at the next name receives nothing, and the call
// moves on to a name of its own; a temporary folder is never open to
// others, not even for a moment.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileutil/obj_type.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_dir.h"

namespace {

// The names the generator hands out, in turn.
std::vector<std::string> g_names;
size_t g_next = 0;

char* scripted_tempnam(const char*, const char*) {
  if (g_next >= g_names.size()) return nullptr;
  return strdup(g_names[g_next++].c_str());
}

std::string disk_path(pfa* h) {
  char name[PFA_NAME_SIZE];
  char path[4096];
  if (pfa_get_full_name(h, name) != PFA_E_NO_ERROR || emu_path_to_linux(name, path, sizeof path) != 0) return "";
  std::string out = path;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

class PfaTempLink : public ::testing::Test {
 protected:
  void SetUp() override {
    // The port table fills its slots at first use; filled now, it keeps
    // the scripted one until it is put back.
    free(btk_tempnam(nullptr, nullptr));
    saved_ = btk_port_table.tempnam;
    btk_port_table.tempnam = scripted_tempnam;
    g_next = 0;
    // Shared: anyone may write there, and no sticky bit keeps a link's
    // owner from mattering.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_TRUE(dir_.mkdir("shared"));
    ASSERT_EQ(chmod((dir_ / "shared").c_str(), 0777), 0);
  }
  void TearDown() override { btk_port_table.tempnam = saved_; }

  // A link to the victim, put at the name by the user nobody.
  void plant(const std::string& name) {
    const std::string victim = dir_ / "victim";
    std::string answer;
    ASSERT_TRUE(run_as_nobody([&] { return std::to_string(symlink(victim.c_str(), name.c_str())); }, &answer));
    ASSERT_EQ(answer, "0");
  }
  bool is_link(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }

  decltype(btk_port_table.tempnam) saved_ = nullptr;
  TempDir dir_;
};

TEST_F(PfaTempLink, TemporaryFileSkipsAPlantedLinkAndWritesNothingThroughIt) {
  const std::string ext = obj_type_get_ext(PFA_OBJ_OTHER) != nullptr ? obj_type_get_ext(PFA_OBJ_OTHER) : "";
  std::string dot_ext = ext.empty() ? "" : "." + ext;
  for (char& c : dot_ext) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  g_names = {dir_ / "shared/planted", dir_ / "shared/fresh"};
  const std::string planted = dir_ / "shared/planted" + dot_ext;
  plant(planted);
  pfa* h = pfa_new_temp_file(PFA_OBJ_OTHER, "w", 0);
  ASSERT_NE(h, nullptr) << "the call still makes its file";
  EXPECT_EQ(pfa_fprintf(h, "secret"), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
  // The next name is the generator's own in the folder of the first one
  // (the scripted names serve the calls that name no folder).
  const std::string made = disk_path(h);
  EXPECT_EQ(made.substr(0, made.rfind('/')), dir_ / "shared");
  EXPECT_NE(made, planted);
  struct stat st;
  ASSERT_EQ(lstat(made.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  const std::string text = dir_.read(made.substr(made.rfind('/') + 1).insert(0, "shared/"));
  EXPECT_EQ(text.substr(text.size() < 6 ? 0 : text.size() - 6), "secret") << "after the encoding's mark";
  EXPECT_NE(access((dir_ / "victim").c_str(), F_OK), 0) << "nothing went through the link";
  EXPECT_TRUE(is_link(planted));
  pfa_delete_file(h, 0);
  pfa_free_pro_file(&h);
}

TEST_F(PfaTempLink, TemporaryFolderSkipsAPlantedLink) {
  g_names = {dir_ / "shared/planted", dir_ / "shared/fresh"};
  plant(dir_ / "shared/planted");
  pfa* h = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_make_temp_dir(h), PFA_E_NO_ERROR);
  const std::string made = disk_path(h);
  EXPECT_EQ(made, dir_ / "shared/fresh");
  struct stat st;
  ASSERT_EQ(lstat(made.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_NE(access((dir_ / "victim").c_str(), F_OK), 0) << "nothing was made through the link";
  EXPECT_TRUE(is_link(dir_ / "shared/planted"));
  pfa_free_pro_file(&h);
}

// The mode of the folder at path when it is there, as a hook between two
// system calls sees it.
struct ModeSeen {
  std::string path;
  bool looked = false;
  mode_t mode = 0;
};

void note_mode(void* arg) {
  auto* seen = static_cast<ModeSeen*>(arg);
  struct stat st;
  if (lstat(seen->path.c_str(), &st) != 0) return;
  seen->looked = true;
  seen->mode = st.st_mode & 07777;
}

// Under umask 000 a folder made 0777 and closed after would be open to
// everyone until the close: the folder is looked at before each system
// call of the make, and none finds it open to others.
TEST_F(PfaTempLink, TemporaryFolderIsNeverOpenToOthersEvenUnderUmaskZero) {
  const mode_t kept = umask(0);
  const std::string made = dir_ / "shared/fresh";
  // Makes the folder, with the hook before the nth system call (0: none),
  // and removes it again.
  auto make = [&](int64_t hook_at, ModeSeen* seen) {
    g_names = {made};
    g_next = 0;
    pfa* h = nullptr;
    ASSERT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
    if (hook_at > 0) emu_sys_before_call(hook_at, note_mode, seen);
    EXPECT_EQ(pfa_make_temp_dir(h), PFA_E_NO_ERROR);
    emu_sys_before_call(0, nullptr, nullptr);
    EXPECT_EQ(disk_path(h), made);
    pfa_free_pro_file(&h);
    EXPECT_EQ(rmdir(made.c_str()), 0);
  };
  const char* log[512];
  int64_t calls = 0;
  emu_sys_record(log, 512, &calls);
  make(0, nullptr);
  emu_sys_record(nullptr, 0, nullptr);
  ASSERT_GT(calls, 1);
  ASSERT_LT(calls, 512);
  int64_t looked = 0;
  for (int64_t nth = 1; nth <= calls; ++nth) {
    ModeSeen seen{made};
    make(nth, &seen);
    if (!seen.looked) continue;
    ++looked;
    EXPECT_EQ(seen.mode & 077, 0u) << "before system call " << nth << " the folder is " << std::oct << seen.mode;
  }
  EXPECT_GT(looked, 0) << "some system call of the make comes after the mkdir";
  umask(kept);
}

}  // namespace

// The folder made, moved aside before a system call, and a link to a
// folder of 0555 put at its name.
struct SwapForLink {
  std::string made, aside, target;
  bool done = false;
};

void swap_for_link(void* arg) {
  auto* s = static_cast<SwapForLink*>(arg);
  struct stat st;
  if (lstat(s->made.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  s->done = rename(s->made.c_str(), s->aside.c_str()) == 0 && symlink(s->target.c_str(), s->made.c_str()) == 0;
}

// Whichever call of the make finds a link at the folder's name, the
// folder it points at keeps its mode: the mode goes to the folder made.
TEST_F(PfaTempLink, TemporaryFolderModeNeverGoesThroughALinkPutAtItsName) {
  ASSERT_TRUE(dir_.mkdir("other"));
  ASSERT_EQ(chmod((dir_ / "other").c_str(), 0555), 0);
  // The calls of a make without a swap.
  const char* log[512];
  int64_t calls = 0;
  g_names = {dir_ / "shared/fresh"};
  g_next = 0;
  pfa* plain = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&plain), PFA_E_NO_ERROR);
  emu_sys_record(log, 512, &calls);
  pfa_make_temp_dir(plain);
  emu_sys_record(nullptr, 0, nullptr);
  pfa_free_pro_file(&plain);
  rmdir((dir_ / "shared/fresh").c_str());
  int64_t swaps = 0;
  for (int64_t nth = 1; nth <= calls; ++nth) {
    SwapForLink swap{dir_ / "shared/fresh", dir_ / "shared/aside", dir_ / "other"};
    g_names = {swap.made};
    g_next = 0;
    pfa* h = nullptr;
    ASSERT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
    emu_sys_before_call(nth, swap_for_link, &swap);
    pfa_make_temp_dir(h);
    emu_sys_before_call(0, nullptr, nullptr);
    pfa_free_pro_file(&h);
    struct stat st;
    ASSERT_EQ(stat((dir_ / "other").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0555u) << "link put before system call " << nth;
    unlink(swap.made.c_str());
    rmdir(swap.made.c_str());
    rmdir(swap.aside.c_str());
    swaps += swap.done ? 1 : 0;
  }
  EXPECT_GT(swaps, 0) << "some system call of the make comes after the mkdir";
}
