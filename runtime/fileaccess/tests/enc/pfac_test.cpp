// The enciphered-file layer, installed once in this program: files it is
// told to encipher are enciphered on disk and read back plain; the list of
// them follows moves and copies. The layer before it is installed is seen
// in a child process of its own, since a test in this one may have
// installed it already.
#include <dirent.h>
#include <errno.h>
#include <gcrypt.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/record/ctpfa_walk.h"
#include "runtime/fileaccess/enciphered/pfa_enc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/tests/pfa_coder_files.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

using namespace coder_test;

const std::string kKey = "sixteen byte key";
const std::string kMagic = "\x1D\x9F\xA5\xA6";

// Files whose names end in ".sec" are enciphered.
int32_t secret_files(pfa*, const char* name) {
  const size_t n = strlen(name);
  return n > 4 && strcmp(name + n - 4, ".sec") == 0 ? 1 : 0;
}

std::string gcrypt_decipher(const std::string& body) {
  gcry_check_version(nullptr);
  gcry_cipher_hd_t hd = nullptr;
  EXPECT_EQ(gcry_cipher_open(&hd, GCRY_CIPHER_TWOFISH128, GCRY_CIPHER_MODE_ECB, 0), 0u);
  EXPECT_EQ(gcry_cipher_setkey(hd, kKey.data(), kKey.size()), 0u);
  std::string out = body;
  const size_t whole = body.size() / 16 * 16;
  if (whole > 0) gcry_cipher_decrypt(hd, reinterpret_cast<unsigned char*>(out.data()), whole, nullptr, 0);
  gcry_cipher_close(hd);
  return out;
}

// Written and read through the layer by name.
int32_t write_through(const std::string& name, const std::string& bytes, const char* mode = "wb") {
  pfa* h = pfa_open_name(name.c_str(), mode, 0);
  if (h == nullptr) return -1;
  int32_t status = pfa_write_file(h, static_cast<int32_t>(bytes.size()), bytes.data());
  const int32_t closed = pfa_close(h);
  if (status == PFA_E_NO_ERROR) status = closed;
  pfa_dispose(&h);
  return status;
}

std::string read_through(const std::string& name, int32_t flags = 0) {
  pfa* h = pfa_new_from_name(name.c_str());
  if (h == nullptr) return "(no handle)";
  h->flags |= static_cast<uint32_t>(flags);
  h->encoding = PFA_ENC_RAW;
  std::string all;
  if (pfa_fopen(h, 0, "rb") != PFA_E_NO_ERROR) {
    pfa_dispose(&h);
    return "(cannot open)";
  }
  char buffer[4096];
  int32_t got = 0;
  while (pfa_read_file(h, sizeof buffer, &got, buffer) == PFA_E_NO_ERROR) all.append(buffer, got);
  pfa_dispose(&h);
  return all;
}

std::vector<std::string> listed() {
  char** names = nullptr;
  pfac_filelist_get(&names);
  std::vector<std::string> out;
  for (int32_t i = 0; names != nullptr && i < xar_count(&names); ++i) out.push_back(names[i]);
  xar_free(&names);
  return out;
}

void announce(int32_t event, const std::string& from, const std::string& to) {
  pfa* source = pfa_new_from_name(from.c_str());
  pfa* target = pfa_new_from_name(to.c_str());
  pfa_ctpfa_announce<pfa_ctpfa_transfer_fn>(event, source, target);
  pfa_dispose(&source);
  pfa_dispose(&target);
}

char* memmgr_text(const std::string& text) {
  auto* out = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(text.size() + 1)));
  memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

TEST(PfacBeforeInit, FilesAreReadAndWrittenAsTheyAre) {
  const ChildResult r = RunSelf("PfacBeforeInitChild.DISABLED_FilesAreReadAndWrittenAsTheyAre");
  EXPECT_TRUE(RanOneAndPassed(r)) << r.out;
}

TEST(PfacBeforeInitChild, DISABLED_FilesAreReadAndWrittenAsTheyAre) {
  TempDir dir;
  const std::string plain = text_bytes(5000, 1);
  ASSERT_EQ(write_through(dir / "a.sec", plain), PFA_E_NO_ERROR);
  EXPECT_EQ(read_file(dir / "a.sec"), plain);
  EXPECT_EQ(read_through(dir / "a.sec"), plain);
  announce(PFA_CTPFA_COPY, dir / "a.sec", dir / "b.sec");
  EXPECT_TRUE(listed().empty());
  pfa* h = pfa_new_from_name((dir / "a.sec").c_str());
  EXPECT_EQ(pfac_decide(h, "w"), PFAC_LEAVE) << "no callback: nothing is enciphered";
  EXPECT_TRUE(listed().empty());
  pfa_dispose(&h);
}

// A decision that takes every name, the write-back's own file included:
// a write, an append and a read back are each whole, and the write-back
// never gives itself a substitute (its file passes no open hook). In a
// child, since the layer is installed once per process.
int32_t every_name(pfa*, const char*) { return 1; }

TEST(PfacEveryName, AWriteAnAppendAndAReadBackAreWhole) {
  const ChildResult r = RunSelf("PfacEveryNameChild.DISABLED_AWriteAnAppendAndAReadBackAreWhole");
  EXPECT_TRUE(RanOneAndPassed(r)) << r.out;
}

TEST(PfacEveryNameChild, DISABLED_AWriteAnAppendAndAReadBackAreWhole) {
  pfac_init(every_name, kKey.data(), static_cast<int32_t>(kKey.size()));
  TempDir dir;
  for (const char* name : {"log.sec", "notes.txt"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(write_through(dir / name, "one\n"), PFA_E_NO_ERROR);
    ASSERT_EQ(write_through(dir / name, "two\n", "ab"), PFA_E_NO_ERROR);
    EXPECT_EQ(read_file(dir / name).substr(0, 4), kMagic);
    EXPECT_EQ(read_through(dir / name), "one\ntwo\n");
  }
  EXPECT_EQ(TreeContents(dir.path()).size(), 2u) << "no temporary is left";
}

// The layer is installed once per process; each test installs it when it
// runs first, alone or in any order.
class PfacInstalled : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool installed = false;
    if (!installed) pfac_init(secret_files, kKey.data(), static_cast<int32_t>(kKey.size()));
    installed = true;
  }
};

TEST_F(PfacInstalled, ListedFilesAreEncipheredOnDiskAndReadPlain) {
  {
    PfaReports reports(1);
    pfac_init(secret_files, "other", 5);
    EXPECT_EQ(reports.take_reports(), "pfac_init:  callback already set!\n");
  }
  // Other tests, or an earlier round of this one, may have listed files.
  const std::vector<std::string> before = listed();
  TempDir dir;
  for (size_t size : {size_t{0}, size_t{5}, size_t{100}, size_t{0x4000}, size_t{70001}}) {
    SCOPED_TRACE(size);
    const std::string plain = text_bytes(size, static_cast<uint32_t>(size));
    ASSERT_EQ(write_through(dir / "model.sec", plain), PFA_E_NO_ERROR);
    const std::string disk = read_file(dir / "model.sec");
    ASSERT_GE(disk.size(), 4u);
    EXPECT_EQ(disk.substr(0, 4), kMagic);
    EXPECT_EQ(gcrypt_decipher(disk.substr(4)), plain);
    if (size >= 16) {
      EXPECT_NE(disk.substr(4, 16), plain.substr(0, 16));
    }
    EXPECT_EQ(read_through(dir / "model.sec"), plain);
    EXPECT_EQ(read_through(dir / "model.sec", PFA_FLAG_RAW), disk) << "a raw handle passes through";
  }
  // An unlisted file the callback declines stays plain.
  ASSERT_EQ(write_through(dir / "notes.txt", "plain text"), PFA_E_NO_ERROR);
  EXPECT_EQ(read_file(dir / "notes.txt"), "plain text");
  EXPECT_EQ(read_through(dir / "notes.txt"), "plain text");
  std::vector<std::string> names;
  for (const std::string& name : listed())
    if (std::find(before.begin(), before.end(), name) == before.end()) names.push_back(name);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_NE(names[0].find("model.sec"), std::string::npos);
}

TEST_F(PfacInstalled, AppendingToAnEncipheredFileKeepsItsPlainText) {
  TempDir dir;
  ASSERT_EQ(write_through(dir / "log.sec", "first line\n"), PFA_E_NO_ERROR);
  // A plain file the callback accepts is taken as it is and enciphered.
  write_file(dir / "plain.sec", "was plain\n");
  for (const char* name : {"log.sec", "plain.sec"}) {
    SCOPED_TRACE(name);
    const std::string before = read_through(dir / name);
    pfa* h = pfa_new_from_name((dir / name).c_str());
    h->encoding = PFA_ENC_RAW;
    ASSERT_EQ(pfa_fopen(h, 0, "ab"), PFA_E_NO_ERROR);
    ASSERT_EQ(pfa_write_file(h, 12, "second line\n"), PFA_E_NO_ERROR);
    EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
    pfa_dispose(&h);
    EXPECT_EQ(read_file(dir / name).substr(0, 4), kMagic);
    EXPECT_EQ(read_through(dir / name), before + "second line\n");
  }
}

TEST_F(PfacInstalled, TextAppendsReadBackAsOnAPlainFile) {
  TempDir dir;
  // The plain file is the reference: the append goes out in the encoding
  // of the text already there, behind its mark, never with a second one.
  const char* const first_modes[] = {"w", "wb", "a"};
  for (const char* first : first_modes) {
    SCOPED_TRACE(first);
    for (const char* name : {"plain.txt", "text.sec"}) {
      remove((dir / name).c_str());
      ASSERT_EQ(write_through(dir / name, "one\n", first), PFA_E_NO_ERROR);
      ASSERT_EQ(write_through(dir / name, "two\n", "a"), PFA_E_NO_ERROR);
    }
    const std::string plain = read_file(dir / "plain.txt");
    ASSERT_GE(plain.size(), 8u);
    EXPECT_EQ(plain.substr(plain.size() - 8), "one\ntwo\n");
    EXPECT_EQ(read_file(dir / "text.sec").substr(0, 4), kMagic);
    EXPECT_EQ(read_through(dir / "text.sec"), plain);
  }
}

TEST_F(PfacInstalled, TheListFollowsMovesAndCopies) {
  TempDir dir;
  ASSERT_EQ(write_through(dir / "one.sec", "one"), PFA_E_NO_ERROR);
  const size_t before = listed().size();
  auto is_listed = [](const std::string& name) {
    for (const std::string& n : listed())
      if (n.size() >= name.size() && n.compare(n.size() - name.size(), name.size(), name) == 0) return true;
    return false;
  };
  EXPECT_TRUE(is_listed("one.sec"));
  announce(PFA_CTPFA_MOVE, dir / "one.sec", dir / "two.dat");
  EXPECT_FALSE(is_listed("one.sec"));
  EXPECT_TRUE(is_listed("two.dat"));
  announce(PFA_CTPFA_COPY, dir / "two.dat", dir / "three.dat");
  EXPECT_TRUE(is_listed("two.dat"));
  EXPECT_TRUE(is_listed("three.dat"));
  announce(PFA_CTPFA_MOVE, dir / "unlisted", dir / "four.dat");
  EXPECT_FALSE(is_listed("four.dat"));
  EXPECT_EQ(listed().size(), before + 1);

  // A renamed enciphered file is still read plain under its new name.
  ASSERT_EQ(rename((dir / "one.sec").c_str(), (dir / "two.dat").c_str()), 0);
  EXPECT_EQ(read_through(dir / "two.dat"), "one");

  // Names given to the list: the list takes them, a duplicate is freed.
  char** names = static_cast<char**>(xar_alloc_global(0, sizeof(char*), 4));
  char* fresh = memmgr_text(dir / "five.dat");
  char* again = memmgr_text(listed()[0]);
  xar_append(&names, 1, &fresh);
  xar_append(&names, 1, &again);
  PfaReports reports(1);
  pfac_filelist_set(names);
  EXPECT_NE(reports.take_reports().find("duplicate name? "), std::string::npos);
  EXPECT_TRUE(is_listed("five.dat"));
}

TEST_F(PfacInstalled, AListedFileInAnotherFormatFailsToOpen) {
  TempDir dir;
  write_file(dir / "bad.sec", "not enciphered at all");
  // The list holds names as the layer writes them in full.
  pfa* h = pfa_new_from_name((dir / "bad.sec").c_str());
  char full[PFA_NAME_SIZE] = "";
  ASSERT_EQ(pfa_get_full_name(h, full), PFA_E_NO_ERROR);
  pfa_free_pro_file(&h);
  char** names = static_cast<char**>(xar_alloc_global(0, sizeof(char*), 4));
  char* name = memmgr_text(full);
  xar_append(&names, 1, &name);
  pfac_filelist_set(names);
  PfaReports reports(1);
  EXPECT_EQ(read_through(dir / "bad.sec"), "(cannot open)");
  EXPECT_NE(reports.take_reports().find("unrecognized file format"), std::string::npos);
  EXPECT_EQ(read_file(dir / "bad.sec"), "not enciphered at all");
}

// Each system call of the write-back failed in turn: the file is then
// either the old one or the new one whole, the close says which (a failed
// sync of the folder, the commit point, answered as a failure keeps the
// old one), and no temporary stays beside it; also where the file system
// makes no nameless file and the new one is written under a hidden name
// first, and where it has neither nameless files nor an exchange of names.
TEST_F(PfacInstalled, AFailedWriteBackKeepsTheOldFile) {
  struct Refused {
    Refused(bool nameless, bool exchange) {
      emu_sys_refuse_nameless(nameless ? 1 : 0);
      emu_sys_refuse_exchange(exchange ? 1 : 0);
    }
    ~Refused() {
      emu_sys_refuse_nameless(0);
      emu_sys_refuse_exchange(0);
    }
  };
  for (const int kind : {0, 1, 2}) {
    const bool named = kind != 0, plain_rename = kind == 2;
    SCOPED_TRACE(plain_rename ? "named temporary, plain rename only"
                 : named      ? "named temporary"
                              : "nameless temporary");
    Refused refused(named, plain_rename);
    TempDir dir;
    ASSERT_EQ(write_through(dir / "ok.sec", "old"), PFA_E_NO_ERROR);
    const std::string old = read_file(dir / "ok.sec");
    int failures = 0;
    for (int64_t nth = 1;; ++nth) {
      SCOPED_TRACE(nth);
      pfa* h = pfa_open_name((dir / "ok.sec").c_str(), "wb", 0);
      ASSERT_NE(h, nullptr) << "the open itself succeeds";
      ASSERT_EQ(pfa_write_file(h, 8, "new text"), PFA_E_NO_ERROR);
      emu_sys_fault_arm(nth, EIO);
      const int32_t status = pfa_close(h);
      const bool fired = emu_sys_fault_fired() != 0;
      const char* call = emu_sys_fault_fired_call();
      emu_sys_fault_arm(0, 0);
      pfa_dispose(&h);
      if (!fired) {
        EXPECT_EQ(status, PFA_E_NO_ERROR);
        break;
      }
      // Any failure told keeps the old file.
      if (status != PFA_E_NO_ERROR) {
        ++failures;
        EXPECT_EQ(read_file(dir / "ok.sec"), old) << call;
      } else {
        EXPECT_EQ(read_through(dir / "ok.sec"), "new text") << call;
        ASSERT_EQ(write_through(dir / "ok.sec", "old"), PFA_E_NO_ERROR);
      }
      size_t entries = 0;
      if (DIR* d = opendir(dir.path().c_str())) {
        while (const dirent* e = readdir(d)) entries += strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0;
        closedir(d);
      }
      EXPECT_EQ(entries, 1u) << call << ": no temporary is left behind";
      ASSERT_LT(nth, 200) << "the write-back ends";
    }
    EXPECT_GT(failures, 0);
    EXPECT_EQ(read_through(dir / "ok.sec"), "new text");
  }
}

// An enciphered file written again keeps its permission bits, whatever the
// umask would give a new file.
TEST_F(PfacInstalled, AWriteBackKeepsTheFilesMode) {
  TempDir dir;
  const struct {
    mode_t mode, mask;
  } cases[] = {{0600, 022}, {0640, 022}, {0600, 0}, {0640, 0}, {0604, 077}, {0444, 022}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "mode 0" << c.mode << " umask 0" << c.mask);
    const std::string name = dir / "private.sec";
    remove(name.c_str());
    ASSERT_EQ(write_through(name, "first"), PFA_E_NO_ERROR);
    ASSERT_EQ(chmod(name.c_str(), c.mode), 0);
    const mode_t before = umask(c.mask);
    // A file without owner write is read-only to the file access layer:
    // the write goes in only where the mode lets it.
    const int32_t status = write_through(name, "second, longer than the first");
    umask(before);
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(st.st_uid, geteuid());
    if ((c.mode & 0200) != 0) {
      EXPECT_EQ(status, PFA_E_NO_ERROR);
      EXPECT_EQ(read_through(name), "second, longer than the first");
    }
  }
}

// Links planted at the names a temporary could have had before (the file's
// name, a process id and a count) point outside the folder: the write-back
// writes through none of them, and the link itself never becomes the file.
TEST_F(PfacInstalled, AWriteBackFollowsNoLinkPlantedBesideTheFile) {
  TempDir dir;
  ASSERT_TRUE(dir.mkdir("outside"));
  ASSERT_TRUE(dir.mkdir("d"));
  ASSERT_TRUE(dir.write("outside/victim", "outside, never to change"));
  ASSERT_EQ(write_through(dir / "d/a.sec", "old"), PFA_E_NO_ERROR);
  for (int n = 1; n <= 500; ++n) {
    const std::string planted = dir / ("d/a~enc" + std::to_string(getpid()) + "_" + std::to_string(n) + ".sec");
    ASSERT_EQ(symlink((dir / "outside/victim").c_str(), planted.c_str()), 0);
  }
  const std::map<std::string, std::string> before = TreeContents(dir / "d");
  ASSERT_EQ(write_through(dir / "d/a.sec", "new text"), PFA_E_NO_ERROR);
  EXPECT_EQ(dir.read("outside/victim"), "outside, never to change");
  struct stat st;
  ASSERT_EQ(lstat((dir / "d/a.sec").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(read_through(dir / "d/a.sec"), "new text");
  std::map<std::string, std::string> after = TreeContents(dir / "d");
  EXPECT_EQ(after.size(), before.size()) << "only the file changed; no temporary is left";
  after.erase("a.sec");
  std::map<std::string, std::string> links = before;
  links.erase("a.sec");
  EXPECT_EQ(after, links);
}

}  // namespace
