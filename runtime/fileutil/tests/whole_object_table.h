// The whole-object operations that the fault and race tests run: their
// fixture, the table of operations, and the files a run leaves (bytes,
// mode and owner of every entry). Internal to the tests of this folder.
#pragma once
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/files.h"
#include "emu/win32/files/path.h"
#include <gtest/gtest.h>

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
#include "runtime/platform/sockets/pfu_socket.h"
#include "runtime/platform/streams/pfu_stream.h"
#include "tests/support/console_capture.h"
#include "tests/support/temp_dir.h"

namespace whole_object {

// One entry of a folder as a run leaves it: a file's bytes ("<dir>" for a
// folder, "<other>" for anything else), its mode and its owner.
struct Entry {
  std::string bytes;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  bool operator==(const Entry&) const = default;
};
using Files = std::map<std::string, Entry>;

inline std::string describe(const Entry* e) {
  if (e == nullptr) return "absent";
  char text[80];
  snprintf(text, sizeof text, "mode %04o, owner %u:%u", e->mode & 07777, e->uid, e->gid);
  const bool file = e->bytes != "<dir>" && e->bytes != "<other>";
  return (file ? std::to_string(e->bytes.size()) + " bytes" : e->bytes) + ", " + text;
}

// The first path where two sets of files differ, with both sides; empty
// when they are the same.
inline std::string difference(const Files& x, const Files& y) {
  std::set<std::string> paths;
  for (const Files* f : {&x, &y})
    for (const auto& entry : *f) paths.insert(entry.first);
  for (const std::string& p : paths) {
    const auto i = x.find(p), j = y.find(p);
    const Entry* a = i == x.end() ? nullptr : &i->second;
    const Entry* b = j == y.end() ? nullptr : &j->second;
    if (a == nullptr || b == nullptr || !(*a == *b)) return p + ": " + describe(a) + " against " + describe(b);
  }
  return "";
}

// Every entry below path, by prefix + its path relative to it; links are
// not followed.
inline void collect(const std::string& path, const std::string& key, Files* out) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return;
  for (dirent* entry; (entry = readdir(dir)) != nullptr;) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string full = path + "/" + name, rel = key + name;
    struct stat st;
    if (lstat(full.c_str(), &st) != 0) continue;
    Entry e{"", st.st_mode, st.st_uid, st.st_gid};
    if (S_ISDIR(st.st_mode)) {
      e.bytes = "<dir>";
      collect(full, rel + "/", out);
    } else if (S_ISREG(st.st_mode)) {
      // Read straight into the entry, sized by the status (a byte more, to
      // see a file that grew since): the loops read every file of every run.
      const int fd = open(full.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        e.bytes = "<unreadable>";
      } else {
        e.bytes.resize(static_cast<size_t>(st.st_size) + 1);
        size_t have = 0;
        for (ssize_t n; (n = ::read(fd, &e.bytes[have], e.bytes.size() - have)) > 0;) {
          have += static_cast<size_t>(n);
          if (have == e.bytes.size()) e.bytes.resize(2 * have);
        }
        e.bytes.resize(have);
        close(fd);
      }
    } else {
      e.bytes = "<other>";
    }
    (*out)[rel] = std::move(e);
  }
  closedir(dir);
}

// The scratch folder: d/ (reached as drive "c:<root>/d"), net/ (the
// network root: net/srv/share is "\\srv\share"), out/ (folders outside
// every fixture, which no operation may change) and racer/ (what another
// process keeps of its own). Each run works in run<k>/ below each of them,
// fresh names so that no listing cached by an earlier run applies.
class Scratch {
 public:
  // In memory where there is such a place (the loops run thousands of
  // replaces, each synced), else in the system's temporary folder.
  Scratch() : dir_("qev_test_", MemoryFolder()) {
    for (const char* dir : {"d", "net", "net/srv", "net/srv/share", "out", "racer"}) dir_.mkdir(dir);
    emu_set_network_root((dir_ / "net").c_str());
  }
  ~Scratch() { emu_set_network_root(nullptr); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

// One run's areas. A file is named by its area's letter and its path below
// it: "d:src.txt" on the drive, "s:" on the share, "o:" outside, "r:" the
// other process's own.
struct Area {
  std::string root;  // the scratch folder
  std::string run;   // "run<k>"

  std::string area(char letter) const {
    switch (letter) {
      case 'd': return root + "/d/" + run;
      case 's': return root + "/net/srv/share/" + run;
      case 'o': return root + "/out/" + run;
      default: return root + "/racer/" + run;
    }
  }
  // The Linux path of a named file ("d:tree/a.txt").
  std::string path(const std::string& name) const { return area(name[0]) + "/" + name.substr(2); }
  std::string disk(const std::string& rel) const { return area('d') + "/" + rel; }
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

  // Everything the run may touch, and what the other process keeps.
  Files contents() const {
    Files all;
    for (const char letter : {'d', 's', 'o', 'r'}) collect(area(letter), std::string(1, letter) + ":", &all);
    return all;
  }
  void remove() const {
    for (const char letter : {'d', 's', 'o', 'r'}) RemoveTree(area(letter));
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
inline const std::string& big(char seed) {
  static std::map<char, std::string> made;
  std::string& bytes = made[seed];
  if (bytes.empty()) {
    bytes.assign(150000, seed);
    for (size_t i = 0; i < bytes.size(); i += 97) bytes[i] = static_cast<char>('a' + i % 26);
  }
  return bytes;
}

// What a fixture holds besides the sources: no target, the targets a copy,
// move or rename would replace, or those targets with a second name each
// (a hard link in second/), which a replace must leave whole or finished
// under both names.
enum class Fixture { kNoTarget, kTarget, kLinkedTarget };

inline const char* fixture_name(Fixture f) {
  return f == Fixture::kNoTarget ? "no target"
         : f == Fixture::kTarget ? "existing target"
                                 : "target with a second name";
}

// The mode and owner of an existing target differ from the source's, so
// that a result that takes one from the wrong side shows. The group stays
// the caller's: the stand-ins check access from the mode bits, and the
// group's bits let the caller write.
inline void own_as_target(const std::string& path) {
  chmod(path.c_str(), 0660);
  if (geteuid() == 0) (void)!chown(path.c_str(), 4321, getegid());
}

// The fixture every operation picks from; a file named by changed_name
// ("d:small.txt") then holds changed_bytes instead (a source that another
// process changed).
inline void make_fixture(const TempDir& scratch, const Area& a, Fixture fixture, const std::string& changed_name = "",
                         const std::string& changed_bytes = "") {
  for (const char letter : {'d', 's', 'o', 'r'}) ::mkdir(a.area(letter).c_str(), 0755);
  const std::string d = "d/" + a.run + "/", s = "net/srv/share/" + a.run + "/", o = "out/" + a.run + "/";
  scratch.write(d + "src.txt", big('s'));
  // The utilities copy in 512-byte pieces: a few of them are enough.
  scratch.write(d + "small.txt", big('s').substr(0, 1800));
  if (!changed_name.empty()) scratch.write(d + changed_name.substr(2), changed_bytes);
  scratch.write(d + "v.prt.1", "version one");
  scratch.write(d + "v.prt.2", "version two");
  for (const char* dir : {"tree", "tree/sub", "tree/sub/deep"}) scratch.mkdir(d + dir);
  scratch.write(d + "tree/a.txt", "tree a");
  scratch.write(d + "tree/sub/b.txt", big('b'));
  scratch.write(d + "tree/sub/deep/c.txt", "tree c");
  scratch.write(d + "part.prt.3", "#UGC:2 PART 1600 1 2 3 4 5 2001380 2001\r\n" + std::string(20000, 'p') + "\r\n");
  // Outside: the names of tree/sub, for a walk that follows a link there.
  scratch.mkdir(o + "deep");
  scratch.write(o + "keep.txt", "outside, never to change");
  scratch.write(o + "b.txt", "outside b");
  scratch.write(o + "deep/c.txt", "outside c");
  if (fixture == Fixture::kNoTarget) return;
  scratch.write(d + "dst.txt", "old target on the drive");
  scratch.write(s + "dst.txt", "old target on the share");
  own_as_target(a.disk("dst.txt"));
  own_as_target(a.area('s') + "/dst.txt");
  scratch.write(d + "w.prt.1", "old w one");
  scratch.mkdir(d + "dst_tree");
  scratch.write(d + "dst_tree/old.txt", "old tree file");
  scratch.mkdir(s + "dst_tree");
  scratch.write(s + "dst_tree/old.txt", "old share tree file");
  if (fixture != Fixture::kLinkedTarget) return;
  scratch.mkdir(d + "second");
  scratch.mkdir(s + "second");
  (void)!link(a.disk("dst.txt").c_str(), a.disk("second/dst.txt").c_str());
  (void)!link((a.area('s') + "/dst.txt").c_str(), (a.area('s') + "/second/dst.txt").c_str());
}

// The (operation, row) pairs that fail today for a fault the code still
// has, each with its cause; a pair on the list that passes fails, so the
// list is emptied as the causes are mended. A row is a fixture's name in
// the fault loop and a race's name in the race loop.
struct KnownFault {
  const char* operation;
  const char* row;
  const char* cause;
};
// None is known today: a fault found is listed here with its cause until
// it is mended.
inline constexpr std::array<KnownFault, 0> kKnownUntilFixed = {};

inline const KnownFault* known_until_fixed(const std::string& operation, const std::string& row) {
  for (const KnownFault& k : kKnownUntilFixed)
    if (operation == k.operation && row == k.row) return &k;
  return nullptr;
}

// A file system with only the plain rename and no nameless files, through
// the seam, for a scope.
class PlainRenameOnly {
 public:
  explicit PlainRenameOnly(bool on) {
    emu_sys_refuse_exchange(on ? 1 : 0);
    emu_sys_refuse_nameless(on ? 1 : 0);
  }
  ~PlainRenameOnly() {
    emu_sys_refuse_exchange(0);
    emu_sys_refuse_nameless(0);
  }
  PlainRenameOnly(const PlainRenameOnly&) = delete;
  PlainRenameOnly& operator=(const PlainRenameOnly&) = delete;
};

inline bool pfa_ok(int32_t status) { return status == PFA_E_NO_ERROR; }

// The header repair answers through its messages.
inline bool repaired(const Area& a) {
  ConsoleCapture console;
  header_check_tree(Handle(a.drive("part.prt.3")), 0, 0);
  return console.err.find("has been converted") != std::string::npos;
}

// A versioned open for writing, a write and the close.
inline bool versioned_write(const Area& a) {
  FILE* f = pro_spg_fopen(Area::wide(a.drive("x.prt")).c_str(), 0, "w");
  if (f == nullptr) return false;
  const bool written = fwrite("versioned text\n", 1, 15, f) == 15;
  return fclose(f) == 0 && written;
}

// A stream in a stateful encoding (ISO-2022-JP) written and closed: the
// converter holds the shift back until the close.
inline bool stateful_write(const Area& a) {
  pfa* h = pfa_open_name(a.drive("jis.txt").c_str(), "w", 0);
  if (h == nullptr) return false;
  const std::string text = "\xE3\x81\x82\xE3\x81\x84 kana";
  bool ok = pfa_ok(pfa_put_encode(h, 60)) && pfa_ok(pfa_write_file(h, static_cast<int32_t>(text.size()), text.data()));
  ok = pfa_ok(pfa_close(h)) && ok;
  pfa_dispose(&h);
  return ok;
}

// A text received over a loopback connection into d:dst.txt. The sending
// side (listener, connection, the text and its end byte) is made by a
// thread of its own, so that none of its calls is counted or failed with
// the receiving thread's; the text fits in the connection's buffer.
inline bool received(const Area& a) {
  PF_File_Ptr server = nullptr;
  std::thread sender([&server] {
    int32_t port = 0;
    PF_Listener* listener = nullptr;
    PF_File_Ptr client = nullptr;
    if (pfu_listen(1, &port, &listener) != PF_OK) return;
    if (pfu_connect("127.0.0.1", port, PFU_WRITE, PFU_BINARY, 512, &client) == PF_OK &&
        pfu_accept(listener, PFU_READ, PFU_BINARY, 512, &server) == PF_OK) {
      const std::string text = big('r').substr(0, 1800) + "\x04";
      pfu_fwrite(client, static_cast<int32_t>(text.size()), text.data());
    }
    pfu_fclose(&client);
    pfu_close_listener(&listener);
  });
  sender.join();
  if (server == nullptr) return false;
  const bool ok = pfu_receive_file(server, a.drive("dst.txt").c_str()) == PF_OK;
  pfu_fclose(&server);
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
  // design gives it (a move whose rename fails across devices copies and
  // removes).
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
  // What another process may act on during the operation (empty when it
  // has none): the file it reads, the file or folder it writes, the folder
  // it makes when there is no target, the tree it walks.
  std::string source = "", target = "", made = "", tree = "";
  // Whether the target is a file that the operation writes, which may have
  // a second name.
  bool writes_file = false;
  // The file the operation writes through the replace of a whole file,
  // and the file it reads for it ("" when it reads none); empty for an
  // operation that writes none that way (a rename, a stream written in
  // place).
  std::string replaced = "", replaced_from = "";
  // The folder a move puts aside before its source takes the name: when
  // what is left of it cannot be removed, a failed move leaves it under the
  // aside's name ("~qev....tmp" beside it) and names that place.
  std::string set_aside = "";
};

// A tree copy first clears the read-only mark of each source folder it
// enters and sets it back after; a source it cannot change (a medium that
// takes no writes) is copied all the same.
inline const std::vector<FallBack> kLetsItselfIn = {{"emu_sys_removexattr", 0}, {"emu_sys_setxattr", 0}};

// A folder or file that cannot be renamed onto another device is copied
// whole and then removed.
inline const std::vector<FallBack> kCopiesAcrossDevices = {{"emu_sys_rename", EXDEV}, {"emu_sys_renameat2", EXDEV}};

// The operations, each with what another process may act on.
inline std::vector<Operation> operations() {
  // A file operation that reads source and writes target.
  const auto file_op = [](const char* name, std::function<bool(const Area&)> run, std::string source,
                          std::string target, std::vector<FallBack> falls_back = {}) {
    Operation op{name, std::move(run), std::move(falls_back)};
    op.source = std::move(source);
    op.target = std::move(target);
    op.writes_file = true;
    op.replaced = op.target;
    op.replaced_from = op.source;
    return op;
  };
  // A rename of source onto target on one file system.
  const auto rename_op = [](const char* name, std::function<bool(const Area&)> run, std::string source,
                            std::string target, std::vector<FallBack> falls_back = {}) {
    Operation op{name, std::move(run), std::move(falls_back)};
    op.source = std::move(source);
    op.target = std::move(target);
    return op;
  };
  // A walk of d:tree that writes target (a folder it makes when absent).
  const auto tree_op = [](const char* name, std::function<bool(const Area&)> run, std::string target,
                          std::vector<FallBack> falls_back = {}) {
    Operation op{name, std::move(run), std::move(falls_back)};
    op.tree = "d:tree";
    op.target = target;
    op.made = std::move(target);
    return op;
  };
  return {
      file_op(
          "pfa_copy_file drive to drive",
          [](const Area& a) {
            return pfa_ok(pfa_copy_file(Handle(a.drive("src.txt")), 0, Handle(a.drive("dst.txt")), 0));
          },
          "d:src.txt", "d:dst.txt"),
      file_op(
          "pfa_copy_file drive to share",
          [](const Area& a) {
            return pfa_ok(pfa_copy_file(Handle(a.drive("src.txt")), 0, Handle(a.share("dst.txt")), 0));
          },
          "d:src.txt", "s:dst.txt"),
      rename_op(
          "pfa_move_file drive to drive",
          [](const Area& a) { return pfa_ok(pfa_move_file(Handle(a.drive("src.txt")), Handle(a.drive("dst.txt")))); },
          "d:src.txt", "d:dst.txt", kCopiesAcrossDevices),
      file_op(
          "pfa_move_file drive to share",
          [](const Area& a) { return pfa_ok(pfa_move_file(Handle(a.drive("src.txt")), Handle(a.share("dst.txt")))); },
          "d:src.txt", "s:dst.txt"),
      rename_op(
          "pfa_rename_file mode 0",
          [](const Area& a) { return pfa_ok(pfa_rename_file(Handle(a.drive("src.txt")), "dst", 0)); }, "d:src.txt",
          "d:dst.txt"),
      {"pfa_rename_file mode 1",
       [](const Area& a) { return pfa_ok(pfa_rename_file(Handle(a.drive("v.prt")), "w", 1)); }},
      {"pfa_rename_file mode 2",
       [](const Area& a) { return pfa_ok(pfa_rename_file(Handle(a.drive("v.prt.2")), "w", 2)); }},
      {"pfa_rename_file mode 3",
       [](const Area& a) { return pfa_ok(pfa_rename_file(Handle(a.drive("v.prt")), "w", 3)); }},
      {"pfa_delete_file", [](const Area& a) { return pfa_ok(pfa_delete_file(Handle(a.drive("src.txt")), 0)); }},
      tree_op(
          "pfa_copy_dir drive to drive",
          [](const Area& a) {
            return pfa_ok(pfa_copy_dir(Handle(a.drive("tree/"), true), Handle(a.drive("dst_tree/"), true)));
          },
          "d:dst_tree", kLetsItselfIn),
      tree_op(
          "pfa_copy_dir drive to share",
          [](const Area& a) {
            return pfa_ok(pfa_copy_dir(Handle(a.drive("tree/"), true), Handle(a.share("dst_tree/"), true)));
          },
          "s:dst_tree", kLetsItselfIn),
      tree_op(
          "pfa_move_dir drive to drive",
          [](const Area& a) {
            return pfa_ok(pfa_move_dir(Handle(a.drive("tree/"), true), Handle(a.drive("moved/"), true)));
          },
          "d:moved", kCopiesAcrossDevices),
      tree_op(
          "pfa_move_dir drive to share",
          [](const Area& a) {
            return pfa_ok(pfa_move_dir(Handle(a.drive("tree/"), true), Handle(a.share("moved/"), true)));
          },
          "s:moved", kLetsItselfIn),
      tree_op(
          "pfa_remove_dir", [](const Area& a) { return pfa_ok(pfa_remove_dir(Handle(a.drive("tree/"), true), 1, 0)); },
          ""),
      tree_op(
          "pfa_empty_dir", [](const Area& a) { return pfa_ok(pfa_empty_dir(Handle(a.drive("tree/"), true), 0)); }, ""),
      tree_op(
          "dir_replace_by_name",
          [](const Area& a) { return dir_replace_by_name(a.drive("tree").c_str(), a.drive("dst_tree").c_str()) == 0; },
          "d:dst_tree", kCopiesAcrossDevices),
      {"File_rename of every version",
       [](const Area& a) {
         return File_rename(Area::wide(a.drive("v.prt.*")).c_str(), Area::wide(a.drive("w.prt.*")).c_str()) == 1;
       },
       kCopiesAcrossDevices},
      file_op(
          "rename_file_by_name drive to share",
          [](const Area& a) {
            return rename_file_by_name(a.drive("src.txt").c_str(), a.share("dst.txt").c_str()) == 0;
          },
          "d:src.txt", "s:dst.txt"),
      file_op(
          "copy_file_by_wnames drive to share",
          [](const Area& a) {
            return copy_file_by_wnames(Area::wide(a.drive("src.txt")).c_str(),
                                       Area::wide(a.share("dst.txt")).c_str()) == 1;
          },
          "d:src.txt", "s:dst.txt"),
      file_op("pfu_copy_file",
              [](const Area& a) {
                return pfu_copy_file(a.drive("small.txt").c_str(), a.drive("dst.txt").c_str(), 1) == PF_OK;
              },
              "d:small.txt", "d:dst.txt", {{"emu_sys_open", EACCES}, {"emu_sys_open", EPERM}}),
      file_op("pfu_copy_file_data",
              [](const Area& a) {
                return pfu_copy_file_data(a.drive("small.txt").c_str(), a.drive("dst.txt").c_str()) == PF_OK;
              },
              "d:small.txt", "d:dst.txt", {{"emu_sys_open", EACCES}, {"emu_sys_open", EPERM}}),
      rename_op(
          "pfu_move of a file",
          [](const Area& a) { return pfu_move(a.drive("src.txt").c_str(), a.drive("dst.txt").c_str(), 0, 1) == PF_OK; },
          "d:src.txt", "d:dst.txt"),
      [&tree_op] {
        Operation op = tree_op(
            "pfu_move of a folder",
            [](const Area& a) { return pfu_move(a.drive("tree").c_str(), a.drive("dst_tree").c_str(), 0, 1) == PF_OK; },
            "d:dst_tree");
        op.set_aside = "d:dst_tree";
        return op;
      }(),
      rename_op(
          "pfu_rename",
          [](const Area& a) { return pfu_rename(a.drive("src.txt").c_str(), a.drive("dst.txt").c_str(), 0) == PF_OK; },
          "d:src.txt", "d:dst.txt"),
      tree_op(
          "pfu_remove_tree", [](const Area& a) { return pfu_remove_tree(a.drive("tree").c_str(), 1, 0) == PF_OK; }, ""),
      file_op(
          "CopyFileW",
          [](const Area& a) {
            return CopyFileW(Area::wide(a.drive("src.txt")).c_str(), Area::wide(a.drive("dst.txt")).c_str(), FALSE) !=
                   0;
          },
          "d:src.txt", "d:dst.txt"),
      file_op(
          "CopyFileA",
          [](const Area& a) { return CopyFileA(a.drive("src.txt").c_str(), a.drive("dst.txt").c_str(), FALSE) != 0; },
          "d:src.txt", "d:dst.txt"),
      [&file_op] {
        // One file system: a rename, which replaces nothing by a copy.
        Operation op = file_op(
            "MoveFileExW to the share",
            [](const Area& a) {
              return MoveFileExW(Area::wide(a.drive("src.txt")).c_str(), Area::wide(a.share("dst.txt")).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
            },
            "d:src.txt", "s:dst.txt", kCopiesAcrossDevices);
        op.replaced = op.replaced_from = "";
        return op;
      }(),
      // The damaged version is deleted once its repair is whole; a delete
      // that fails, at its removal or at the writers' lock it takes first,
      // leaves it, older than the repair, and loses nothing.
      [] {
        Operation op{
            "the header repair", repaired, {{"emu_sys_unlink", 0}, {"emu_sys_openat", 0}, {"emu_sys_fstat", 0}}, {}, {},
            {"d:part.prt.3"}};
        op.replaced = "d:part.prt.4";
        op.replaced_from = "d:part.prt.3";
        return op;
      }(),
      {"a versioned open, a write and the close",
       versioned_write,
       {{"emu_sys_open", 0}},
       {"d:x.prt.1", "d:x.prt"},
       {{"d:x.prt", "d:x.prt.1"}}},
      {"a stateful encoding written and closed", stateful_write, {}, {"d:jis.txt"}},
      file_op(
          "pfu_replace_string",
          [](const Area& a) {
            return pfu_replace_string("s", "<S>", a.drive("small.txt").c_str(), a.drive("dst.txt").c_str()) == PF_OK;
          },
          "d:small.txt", "d:dst.txt"),
      file_op("pfu_receive_file", received, "", "d:dst.txt"),
  };
}

// The operations' indices, and a test's name for each ("pfa_copy_file
// drive to share" is "pfa_copy_file_drive_to_share").
inline std::vector<size_t> operation_indices() {
  std::vector<size_t> all(operations().size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  return all;
}
inline std::string operation_test_name(const ::testing::TestParamInfo<size_t>& info) {
  std::string name = operations()[info.param].name;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// Calls whose failure may leave the outcome whole, by the seam's name: a
// read may fail where a lookup falls back to another way (the letter case
// of a name matched by reading its folder, a file's stored attributes, a
// stream's first seek that only asks where it stands),
// the close of a descriptor only read from loses nothing, a removal may be
// asked again, and the kernel's
// copy refused across file systems falls back to reading and writing. A
// run that met one of them may answer success, but then only with the
// finished operation's result.
inline bool may_leave_whole(const char* call, int err) {
  if (call == nullptr) return false;
  for (const char* read_side : {"emu_sys_open for reading", "emu_sys_openat for reading", "emu_sys_openat2 for reading",
                                "emu_sys_opendir", "emu_sys_fdopendir", "emu_sys_readdir", "emu_sys_read",
                                "emu_sys_pread", "emu_sys_lseek", "emu_sys_close of a read-only descriptor"})
    if (strcmp(call, read_side) == 0) return true;
  // The owner is carried over only where the caller may set it.
  if ((strcmp(call, "emu_sys_fchown") == 0 || strcmp(call, "emu_sys_lchown") == 0) && err == EPERM) return true;
  // A file system that keeps no modes refuses them all; a new file serves
  // when it is no more open than asked.
  if (strcmp(call, "emu_sys_fchmod") == 0 && err == EPERM) return true;
  // Past a replace's commit point (the folder synced) its answer stands:
  // the old file it took out is asked to go a second time, and so is the
  // status read that tells it is still that file.
  if (strcmp(call, "emu_sys_unlinkat") == 0 || strcmp(call, "emu_sys_fstatat") == 0) return true;
  // A file system without hard links: a replace that cannot give the old
  // file a second name moves it aside instead.
  if (strcmp(call, "emu_sys_linkat") == 0 && err == EPERM) return true;
  // A folder that takes no new file sends a replace to write its target
  // in place, under a journal.
  if (strcmp(call, "emu_sys_openat") == 0 && err == EACCES) return true;
  return strcmp(call, "emu_sys_copy_file_range") == 0 && err == EXDEV;
}

// Reports the first trouble of an (operation, row) pair, or none: a pair
// known to fail until its cause is mended is noted, not failed, and one
// known to fail that now passes fails, to be taken off the list.
inline void report(const std::string& operation, const std::string& row, const std::string& trouble) {
  const KnownFault* known = known_until_fixed(operation, row);
  if (known == nullptr) {
    if (!trouble.empty()) ADD_FAILURE() << operation << ", " << row << ": " << trouble;
  } else if (trouble.empty()) {
    ADD_FAILURE() << operation << ", " << row << " passes now: take it off the list of faults known until fixed";
  } else {
    printf("known until fixed (%s): %s, %s: %s\n", known->cause, operation.c_str(), row.c_str(), trouble.c_str());
  }
}

// A caller that may not give a file away keeps the files it makes: after
// a refused chown, an entry that is as before or as after but for its
// owner counts as that. A target whose owner a replace could not give its
// new file is written in place instead: its second name (second/) then
// holds what the target holds after.
inline void forgive_owner(Files* now, const Files& before, const Files& after) {
  for (auto& [p, e] : *now) {
    const size_t at = p.find(":second/");
    if (at == std::string::npos) continue;
    const auto first = after.find(p.substr(0, at + 1) + p.substr(at + 8));
    const auto kept = after.find(p);
    if (first != after.end() && kept != after.end() && first->second == e) e = kept->second;
  }
  for (auto& [p, e] : *now)
    for (const Files* f : {&after, &before}) {
      const auto it = f->find(p);
      if (it != f->end() && it->second.bytes == e.bytes && it->second.mode == e.mode) {
        e.uid = it->second.uid;
        e.gid = it->second.gid;
        break;
      }
    }
}

// After a refused mode (EPERM), a file the operation made that is as after
// but for a mode no more open counts as that.
inline void forgive_mode(Files* now, const Files& before, const Files& after) {
  for (auto& [p, e] : *now) {
    const auto it = after.find(p);
    if (before.count(p) != 0 || it == after.end()) continue;
    const Entry& a = it->second;
    if (a.bytes == e.bytes && a.uid == e.uid && a.gid == e.gid && (e.mode & ~a.mode & 07777) == 0 &&
        (e.mode & S_IFMT) == (a.mode & S_IFMT))
      e.mode = a.mode;
  }
}

// Whether now is the finished operation's result, but for files it may
// leave as they were.
inline bool finished(const Operation& op, const Files& before, const Files& after, Files now) {
  for (const std::string& p : op.may_stay)
    if (after.count(p) == 0 && before.count(p) != 0 && now.count(p) != 0 && now.at(p) == before.at(p)) now.erase(p);
  return now == after;
}

// After a failed move, what is left of the folder it set aside, under the
// aside's name, taken as the old folder's own entries: each must be, bytes,
// mode and owner, the entry of that folder before the move.
inline void drop_kept_aside(const Operation& op, const Files& before, Files* now) {
  if (op.set_aside.empty()) return;
  const std::string area = op.set_aside.substr(0, 2);  // "d:"
  for (auto it = now->begin(); it != now->end();) {
    const std::string& p = it->first;
    const size_t end = p.find(".tmp");
    if (p.compare(0, area.size() + 4, area + "~qev") != 0 || end == std::string::npos ||
        (p.size() > end + 4 && p[end + 4] != '/')) {
      ++it;
      continue;
    }
    const auto old = before.find(op.set_aside + p.substr(end + 4));
    if (old == before.end() || !(old->second == it->second)) {
      ++it;
      continue;
    }
    it = now->erase(it);
  }
}

// The names another name of the result stands for, put back.
inline void apply_stands_for(const Operation& op, Files* now) {
  for (const auto& [name, meant] : op.stands_for) {
    const auto it = now->find(name);
    if (it == now->end() || now->count(meant) != 0) continue;
    (*now)[meant] = it->second;
    now->erase(it);
  }
}

// Whether `now` keeps every entry of the fixture (bytes, mode and owner) as
// it was before or as one of the finished results leaves it, and loses no
// bytes that the finished operation keeps; the trouble in *why. A file
// written in place may hold any start of its finished bytes.
inline bool whole(const Operation& op, const Files& before, const std::vector<const Files*>& afters, const Files& now,
                  std::string* why) {
  std::set<std::string_view> paths;
  for (const Files* f : afters)
    for (const auto& entry : *f) paths.insert(entry.first);
  for (const Files* f : {&before, &now})
    for (const auto& entry : *f) paths.insert(entry.first);
  const auto at = [](const Files& f, std::string_view p) -> const Entry* {
    const auto it = f.find(std::string(p));
    return it == f.end() ? nullptr : &it->second;
  };
  const auto same = [](const Entry* x, const Entry* y) { return x == y || (x && y && *x == *y); };
  for (const std::string_view p : paths) {
    const Entry *b = at(before, p), *n = at(now, p);
    const bool in_place =
        std::find(op.written_in_place.begin(), op.written_in_place.end(), p) != op.written_in_place.end();
    bool ok = same(n, b);
    for (const Files* f : afters) {
      const Entry* a = at(*f, p);
      ok = ok || same(n, a) ||
           (in_place && n && a && a->mode == n->mode && a->bytes.compare(0, n->bytes.size(), n->bytes) == 0);
    }
    if (!ok) {
      *why = std::string(p) + " is neither as before nor as after (" + describe(n) + "; before " + describe(b) +
             ", after " + describe(at(*afters[0], p)) + ")";
      return false;
    }
  }
  std::set<std::string_view> held, had;
  for (const auto& entry : now) held.insert(entry.second.bytes);
  for (const auto& entry : before) had.insert(entry.second.bytes);
  for (const auto& [p, e] : *afters[0]) {
    if (e.bytes == "<dir>" || (before.count(p) != 0 && before.at(p).bytes == e.bytes)) continue;
    if (had.count(e.bytes) != 0 && held.count(e.bytes) == 0) {
      *why = "the bytes of " + p + " are nowhere";
      return false;
    }
  }
  return true;
}

}  // namespace whole_object
