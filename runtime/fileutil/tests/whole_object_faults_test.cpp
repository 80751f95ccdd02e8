// Every whole-object file operation run with each system call of the
// stand-ins failed in turn: for N = 1, 2, ... and each of EIO, ENOSPC,
// EACCES, EPERM and EXDEV, the Nth call fails, until the operation
// completes without meeting it. After each run:
// - the answer is the operation's failure (unless the call that failed is
//   one whose failure cannot change the outcome, listed below);
// - every file of the fixture is, byte for byte, either as it was before
//   or as the finished operation leaves it, and no file's bytes that the
//   finished operation keeps are lost;
// - no temporary file remains, and nothing outside the fixture changes.
// Each operation runs on a fixture with an existing target and on one
// without.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/files.h"
#include "emu/win32/files/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/header_check.h"
#include "runtime/fileutil/files/versions.h"
#include "runtime/platform/paths/pfu_path.h"
#include "runtime/platform/streams/pfu_stream.h"
#include "tests/support/console_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using Files = std::map<std::string, std::string>;

// The scratch folder: d/ (reached as drive "c:<root>/d"), net/ (the
// network root: net/srv/share is "\\srv\share") and outside/, which no
// operation may change. Each run works in run<k>/ below d/ and below the
// share, fresh names so that no listing cached by an earlier run applies.
class Scratch {
 public:
  Scratch() {
    for (const char* dir : {"d", "net", "net/srv", "net/srv/share", "outside"}) dir_.mkdir(dir);
    dir_.write("outside/keep.txt", "outside, never to change");
    emu_set_network_root((dir_ / "net").c_str());
  }
  ~Scratch() { emu_set_network_root(nullptr); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

// One run's two areas.
struct Area {
  std::string root;  // the scratch folder
  std::string run;   // "run<k>"

  std::string disk(const std::string& rel) const { return root + "/d/" + run + "/" + rel; }
  std::string share_disk(const std::string& rel) const { return root + "/net/srv/share/" + run + "/" + rel; }
  // The drive's Windows name of a path below the area.
  std::string drive(const std::string& rel) const { return "c:" + disk(rel); }
  // The share's Windows name of a path below its area.
  std::string share(const std::string& rel) const {
    std::string name = "\\\\srv\\share\\" + run + "\\" + rel;
    for (char& c : name)
      if (c == '/') c = '\\';
    return name;
  }
  static std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

  // Everything the run may touch: both areas and outside/, by path.
  Files contents() const {
    Files all;
    for (const auto& [prefix, path] : {std::pair<std::string, std::string>{"d:", root + "/d/" + run},
                                       {"s:", root + "/net/srv/share/" + run},
                                       {"o:", root + "/outside"}})
      for (auto& [rel, bytes] : TreeContents(path)) all[prefix + rel] = std::move(bytes);
    return all;
  }
};

// A handle of a name, freed (and closed) with the object.
struct Handle {
  pfa* h;
  explicit Handle(const std::string& name, bool dir = false)
      : h(dir ? pfa_new_dir_from_name(name.c_str()) : pfa_new_from_name(name.c_str())) {}
  ~Handle() {
    if (h != nullptr && (h->flags & PFA_FLAG_OPEN) != 0) pfa_close(h);
    pfa_dispose(&h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  operator pfa*() const { return h; }
};

// Bytes big enough for a copy to take several reads and writes.
const std::string& big(char seed) {
  static std::map<char, std::string> made;
  std::string& bytes = made[seed];
  if (bytes.empty()) {
    bytes.assign(150000, seed);
    for (size_t i = 0; i < bytes.size(); i += 97) bytes[i] = static_cast<char>('a' + i % 26);
  }
  return bytes;
}

// The fixture every operation picks from; with_target adds what a copy,
// move or rename would replace.
void make_fixture(const TempDir& scratch, const Area& a, bool with_target) {
  for (const std::string& dir : {"d/" + a.run, "net/srv/share/" + a.run}) scratch.mkdir(dir);
  const std::string d = "d/" + a.run + "/", s = "net/srv/share/" + a.run + "/";
  scratch.write(d + "src.txt", big('s'));
  // The utilities copy in 512-byte pieces: a few of them are enough.
  scratch.write(d + "small.txt", big('s').substr(0, 1800));
  scratch.write(d + "v.prt.1", "version one");
  scratch.write(d + "v.prt.2", "version two");
  scratch.mkdir(d + "tree");
  scratch.mkdir(d + "tree/sub");
  scratch.write(d + "tree/a.txt", "tree a");
  scratch.write(d + "tree/sub/b.txt", big('b'));
  scratch.write(d + "part.prt.3", "#UGC:2 PART 1600 1 2 3 4 5 2001380 2001\r\n" + std::string(20000, 'p') + "\r\n");
  if (!with_target) return;
  scratch.write(d + "dst.txt", "old target on the drive");
  scratch.write(s + "dst.txt", "old target on the share");
  scratch.write(d + "w.prt.1", "old w one");
  scratch.mkdir(d + "dst_tree");
  scratch.write(d + "dst_tree/old.txt", "old tree file");
  scratch.mkdir(s + "dst_tree");
  scratch.write(s + "dst_tree/old.txt", "old share tree file");
}

bool pfa_ok(int32_t status) { return status == PFA_E_NO_ERROR; }

// The header repair answers through its messages.
bool repaired(const Area& a) {
  ConsoleCapture console;
  header_check_tree(Handle(a.drive("part.prt.3")), 0, 0);
  return console.err.find("has been converted") != std::string::npos;
}

// A versioned open for writing, a write and the close.
bool versioned_write(const Area& a) {
  FILE* f = pro_spg_fopen(Area::wide(a.drive("x.prt")).c_str(), 0, "w");
  if (f == nullptr) return false;
  const bool written = fwrite("versioned text\n", 1, 15, f) == 15;
  return fclose(f) == 0 && written;
}

// A stream in a stateful encoding (ISO-2022-JP) written and closed: the
// converter holds the shift back until the close.
bool stateful_write(const Area& a) {
  pfa* h = pfa_open_name(a.drive("jis.txt").c_str(), "w", 0);
  if (h == nullptr) return false;
  const std::string text = "\xE3\x81\x82\xE3\x81\x84 kana";
  bool ok = pfa_ok(pfa_put_encode(h, 60)) && pfa_ok(pfa_write_file(h, static_cast<int32_t>(text.size()), text.data()));
  ok = pfa_ok(pfa_close(h)) && ok;
  pfa_dispose(&h);
  return ok;
}

// A call whose failure (with err, or any error when err is 0) the
// operation meets by another way its design gives it.
struct FallBack {
  const char* call;
  int err;
};

struct Operation {
  const char* name;
  std::function<bool(const Area&)> run;  // true when it answers success
  // Calls whose failure the operation meets by another way that its
  // design gives it (a move whose rename fails copies and removes).
  std::vector<FallBack> falls_back = {};
  // Files a stream writes where they stand: after a failure they may hold
  // any start of their finished bytes (the open made them), as long as a
  // call said so.
  std::vector<std::string> written_in_place = {};
  // Names another name of the result may stand for, by the opener's own
  // order of names (version 1 is also the plain name).
  std::map<std::string, std::string> stands_for = {};
  // Files the finished operation removes that may stay as they were when
  // their removal fails after the result is whole.
  std::vector<std::string> may_stay = {};
};

// Whether now is the finished operation's result, but for files it may
// leave as they were.
bool finished(const Operation& op, const Files& before, const Files& after, Files now) {
  for (const std::string& p : op.may_stay)
    if (after.count(p) == 0 && before.count(p) != 0 && now.count(p) != 0 && now.at(p) == before.at(p)) now.erase(p);
  return now == after;
}

// A tree copy first clears the read-only mark of each source folder it
// enters and sets it back after; a source it cannot change (a medium that
// takes no writes) is copied all the same.
const std::vector<FallBack> kLetsItselfIn = {{"emu_sys_removexattr", 0}, {"emu_sys_setxattr", 0}};

// A folder that cannot be renamed onto another device is copied whole and
// then removed.
const std::vector<FallBack> kCopiesAcrossDevices = {{"emu_sys_rename", EXDEV}, {"emu_sys_renameat2", EXDEV}};

std::vector<Operation> operations() {
  return {
      {"pfa_copy_file drive to drive",
       [](const Area& a) {
         return pfa_ok(pfa_copy_file(Handle(a.drive("src.txt")), 0, Handle(a.drive("dst.txt")), 0));
       }},
      {"pfa_copy_file drive to share",
       [](const Area& a) {
         return pfa_ok(pfa_copy_file(Handle(a.drive("src.txt")), 0, Handle(a.share("dst.txt")), 0));
       }},
      {"pfa_move_file drive to drive",
       [](const Area& a) { return pfa_ok(pfa_move_file(Handle(a.drive("src.txt")), Handle(a.drive("dst.txt")))); },
       {{"emu_sys_rename", 0}, {"emu_sys_renameat2", 0}}},
      {"pfa_move_file drive to share",
       [](const Area& a) { return pfa_ok(pfa_move_file(Handle(a.drive("src.txt")), Handle(a.share("dst.txt")))); }},
      {"pfa_rename_file mode 0",
       [](const Area& a) { return pfa_ok(pfa_rename_file(Handle(a.drive("src.txt")), "dst", 0)); }},
      {"pfa_rename_file mode 1",
       [](const Area& a) { return pfa_ok(pfa_rename_file(Handle(a.drive("v.prt")), "w", 1)); }},
      {"pfa_rename_file mode 2",
       [](const Area& a) { return pfa_ok(pfa_rename_file(Handle(a.drive("v.prt.2")), "w", 2)); }},
      {"pfa_rename_file mode 3",
       [](const Area& a) { return pfa_ok(pfa_rename_file(Handle(a.drive("v.prt")), "w", 3)); }},
      {"pfa_delete_file", [](const Area& a) { return pfa_ok(pfa_delete_file(Handle(a.drive("src.txt")), 0)); }},
      {"pfa_copy_dir drive to drive",
       [](const Area& a) {
         return pfa_ok(pfa_copy_dir(Handle(a.drive("tree/"), true), Handle(a.drive("dst_tree/"), true)));
       },
       kLetsItselfIn},
      {"pfa_copy_dir drive to share",
       [](const Area& a) {
         return pfa_ok(pfa_copy_dir(Handle(a.drive("tree/"), true), Handle(a.share("dst_tree/"), true)));
       },
       kLetsItselfIn},
      {"pfa_move_dir drive to drive",
       [](const Area& a) {
         return pfa_ok(pfa_move_dir(Handle(a.drive("tree/"), true), Handle(a.drive("moved/"), true)));
       },
       kCopiesAcrossDevices},
      {"pfa_move_dir drive to share",
       [](const Area& a) {
         return pfa_ok(pfa_move_dir(Handle(a.drive("tree/"), true), Handle(a.share("moved/"), true)));
       },
       kLetsItselfIn},
      {"pfa_remove_dir", [](const Area& a) { return pfa_ok(pfa_remove_dir(Handle(a.drive("tree/"), true), 1, 0)); }},
      {"pfa_empty_dir", [](const Area& a) { return pfa_ok(pfa_empty_dir(Handle(a.drive("tree/"), true), 0)); }},
      {"dir_replace_by_name",
       [](const Area& a) { return dir_replace_by_name(a.drive("tree").c_str(), a.drive("dst_tree").c_str()) == 0; },
       kCopiesAcrossDevices},
      {"File_rename of every version",
       [](const Area& a) {
         return File_rename(Area::wide(a.drive("v.prt.*")).c_str(), Area::wide(a.drive("w.prt.*")).c_str()) == 1;
       },
       {{"emu_sys_rename", 0}, {"emu_sys_renameat2", 0}}},
      {"rename_file_by_name drive to share",
       [](const Area& a) { return rename_file_by_name(a.drive("src.txt").c_str(), a.share("dst.txt").c_str()) == 0; }},
      {"copy_file_by_wnames drive to share",
       [](const Area& a) {
         return copy_file_by_wnames(Area::wide(a.drive("src.txt")).c_str(), Area::wide(a.share("dst.txt")).c_str()) ==
                1;
       }},
      {"pfu_copy_file",
       [](const Area& a) {
         return pfu_copy_file(a.drive("small.txt").c_str(), a.drive("dst.txt").c_str(), 1) == PF_OK;
       },
       {{"emu_sys_open", EACCES}, {"emu_sys_open", EPERM}}},
      {"pfu_copy_file_data",
       [](const Area& a) {
         return pfu_copy_file_data(a.drive("small.txt").c_str(), a.drive("dst.txt").c_str()) == PF_OK;
       },
       {{"emu_sys_open", EACCES}, {"emu_sys_open", EPERM}}},
      {"pfu_move of a file",
       [](const Area& a) { return pfu_move(a.drive("src.txt").c_str(), a.drive("dst.txt").c_str(), 0, 1) == PF_OK; }},
      {"pfu_move of a folder",
       [](const Area& a) { return pfu_move(a.drive("tree").c_str(), a.drive("dst_tree").c_str(), 0, 1) == PF_OK; }},
      {"pfu_rename",
       [](const Area& a) { return pfu_rename(a.drive("src.txt").c_str(), a.drive("dst.txt").c_str(), 0) == PF_OK; }},
      {"pfu_remove_tree", [](const Area& a) { return pfu_remove_tree(a.drive("tree").c_str(), 1, 0) == PF_OK; }},
      {"CopyFileW",
       [](const Area& a) {
         return CopyFileW(Area::wide(a.drive("src.txt")).c_str(), Area::wide(a.drive("dst.txt")).c_str(), FALSE) != 0;
       }},
      {"MoveFileExW to the share",
       [](const Area& a) {
         return MoveFileExW(Area::wide(a.drive("src.txt")).c_str(), Area::wide(a.share("dst.txt")).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
       },
       {{"emu_sys_rename", EXDEV}, {"emu_sys_renameat2", EXDEV}}},
      // The damaged version is deleted once its repair is whole; a delete
      // that fails leaves it, older than the repair, and loses nothing.
      {"the header repair", repaired, {{"emu_sys_unlink", 0}}, {}, {}, {"d:part.prt.3"}},
      {"a versioned open, a write and the close",
       versioned_write,
       {{"emu_sys_open", 0}},
       {"d:x.prt.1", "d:x.prt"},
       {{"d:x.prt", "d:x.prt.1"}}},
      {"a stateful encoding written and closed", stateful_write, {}, {"d:jis.txt"}},
  };
}

// Calls whose failure may leave the outcome whole, by the seam's name: a
// read may fail where a lookup falls back to another way (the letter case
// of a name matched by reading its folder, a file's stored attributes, a
// stream's first seek that only asks where it stands),
// the close of a descriptor only read from loses nothing, and the kernel's
// copy refused across file systems falls back to reading and writing. A
// run that met one of them may answer success, but then only with the
// finished operation's result.
bool may_leave_whole(const char* call, int err) {
  if (call == nullptr) return false;
  for (const char* read_side :
       {"emu_sys_open for reading", "emu_sys_openat for reading", "emu_sys_opendir", "emu_sys_fdopendir",
        "emu_sys_readdir", "emu_sys_read", "emu_sys_pread", "emu_sys_lseek", "emu_sys_close of a read-only descriptor"})
    if (strcmp(call, read_side) == 0) return true;
  // The owner is carried over only where the caller may set it.
  if ((strcmp(call, "emu_sys_fchown") == 0 || strcmp(call, "emu_sys_lchown") == 0) && err == EPERM) return true;
  // A folder that takes no new file sends a replace to write its target
  // in place, under a journal.
  if (strcmp(call, "emu_sys_openat") == 0 && err == EACCES) return true;
  return strcmp(call, "emu_sys_copy_file_range") == 0 && err == EXDEV;
}

// Whether `now` keeps every file of the fixture as it was before or as the
// finished operation leaves it, and loses no bytes that the finished
// operation keeps; the trouble in *why.
bool whole(const Operation& op, const Files& before, const Files& after, const Files& now, std::string* why) {
  std::set<std::string_view> paths;
  for (const Files* f : {&before, &after, &now})
    for (const auto& entry : *f) paths.insert(entry.first);
  static const std::string kAbsent = "<absent>";
  const auto at = [](const Files& f, std::string_view p) -> const std::string& {
    const auto it = f.find(std::string(p));
    return it == f.end() ? kAbsent : it->second;
  };
  for (const std::string_view p : paths) {
    const std::string &b = at(before, p), &a = at(after, p), &n = at(now, p);
    const bool in_place =
        std::find(op.written_in_place.begin(), op.written_in_place.end(), p) != op.written_in_place.end();
    if (in_place && a.compare(0, n.size(), n) == 0) continue;
    if (n != b && n != a) {
      *why = std::string(p) + " is neither as before nor as after (" + std::to_string(n.size()) + " bytes)";
      return false;
    }
  }
  std::set<std::string_view> held, had;
  for (const auto& entry : now) held.insert(entry.second);
  for (const auto& entry : before) had.insert(entry.second);
  for (const auto& [p, bytes] : after) {
    if (bytes == "<dir>" || (before.count(p) != 0 && before.at(p) == bytes)) continue;
    if (had.count(bytes) != 0 && held.count(bytes) == 0) {
      *why = "the bytes of " + p + " are nowhere";
      return false;
    }
  }
  return true;
}

TEST(WholeObjectFaults, EveryCallFailedInTurnKeepsEveryByte) {
  Scratch scratch;
  const std::string root = scratch.dir().path();
  const int errors[] = {EIO, ENOSPC, EACCES, EPERM, EXDEV};
  int64_t runs = 0;
  int k = 0;
  for (const Operation& op : operations()) {
    for (const bool with_target : {true, false}) {
      SCOPED_TRACE(std::string(op.name) + (with_target ? ", existing target" : ", no target"));
      // The finished operation, unarmed, on a fixture of its own.
      const Area plain{root, "run" + std::to_string(k++)};
      make_fixture(scratch.dir(), plain, with_target);
      const Files before = plain.contents();
      const bool answer = op.run(plain);
      const Files after = plain.contents();
      for (const int err : errors) {
        for (int64_t n = 1;; ++n) {
          ASSERT_LT(n, 5000) << "no end";
          const Area a{root, "run" + std::to_string(k++)};
          make_fixture(scratch.dir(), a, with_target);
          emu_sys_fault_arm(n, err);
          const bool ok = op.run(a);
          const bool fired = emu_sys_fault_fired() != 0;
          const char* call = emu_sys_fault_fired_call();
          emu_sys_fault_arm(0, 0);
          ++runs;
          Files now = a.contents();
          for (const auto& [name, meant] : op.stands_for) {
            const auto it = now.find(name);
            if (it == now.end() || now.count(meant) != 0) continue;
            now[meant] = it->second;
            now.erase(it);
          }
          std::string why;
          const std::string where =
              "call " + std::to_string(n) + " (" + (call ? call : "-") + ") failed with " + strerror(err);
          if (!fired) {
            EXPECT_EQ(ok, answer) << where;
            EXPECT_EQ(now, after) << where;
            RemoveTree(a.disk(""));
            RemoveTree(a.share_disk(""));
            break;
          }
          std::string trouble;
          const bool falls_back =
              call != nullptr &&
              std::any_of(op.falls_back.begin(), op.falls_back.end(), [call, err](const FallBack& f) {
                return strcmp(f.call, call) == 0 && (f.err == 0 || f.err == err);
              });
          if (ok && !may_leave_whole(call, err) && !falls_back) trouble = "answered success";
          if (ok && !finished(op, before, after, now)) trouble = "answered success without the whole result";
          if (!whole(op, before, after, now, &why)) trouble = why;
          RemoveTree(a.disk(""));
          RemoveTree(a.share_disk(""));
          // The first trouble of an operation and error is enough to show.
          if (!trouble.empty()) {
            ADD_FAILURE() << trouble << " when " << where;
            break;
          }
        }
      }
      RemoveTree(plain.disk(""));
      RemoveTree(plain.share_disk(""));
    }
  }
  RecordProperty("runs", static_cast<int>(runs));
  printf("whole-object faults: %lld runs\n", static_cast<long long>(runs));
}

}  // namespace
