// Listings of the Windows location on real folders: against Python's
// os.scandir, the hidden flag, the drive list under the drive policy, the
// network, patterns, filters, rewinding, the search-text limit, and the
// directory operations.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/tests/pfafs_listing_support.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winfs/pfafs_net_enum.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/child_run.h"

namespace {

// Registered by an initialiser at namespace scope, so the environment is in place before main runs
// the tests, and GoogleTest owns and deletes it. The drive-policy test below writes to the
// registry and needs the store chosen by then; an EMU_REGISTRY_DIR that is already set is kept.
const ::testing::Environment* const registry_environment = ::testing::AddGlobalTestEnvironment(new ListingRegistry);

// One folder entry in the form both sides are reduced to, so that a listing and its Python peer
// compare as plain vectors.
struct Listed {
  std::string name;
  bool is_dir;
  uint32_t size;
  long long mtime;
  // Ordering by name alone is enough for a stable sort result, since a folder holds each name
  // once; equality still compares all four fields.
  bool operator<(const Listed& o) const { return name < o.name; }
  bool operator==(const Listed& o) const {
    return name == o.name && is_dir == o.is_dir && size == o.size && mtime == o.mtime;
  }
};

// GoogleTest finds this operator through the type's namespace and prints whole entries when two
// vectors differ.
std::ostream& operator<<(std::ostream& out, const Listed& e) {
  return out << e.name << (e.is_dir ? "/" : "") << " " << e.size << " " << e.mtime;
}

// What Python's os.scandir sees in the folder: name, is-dir, the low 32
// bits of the size and the modification second (cut toward zero).
std::vector<Listed> scandir_peer(const std::string& dir) {
  // Python's // rounds down, so times before 1970 are negated around the division to cut toward
  // zero: -1500000000 ns gives -1, where a plain // would give -2.
  const std::string command =
      "python3 -c 'import os,sys\n"
      "for e in os.scandir(sys.argv[1]):\n"
      "  s=e.stat(follow_symlinks=False); ns=s.st_mtime_ns\n"
      "  sec=-((-ns)//10**9) if ns<0 else ns//10**9\n"
      "  print(e.name, int(e.is_dir()), s.st_size & 0xFFFFFFFF, sec, sep=\"\\t\")' '" +
      dir + "'";
  std::vector<Listed> out;
  for (const std::string& line : OutputLines(RunShell(command).out)) {
    char name[600];
    int is_dir = 0;
    unsigned long size = 0;
    long long mtime = 0;
    // Fields are split at tabs, so a name with spaces such as "Mixed Case.asm.3" stays whole, and
    // 599 leaves room for the terminator. A line that does not parse is dropped and then shows up
    // as a missing entry. Folder sizes become 0 here, as the test does on its own side, because
    // the host's figure for a folder means nothing to the listing.
    if (sscanf(line.c_str(), "%599[^\t]\t%d\t%lu\t%lld", name, &is_dir, &size, &mtime) == 4)
      out.push_back({name, is_dir != 0, is_dir != 0 ? 0u : static_cast<uint32_t>(size), mtime});
  }
  // os.scandir promises no order, so both sides are sorted before they are compared.
  std::sort(out.begin(), out.end());
  return out;
}

bool set_mtime(const std::string& path, time_t seconds) {
  // UTIME_OMIT leaves the access time alone; only the modification time is set, to a whole second,
  // and seconds may be negative.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

TEST(PfafsListing, FolderListsAsPythonScandirSeesIt) {
  MappedDrive drive('J', "FAT");
  ASSERT_TRUE(drive.ok());
  const TempDir& d = drive.dir();
  ASSERT_TRUE(d.touch("plain.prt", 0644, "0123456789"));
  ASSERT_TRUE(d.touch("Mixed Case.asm.3", 0644, std::string(70000, 'x')));
  ASSERT_TRUE(d.touch(".hidden", 0644, "h"));
  ASSERT_TRUE(d.touch("old.txt"));
  ASSERT_TRUE(set_mtime(d / "old.txt", -86400 * 365 - 7));  // before 1970
  ASSERT_TRUE(d.touch("big.bin"));
  // truncate grows the file without writing data. The size is 5368709243, of which the low 32 bits
  // are 1073741947, and that is what both sides must report.
  ASSERT_EQ(0, truncate((d / "big.bin").c_str(), (5LL << 30) + 123));  // past 4 GiB: the low bits
  ASSERT_TRUE(d.mkdir("sub"));
  ASSERT_TRUE(d.touch("\xC3\xA9t\xC3\xA9.prt"));

  DirHandle dir(drive.win());
  ASSERT_EQ(0, dir.parse_status());
  // With a times argument the open reports that the folder cannot be cached, yet the stream is
  // open and the loop below reads from it. The same open without that argument answers
  // PFA_E_NO_ERROR, as the filter test shows.
  ASSERT_EQ(PFA_E_NOT_CACHABLE, dir.open_method(nullptr, true)) << "a FAT drive";
  std::vector<Listed> ours;
  std::set<std::string> hidden;
  PfaHandle entry;
  while (pfafs_dir_read_next(dir.get(), dir.stream(), entry, nullptr, nullptr, 0) == PFA_E_NO_ERROR) {
    char name[PFA_NAME_SIZE + 8];
    ASSERT_EQ(0, pfa_get_file_name(entry, PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION, name));
    // The entry's index leads to its attributes in the listing.
    int32_t index = -1;
    ASSERT_EQ(0, pfa_get_dir_entry_index(entry, &index)) << name;
    // The index is only meaningful against the listing this stream holds, so the test reaches
    // through the handle to that one; the name check below proves that index and entry belong
    // together.
    const pfafs_listing* listing = static_cast<pfafs_dir_stream*>(dir.stream()->handle)->listing;
    const bool is_dir = (listing->attributes[index] & FILE_ATTRIBUTE_DIRECTORY) != 0;
    EXPECT_STREQ(listing->names[index], name);
    // Starts at a value that is not success, so the check for 0 shows that the call wrote it.
    int32_t status = 5;
    pfafs_entry_info info{};
    ASSERT_EQ(1, pfafs_dir_entry_info(dir.get(), dir.stream(), entry, &status, &info)) << name;
    EXPECT_EQ(0, status);
    ours.push_back({name, is_dir, is_dir ? 0u : info.size, static_cast<long long>(info.time)});
    if ((entry->flags & PFA_FLAG_HIDDEN) != 0) hidden.insert(name);
  }
  std::sort(ours.begin(), ours.end());
  EXPECT_EQ(scandir_peer(d.path()), ours);
  // Exactly one entry may carry the flag: the name with a leading dot is hidden, and ordinary
  // files and folders are not.
  EXPECT_EQ(std::set<std::string>{".hidden"}, hidden);
}

TEST(PfafsListing, OnlyDotEntriesListNothing) {
  MappedDrive drive('K', "FAT");
  ASSERT_TRUE(drive.ok());
  ASSERT_TRUE(drive.dir().mkdir("empty"));
  DirHandle dir(drive.win("empty"));
  ASSERT_EQ(PFA_E_NO_ERROR, pfa_open_dir(dir.get()));
  PfaHandle entry;
  EXPECT_EQ(PFA_E_QUIT, pfa_dir_read_next(dir.get(), entry));
  // A folder that is not there does not open, rather than listing empty.
  DirHandle missing(drive.win("gone"));
  // A failed open leaves the handle null, which also keeps DirHandle's destructor from closing a
  // stream that never opened.
  EXPECT_EQ(PFA_E_CANT_OPEN, missing.open_method());
  EXPECT_EQ(nullptr, missing.stream()->handle);
}

// Records each name it is offered, with a slash when told it is a folder, and returns nonzero to
// refuse it, which makes the read go on to the next entry.
int32_t refuse_all(pfa*, const char* name, int32_t is_dir, void* seen, int32_t) {
  static_cast<std::vector<std::string>*>(seen)->push_back(std::string(name) + (is_dir ? "/" : ""));
  return 1;
}

TEST(PfafsListing, FilterRewindAndClose) {
  MappedDrive drive('L', "FAT");
  ASSERT_TRUE(drive.ok());
  for (const char* name : {"a.prt", "b.prt", "c.drw"}) ASSERT_TRUE(drive.dir().touch(name));
  ASSERT_TRUE(drive.dir().mkdir("d"));
  DirHandle dir(drive.win());
  ASSERT_EQ(PFA_E_NOT_CACHABLE, dir.open_method(nullptr, true));
  PfaHandle entry;
  std::vector<std::string> seen;
  // A filter that refuses everything: each entry is offered once, then 5.
  EXPECT_EQ(PFA_E_QUIT,
            pfafs_dir_read_next(dir.get(), dir.stream(), entry, reinterpret_cast<void*>(&refuse_all), &seen, 0x100));
  // One read call walks the whole listing, since every entry is refused, and the entries arrive in
  // name order. The next read, with no filter, still finds the end.
  EXPECT_EQ((std::vector<std::string>{"a.prt", "b.prt", "c.drw", "d/"}), seen);
  EXPECT_EQ(PFA_E_QUIT, pfafs_dir_read_next(dir.get(), dir.stream(), entry, nullptr, nullptr, 0));
  // Without flag 0x100 the filter is not told which entries are folders.
  seen.clear();
  // Opening again is what makes the second pass possible: the stream stood at its end and the open
  // rewinds it.
  ASSERT_EQ(PFA_E_NO_ERROR, dir.open_method());
  pfafs_dir_read_next(dir.get(), dir.stream(), entry, reinterpret_cast<void*>(&refuse_all), &seen, 0);
  EXPECT_EQ((std::vector<std::string>{"a.prt", "b.prt", "c.drw", "d"}), seen);

  // A second open rewinds and reads nothing anew.
  ASSERT_TRUE(drive.dir().touch("e.prt"));
  // The handle is kept to show that the next open reuses the same stream. The count stays at 4
  // although e.prt now exists, because the names were read at the first open.
  auto* stream = static_cast<pfafs_dir_stream*>(dir.stream()->handle);
  EXPECT_EQ(PFA_E_NO_ERROR, dir.open_method());
  EXPECT_EQ(stream, dir.stream()->handle);
  int32_t count = 0;
  while (pfafs_dir_read_next(dir.get(), dir.stream(), entry, nullptr, nullptr, 0) == PFA_E_NO_ERROR) ++count;
  EXPECT_EQ(4, count);
  EXPECT_EQ(PFA_E_NO_ERROR, pfafs_dir_close(dir.get(), dir.stream()));
  // Close clears the handle, so a second close or a read is answered as invalid input instead of
  // touching freed memory.
  EXPECT_EQ(nullptr, dir.stream()->handle);
  EXPECT_EQ(PFA_E_INVALID_INPUT, pfafs_dir_close(dir.get(), dir.stream()));
  EXPECT_EQ(PFA_E_INVALID_INPUT, pfafs_dir_read_next(dir.get(), dir.stream(), entry, nullptr, nullptr, 0));
}

TEST(PfafsListing, PatternListsWhatWindowsFindsForItAndAStar) {
  MappedDrive drive('O', "FAT");
  ASSERT_TRUE(drive.ok());
  for (const char* name : {"part.prt", "part.prt.2", "PARTS.asm", "other.prt", "part"})
    ASSERT_TRUE(drive.dir().touch(name));
  // A star is added to the pattern: "part" searches for "part*" and "*.prt" for "*.prt*", which is
  // why part.prt.2 is found too. Matching and order ignore case, so PARTS.asm is found and comes
  // last.
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"part", {"part", "part.prt", "part.prt.2", "PARTS.asm"}},
      {"*.prt", {"other.prt", "part.prt", "part.prt.2"}},
      {"x", {}},
  };
  for (const Case& c : cases) {
    pfafs_listing* l = pfafs_list_dir(drive.win().c_str(), c.pattern, 0);
    // A pattern that matches nothing still gives a listing, only an empty one; null is the answer
    // for a null folder name, as checked after the loop.
    ASSERT_NE(nullptr, l);
    std::vector<std::string> names;
    while (const char* name = pfafs_listing_next(l, nullptr, nullptr)) names.push_back(name);
    EXPECT_EQ(nullptr, pfafs_listing_next(l, nullptr, nullptr)) << "stays at the end";
    EXPECT_EQ(c.names, names) << c.pattern;
    pfafs_free_listing(l);
  }
  EXPECT_EQ(nullptr, pfafs_list_dir(nullptr, nullptr, 1));
}

TEST(PfafsListing, SearchTextUnder260CharactersOrNoListing) {
  struct Case {
    std::string dir;
    const char* pattern;
    std::string text;  // empty: too long
  } cases[] = {
      {"C:\\a", nullptr, "C:\\a\\*.*"},
      {"C:\\a\\", "x", "C:\\a\\x*"},
      {"C:/a/", nullptr, "C:/a/*.*"},
      {"", nullptr, "\\*.*"},
      {std::string(255, 'd'), nullptr, std::string(255, 'd') + "\\*.*"},  // 259 characters
      {std::string(256, 'd'), nullptr, ""},                               // would reach 260
      {std::string(257, 'd') + "\\", "p", ""},
      {std::string(256, 'd') + "\\", "p", std::string(256, 'd') + "\\p*"},
  };
  for (const Case& c : cases) {
    char out[PFA_NAME_SIZE];
    // Filled with a nonzero byte so that a refused text must be written as an empty string, not
    // merely left alone.
    memset(out, 'z', sizeof out);
    EXPECT_EQ(c.text.empty() ? 0 : 1, pfafs_listing_search_text(c.dir.c_str(), c.pattern, out)) << c.dir.size();
    EXPECT_EQ(c.text, out);
  }
  // A real folder whose search text would be too long lists empty.
  MappedDrive drive('P', "FAT");
  ASSERT_TRUE(drive.ok());
  ASSERT_TRUE(drive.dir().touch("x.prt"));
  pfafs_listing* l = pfafs_list_dir((drive.win() + std::string(300, '.')).c_str(), nullptr, 1);
  ASSERT_NE(nullptr, l);
  EXPECT_EQ(nullptr, pfafs_listing_next(l, nullptr, nullptr));
  pfafs_free_listing(l);
}

TEST(PfafsListing, DriveListLeavesOutWhatPolicyHides) {
  MappedDrive d('D', "NTFS");
  ASSERT_TRUE(d.ok());
  // Bit 0 stands for A, so 8, which is 1 << 3, hides D.
  listing_set_no_drives(8);  // D
  std::string expected;
  // The expected letters come from the drives present at this moment, so drives other than D do
  // not upset the test.
  const DWORD present = GetLogicalDrives();
  for (int bit = 0; bit < 26; ++bit)
    if ((present & (1u << bit)) != 0 && bit != 3) expected += static_cast<char>('A' + bit);
  ASSERT_NE(std::string::npos, expected.find('C'));

  DirHandle dir("pfafs:drives");
  ASSERT_EQ(0, dir.parse_status());
  EXPECT_EQ(PFA_E_NOT_CACHABLE, dir.open_method(nullptr, true));
  PfaHandle entry;
  std::string letters;
  while (pfafs_dir_read_next(dir.get(), dir.stream(), entry, nullptr, nullptr, 0) == PFA_E_NO_ERROR) {
    char device[32];
    ASSERT_EQ(0, pfa_get_device(entry, device));
    const std::string path = pfafs_test_component(entry, PFA_COMP_LOC3);
    EXPECT_EQ(PFA_OBJ_DIR, entry->obj_type) << device;
    EXPECT_EQ(PfaStdFilesystem, entry->loc_type) << device;
    EXPECT_EQ("/", path) << device;
    // The lookup must fail here, unlike for a folder's entries, whose index leads to stored
    // attributes.
    int32_t index = -1;
    EXPECT_NE(0, pfa_get_dir_entry_index(entry, &index)) << "the drive list keeps no sizes or times";
    letters += device;
  }
  EXPECT_EQ(expected, letters);
  // The policy lives in the store all tests of the program share, so it is set back to hide
  // nothing.
  listing_set_no_drives(0);
}

TEST(PfafsListing, NetworkListsServersAndTheirShares) {
  TempDir net;
  for (const char* dir : {"srv", "srv/data", "srv/Public", "other", "other/x"}) ASSERT_TRUE(net.mkdir(dir));
  ASSERT_TRUE(net.touch("not-a-server"));
  ASSERT_EQ(0, emu_set_network_root(net.path().c_str()));
  // Collects the names of one network level. It returns a value, so a fatal ASSERT cannot be used
  // inside; a null listing is returned as an empty vector, the same as a listing without entries.
  auto names = [](const char* text) {
    std::vector<std::string> out;
    pfafs_listing* l = pfafs_list_dir(text, nullptr, 1);
    if (l == nullptr) return out;
    EXPECT_EQ(nullptr, l->times) << "only ordinary folders keep times";
    int32_t is_dir = 0;
    while (const char* name = pfafs_listing_next(l, &is_dir, nullptr)) {
      out.push_back(name);
      EXPECT_EQ(1, is_dir);
    }
    pfafs_free_listing(l);
    return out;
  };
  EXPECT_EQ((std::vector<std::string>{"other", "srv"}), names("\\\\"));
  EXPECT_EQ((std::vector<std::string>{"data", "Public"}), names("\\\\srv"));
  EXPECT_EQ((std::vector<std::string>{"data", "Public"}), names("\\\\SRV\\"));
  EXPECT_EQ(std::vector<std::string>{}, names("\\\\nobody"));
  EXPECT_EQ(1, pfafs_net_enum_possible("\\\\"));
  EXPECT_EQ(1, pfafs_net_enum_possible("\\\\srv"));
  EXPECT_EQ(0, pfafs_net_enum_possible("\\\\nobody"));
  // The root is process-wide, so it is cleared before the folder behind it goes away; the last two
  // checks then cover a network that has no root.
  emu_set_network_root(nullptr);
  EXPECT_EQ(std::vector<std::string>{}, names("\\\\"));
  EXPECT_EQ(0, pfafs_net_enum_possible("\\\\"));
}

// An entry is a plain name placed in its folder's location, on a drive as
// on a share, whose location claim would refuse a bare name.
TEST(PfafsListing, EntriesTakeTheFolderLocation) {
  MappedDrive drive('W', "FAT");
  ASSERT_TRUE(drive.ok());
  ASSERT_TRUE(drive.dir().touch("part.prt"));
  TempDir net;
  for (const char* dir : {"srv", "srv/share", "srv/share/tree"}) ASSERT_TRUE(net.mkdir(dir));
  ASSERT_TRUE(net.touch("srv/share/tree/a.prt"));
  ASSERT_EQ(0, emu_set_network_root(net.path().c_str()));
  struct Case {
    std::string dir;
    int32_t loc_type;
    std::string entry;
  } cases[] = {
      {drive.win(), PfaStdFilesystem, drive.win() + "part.prt"},
      {"\\\\srv\\share\\tree\\", PfaUNC, "\\\\srv\\share\\tree\\a.prt"},
  };
  // Each folder holds exactly one file, so the first read must give it and the second must report
  // the end.
  for (const Case& k : cases) {
    DirHandle dir(k.dir);
    ASSERT_EQ(0, dir.parse_status()) << k.dir;
    ASSERT_EQ(k.loc_type, dir.get()->loc_type) << k.dir;
    ASSERT_EQ(PFA_E_NO_ERROR, pfa_open_dir(dir.get())) << k.dir;
    PfaHandle entry;
    ASSERT_EQ(PFA_E_NO_ERROR, pfa_dir_read_next(dir.get(), entry)) << k.dir;
    char full[PFA_NAME_SIZE + 8] = "";
    EXPECT_EQ(PFA_E_NO_ERROR, pfa_get_full_name(entry, full)) << k.dir;
    EXPECT_EQ(k.entry, full);
    EXPECT_EQ(k.loc_type, entry.h->loc_type) << k.dir;
    EXPECT_EQ(PFA_E_QUIT, pfa_dir_read_next(dir.get(), entry)) << k.dir;
  }
  emu_set_network_root(nullptr);
}

TEST(PfafsListing, DirectoryOperations) {
  MappedDrive drive('Y', "FAT");
  ASSERT_TRUE(drive.ok());
  const TempDir& d = drive.dir();
  // Looks at the host folder directly, so the results do not depend on the layer under test.
  auto exists = [&](const std::string& rel) { return access((d / rel).c_str(), F_OK) == 0; };
  DirHandle made(drive.win("new"));
  EXPECT_EQ(0, pfafs_make_dir(made.get()));
  EXPECT_TRUE(exists("new"));
  EXPECT_EQ(1, pfafs_make_dir(made.get())) << "already there";
  // MoveFileEx gets both names without their trailing separator.
  DirHandle moved(drive.win("moved"));
  EXPECT_EQ(0, pfafs_move_dir(made.get(), moved.get()));
  EXPECT_TRUE(exists("moved"));
  EXPECT_FALSE(exists("new"));
  // Fails because the source was moved away by the call above.
  EXPECT_EQ(1, pfafs_move_dir(made.get(), moved.get()));
  ASSERT_TRUE(d.touch("moved/f.txt"));
  EXPECT_EQ(1, pfafs_remove_dir(moved.get())) << "not empty";
  // Moves the file up into the drive's root, not just to a new name, which empties the folder so
  // that the removal below succeeds. The temporary strings live until the call returns.
  EXPECT_EQ(0, pfafs_rename_file(moved.get(), const_cast<char*>((drive.win("moved") + "f.txt").c_str()),
                                 const_cast<char*>((drive.win() + "g.txt").c_str())));
  EXPECT_TRUE(exists("g.txt"));
  EXPECT_EQ(0, pfafs_remove_dir(moved.get()));
  EXPECT_FALSE(exists("moved"));
  PfaHandle file;
  ASSERT_EQ(0, pfa_parse_to_pro_file(file, (drive.win() + "g.txt").c_str()));
  EXPECT_EQ(0, pfafs_delete_file(file));
  EXPECT_FALSE(exists("g.txt"));
  EXPECT_EQ(1, pfafs_delete_file(file));
}

}  // namespace
