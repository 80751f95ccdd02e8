// Every writer of the toolkit below the listing cache, and console
// redirection, makes the next cached listing of the folder it changed show
// the change. The program links the layers without the static set-up's
// table: it installs only the port's, the encoding's and the file access
// layer's own services, nothing of the cache's, so the drops must come
// from the writers themselves.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/setup/btk_port_start.h"
#include "emu/win32/files/path.h"
#include "runtime/encoding/language/lang_session_calls.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_session_start.h"
#include "runtime/encoding/session/unicode_init.h"
#include "runtime/fileaccess/changes/pfa_changes.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/listing/pfa_dir_cache_table.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/setup/pfa_layer_setup.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/platform/console/nt_printf.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr lang_session_calls kLangCalls = {
    .session_start = lang_session_start,
    .mbtowc = btk_mbtowc,
};

constexpr const char* kBox = "t:\\box\\";

// The names of the folder's listing, opened from the cache when it keeps
// one.
std::set<std::string> listed() {
  std::set<std::string> names;
  pfa* dir = pfa_new_dir_from_name(kBox);
  pfa* entry = nullptr;
  pfa_alloc_pro_file(&entry);
  if (dir != nullptr && entry != nullptr && pfa_open_dir(dir) == PFA_E_NO_ERROR) {
    while (pfa_dir_read_next(dir, entry) == PFA_E_NO_ERROR) {
      char full[PFA_NAME_SIZE] = {};
      pfa_get_full_name(entry, full);
      std::string name = full;
      if (!name.empty() && name.back() == '\\') name.pop_back();
      name = name.substr(name.find_last_of('\\') + 1);
      std::transform(name.begin(), name.end(), name.begin(), ::tolower);
      names.insert(name);
    }
    pfa_close(dir);
  }
  pfa_free_pro_file(&entry);
  pfa_dispose(&dir);
  return names;
}

HANDLE made(HANDLE h) {
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return h;
}

struct Writer {
  const char* what;
  std::function<bool()> act;
  std::set<std::string> after;  // the folder's names once it has run
  // The console opens its redirect file at the process's first redirected
  // line and keeps it, so that row runs in a child process of its own: a
  // repeated run then opens it afresh.
  bool once_per_process = false;
};

// The folder holds "old.txt" and "old" before each act.
const Writer kWriters[] = {
    {"CreateDirectoryW",
     [] { return pfafs_create_directory_w("T:\\box\\new", nullptr) == 0; },
     {"old", "old.txt", "new"}},
    {"RemoveDirectoryW", [] { return pfafs_remove_directory_w("T:\\box\\old") == 0; }, {"old.txt"}},
    {"RemoveDirectoryW, no link", [] { return pfafs_remove_directory_no_link_w("T:\\box\\old") == 0; }, {"old.txt"}},
    {"MoveFileExW",
     [] { return pfafs_move_file_w("T:\\box\\old.txt", "T:\\box\\new.txt", 0) == 0; },
     {"old", "new.txt"}},
    {"CopyFileW",
     [] { return pfafs_copy_file_w("T:\\box\\old.txt", "T:\\box\\new.txt", 1) == 0; },
     {"old", "old.txt", "new.txt"}},
    {"CopyFileW, no link",
     [] { return pfafs_copy_file_no_link_w("T:\\box\\old.txt", "T:\\box\\new.txt", 1) == 0; },
     {"old", "old.txt", "new.txt"}},
    {"DeleteFileW", [] { return pfafs_delete_file_w("T:\\box\\old.txt") == 0; }, {"old"}},
    {"DeleteFileW, no link", [] { return pfafs_delete_file_no_link_w("T:\\box\\old.txt") == 0; }, {"old"}},
    {"CreateFileW",
     [] {
       return made(pfafs_create_file_w("T:\\box\\new.txt", GENERIC_WRITE, 0, CREATE_NEW, 0)) != INVALID_HANDLE_VALUE;
     },
     {"old", "old.txt", "new.txt"}},
    {"open to create",
     [] {
       // Write-only and create; read and write permission.
       const int32_t fd = pfafs_os_open_cached("T:\\box\\new.txt", 0x1 | 0x100, 0x80 | 0x100);
       return fd >= 0 && close(fd) == 0;
     },
     {"old", "old.txt", "new.txt"}},
    {"rename", [] { return pfafs_os_rename("T:\\box\\old.txt", "T:\\box\\new.txt") == 0; }, {"old", "new.txt"}},
    {"unlink", [] { return pfafs_os_unlink("T:\\box\\old.txt") == 0; }, {"old"}},
    {"mkdir", [] { return pfafs_os_mkdir("T:\\box\\new") == 0; }, {"old", "old.txt", "new"}},
    {"rmdir", [] { return pfafs_os_rmdir("T:\\box\\old") == 0; }, {"old.txt"}},
    {"DeleteFile", [] { return pfafs_os_delete_file("T:\\box\\old.txt") != FALSE; }, {"old"}},
    {"CreateFile",
     [] {
       return made(pfafs_os_create_file("T:\\box\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)) !=
              INVALID_HANDLE_VALUE;
     },
     {"old", "old.txt", "new.txt"}},
    {"CreateDirectory",
     [] { return pfafs_os_create_directory("T:\\box\\new", nullptr) != FALSE; },
     {"old", "old.txt", "new"}},
    {"CreateDirectoryEx",
     [] { return pfafs_os_create_directory_ex("T:\\box\\old", "T:\\box\\new", nullptr) != FALSE; },
     {"old", "old.txt", "new"}},
    {"RemoveDirectory", [] { return pfafs_os_remove_directory("T:\\box\\old") != FALSE; }, {"old.txt"}},
    {"CopyFile",
     [] { return pfafs_os_copy_file("T:\\box\\old.txt", "T:\\box\\new.txt", TRUE) != FALSE; },
     {"old", "old.txt", "new.txt"}},
    {"CopyFileEx",
     [] {
       return pfafs_os_copy_file_ex("T:\\box\\old.txt", "T:\\box\\new.txt", nullptr, nullptr, nullptr, 0) != FALSE;
     },
     {"old", "old.txt", "new.txt"}},
    {"MoveFile",
     [] { return pfafs_os_move_file("T:\\box\\old.txt", "T:\\box\\new.txt") != FALSE; },
     {"old", "new.txt"}},
    {"MoveFileEx",
     [] { return pfafs_os_move_file_ex("T:\\box\\old.txt", "T:\\box\\new.txt", 0) != FALSE; },
     {"old", "new.txt"}},
    {"console redirection",
     [] {
       nt_redirect_stdout("T:\\box\\new.txt");
       const bool written = nt_printf("line\n") == 5;
       nt_set_redirect(0);
       return written;
     },
     {"old", "old.txt", "new.txt"},
     true},
};

class ListingChanges : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    btk_port_set_start(btk_port_start);
    btk_unicode_init_install(btk_unicode_init);
    lang_session_calls_install(&kLangCalls);
    // The layer's own services (the handle store's and the enciphered
    // write-back); the cache has none to install.
    pfa_layer_services_install();
  }

  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    emu_drive_map('T', dir_.path().c_str());
    // Listings of the file system are kept, and lent unchecked, for the
    // always-cached folders alone.
    pfa_dir_cache_add_always(kBox);
  }

  // The folder as each act finds it, listed into the cache.
  void refill() {
    ASSERT_EQ(system(("rm -rf " + dir_.path() + "/box && mkdir -p " + dir_.path() + "/box/old && touch " + dir_.path() +
                      "/box/old.txt")
                         .c_str()),
              0);
    pfa_dir_cache_drop(kBox);
    ASSERT_EQ(listed(), (std::set<std::string>{"old", "old.txt"}));
    char key[PFA_NAME_SIZE] = {};
    pfa* dir = pfa_new_dir_from_name(kBox);
    pfa_get_location_string(dir, key, nullptr);
    pfa_dispose(&dir);
    ASSERT_GE(pfa_dir_cache_find(key), 0) << "the listing is kept";
  }

  TempDir dir_;
};

TEST_F(ListingChanges, AChangeBehindTheWritersBacksStaysUnseen) {
  refill();
  ASSERT_TRUE(dir_.touch("box/aside.txt"));
  EXPECT_EQ(listed(), (std::set<std::string>{"old", "old.txt"})) << "the kept listing is lent unchecked";
}

// A note whose name the parser refuses (longer than a parsed name, as a
// wide name in UTF-8 may be) tells no folder: every kept listing goes, as
// when notes were lost.
TEST_F(ListingChanges, ANoteWhoseNameCannotBeParsedDropsEveryListing) {
  refill();
  ASSERT_TRUE(dir_.touch("box/aside.txt"));
  pfa_note_changed(("T:\\box\\" + std::string(300, 'x')).c_str());
  EXPECT_EQ(listed(), (std::set<std::string>{"old", "old.txt", "aside.txt"}));
}

TEST_F(ListingChanges, EveryWriterShowsInTheNextListing) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    if (w.once_per_process) {
      EXPECT_EXIT(
          {
            refill();
            exit(w.act() && listed() == w.after ? 0 : 1);
          },
          ::testing::ExitedWithCode(0), "");
      continue;
    }
    refill();
    ASSERT_TRUE(w.act());
    EXPECT_EQ(listed(), w.after);
  }
}

}  // namespace
