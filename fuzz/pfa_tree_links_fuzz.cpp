// Fuzz target of the tree operations that remove and move, pfa_remove_dir,
// pfa_empty_dir, pfa_move_dir and pfa_copy_dir, over fuzz-made trees on a
// drive and on a share that hold symbolic links (to folders and files out
// of the trees, to their ancestors (loops), into the trees, and to
// nothing) and hard links (one file by two names, one of them perhaps
// inside an operand and the other outside it). Every folder of the trees
// has a second spelling: the drive tree is also a share ("\\srv\alias" is
// a link to the drive area) and the share tree is also a drive ("n:" is
// the share's folder), so that an operation may be asked to copy or move a
// folder into or onto itself by another name. An operation may run with a
// system call failed.
//
// Input: an entry count byte, then per entry a kind byte (modulo 7:
// folder, file, link, read-only file, read-only folder, link, hard link of
// a file made so far), a parent byte (among the two tree roots and the
// folders made so far), a byte whose high bit pads the name by its low bits
// (names too long at the share), and for a link a target byte (for a hard
// link: among the files made so far); then an operation count byte and per
// operation a kind byte (bits 0-2 modulo 5: recursive remove, empty, move,
// copy, plain remove; bit 3 force; bit 4 the operand by its other
// spelling; bit 5 the destination by its other spelling; bit 6 a failure
// armed), an operand byte (any folder or link of the trees, their roots
// included), a destination byte (a folder of the trees; bit 7 a new name
// below it) and, with a failure armed, a byte for which system call fails
// (1 to 64) and one for its error (modulo 5: EIO, ENOSPC, EACCES, EPERM,
// EXDEV).
//
// Checked after every operation: nothing outside the trees changes (the
// folder beside them, read-only files and folders included, byte for byte
// and mode for mode, the folders that hold the trees and the alias); no
// file's bytes are lost (each is still found in the trees), but for a
// remove or an empty, whose operand's files by name may go; a remove or an
// empty keeps every file that does not lie below its operand by name, so a
// link goes as a link and what it points at stays; no temporary file of
// the toolkit remains; and an operation that met an armed failure answers
// a failure, unless the call that failed is one whose failure cannot
// change the outcome.
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/path.h"
#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/names/pfa_parse.h"

namespace {

using qev_fuzz::fail;

// Path relative to the scratch folder -> "/" (folder), "-> T" (link) or
// "[mode] bytes" (file; "[mode+] bytes" for a file of several names, whose
// mode is not its own alone).
using Tree = std::map<std::string, std::string>;

bool is_file(const std::string& what) { return what.rfind("[", 0) == 0; }
std::string bytes_of(const std::string& what) { return what.substr(what.find(']') + 2); }
bool shares_mode(const std::string& what) { return what.find("+]") != std::string::npos; }

void snapshot_into(const std::string& root, const std::string& rel, Tree* tree) {
  DIR* d = opendir((root + "/" + rel).c_str());
  if (d == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* e = readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  closedir(d);
  for (const std::string& name : names) {
    const std::string child = rel.empty() ? name : rel + "/" + name;
    const std::string path = root + "/" + child;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = readlink(path.c_str(), target, sizeof target);
      (*tree)[child] = "-> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    } else if (S_ISDIR(st.st_mode)) {
      (*tree)[child] = "/";
      snapshot_into(root, child, tree);
    } else {
      std::string bytes = "[" + std::to_string(st.st_mode & 07777) + (st.st_nlink > 1 ? "+] " : "] ");
      if (FILE* f = fopen(path.c_str(), "rb")) {
        for (int c; (c = getc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
        fclose(f);
      }
      (*tree)[child] = bytes;
    }
  }
}

Tree snapshot(const std::string& root, const std::string& rel) {
  Tree tree;
  snapshot_into(root, rel, &tree);
  return tree;
}

// The scratch folder: outside/ (never to change), drive/ (reached as
// "c:<scratch>/drive/..." and, through the link net/srv/alias, as
// "\\srv\alias\...") and net/ (the network root, net/srv/share/... being
// "\\srv\share\..." and, as drive n:, "n:\...").
struct Scratch {
  std::string root;
  Tree outside;
};

const char kAliasLink[] = "net/srv/alias";

const Scratch& scratch() {
  static const Scratch s = [] {
    Scratch made{qev_fuzz::scratch_dir("fuzz_tree_links"), {}};
    const std::string& r = made.root;
    for (const char* dir : {"outside", "outside/sub", "outside/rodir", "drive", "net", "net/srv", "net/srv/share"})
      if (mkdir((r + "/" + dir).c_str(), 0755) != 0) fail("cannot make", dir);
    for (const char* file : {"outside/keep.txt", "outside/ro.txt", "outside/sub/deep.txt", "outside/rodir/in.txt"}) {
      FILE* f = fopen((r + "/" + file).c_str(), "wb");
      if (f == nullptr) fail("cannot write", file);
      fprintf(f, "outside %s\n", file);
      fclose(f);
    }
    chmod((r + "/outside/ro.txt").c_str(), 0444);
    chmod((r + "/outside/rodir").c_str(), 0555);
    if (symlink((r + "/drive").c_str(), (r + "/" + kAliasLink).c_str()) != 0) fail("cannot make the alias");
    if (emu_set_network_root((r + "/net").c_str()) != 0) fail("no network root");
    if (emu_drive_map('n', (r + "/net/srv/share").c_str()) != 0) fail("no drive n:");
    made.outside = snapshot(r, "outside");
    // The scratch folder goes at exit: its read-only folder must not stop a
    // user whom the bits bind. The name outlives the statics.
    static char rodir[4096];
    snprintf(rodir, sizeof rodir, "%s/outside/rodir", r.c_str());
    atexit([] { chmod(rodir, 0755); });
    return made;
  }();
  return s;
}

// The two trees of an input: below drive/ and below net/srv/share/.
const char* const kAreas[] = {"drive", "net/srv/share"};

std::string backslashed(std::string name) {
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

// The name the layer takes for a folder of the trees ("drive/t1/x" or
// "net/srv/share/s1/x"), with a trailing separator: the tree's own
// spelling, or the other one (the drive's as the alias share, the share's
// as drive n:).
std::string pfa_name(const std::string& rel, bool other) {
  const size_t share = strlen("net/srv/share/");
  if (rel.rfind("drive/", 0) == 0)
    return other ? "\\\\srv\\alias\\" + backslashed(rel.substr(strlen("drive/"))) + "\\"
                 : "c:" + scratch().root + "/" + rel + "/";
  return (other ? "n:\\" : "\\\\srv\\share\\") + backslashed(rel.substr(share)) + "\\";
}

// A handle parsed from a name; null when the name does not parse.
struct Handle {
  pfa* h = nullptr;
  explicit Handle(const std::string& name) {
    pfa_alloc_pro_file(&h);
    if (h != nullptr && pfa_parse_to_pro_file(h, name.c_str()) != PFA_E_NO_ERROR) pfa_free_pro_file(&h);
  }
  ~Handle() { pfa_free_pro_file(&h); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

// What the trees hold now, by path relative to the scratch folder.
Tree trees() {
  Tree all;
  for (const char* area : kAreas) {
    const Tree t = snapshot(scratch().root, area);
    all.insert(t.begin(), t.end());
  }
  return all;
}

bool is_below(const std::string& rel, const std::string& top) { return rel == top || rel.rfind(top + "/", 0) == 0; }

void check_outside(const char* after) {
  const Scratch& s = scratch();
  if (snapshot(s.root, "outside") != s.outside) fail("a file outside the trees changed", after);
  for (const char* area : kAreas) {
    struct stat st;
    if (lstat((s.root + "/" + area).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      fail("a folder holding the trees went", after);
  }
  char target[4096];
  const ssize_t n = readlink((s.root + "/" + kAliasLink).c_str(), target, sizeof target);
  if (n <= 0 || std::string(target, static_cast<size_t>(n)) != s.root + "/drive") fail("the alias changed", after);
}

// Names the toolkit gives its temporaries: a sibling "~qev<hex>.tmp"
// (pfu_temp_sibling), a bare number with the type's extension
// (pfa_make_temp_name), and the stand-ins' hidden names (".emu_new_...",
// ".emu_dir_..."). The fuzz names start with a letter.
bool is_temporary(const std::string& rel) {
  const std::string name = rel.substr(rel.rfind('/') + 1);
  if (name.find("~qev") != std::string::npos || name.find(".tmp") != std::string::npos) return true;
  if (!name.empty() && name[0] == '.') return true;
  return !name.empty() && name[0] >= '0' && name[0] <= '9';
}

// The probe file of a folder's write test ("write.acc", or with a version
// where that name is taken).
bool is_write_probe(const std::string& rel) {
  const std::string name = rel.substr(rel.rfind('/') + 1);
  return name == "write.acc" || name.rfind("write.acc.", 0) == 0;
}

// Calls whose failure may leave the outcome whole (as the call-by-call
// fault loop of the whole-object operations has them): a read may fail
// where a lookup falls back to another way, the close of a descriptor only
// read from loses nothing, the kernel's copy refused across file systems
// falls back to reading and writing, and the owner is carried over only
// where the caller may set it. A tree copy (and a move that copies) lets
// itself into a source folder by its attributes where it may, and copies a
// folder it may not change as it stands.
bool may_leave_whole(const char* call, int err, bool copies) {
  if (call == nullptr) return false;
  for (const char* read_side : {"emu_sys_open for reading", "emu_sys_openat for reading", "emu_sys_openat2 for reading",
                                "emu_sys_opendir", "emu_sys_fdopendir", "emu_sys_readdir", "emu_sys_read",
                                "emu_sys_pread", "emu_sys_lseek", "emu_sys_close of a read-only descriptor"})
    if (strcmp(call, read_side) == 0) return true;
  if (strcmp(call, "emu_sys_fchown") == 0 && err == EPERM) return true;
  // A folder's write test sets the folder's times back after its probe:
  // times it cannot set back change no entry of the trees.
  if (strcmp(call, "emu_sys_utimensat") == 0) return true;
  // A copy or a move lets itself into each source folder (its read-only
  // mark and mode) and sets them back; a folder it cannot change is copied
  // as it stands.
  if (copies && (strcmp(call, "emu_sys_removexattr") == 0 || strcmp(call, "emu_sys_setxattr") == 0 ||
                 strcmp(call, "emu_sys_chmod") == 0))
    return true;
  return strcmp(call, "emu_sys_copy_file_range") == 0 && err == EXDEV;
}

// Removes both trees, their read-only folders made writable first; links
// are neither followed nor entered.
void clear_trees() {
  namespace fs = std::filesystem;
  for (const char* area : kAreas) {
    std::error_code error;
    const fs::path top = scratch().root + "/" + area;
    for (auto it = fs::recursive_directory_iterator(top, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
      if (it->is_directory() && !it->is_symlink()) chmod(it->path().c_str(), 0755);
    for (const auto& entry : fs::directory_iterator(top, error)) fs::remove_all(entry.path(), error);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Scratch& s = scratch();
  static unsigned run = 0;
  ++run;
  qev_fuzz::Input in(data, size);
  // Fresh tree roots for every input: no listing of an earlier input is
  // cached under their names.
  const std::string drive_root = "drive/t" + std::to_string(run);
  const std::string share_root = "net/srv/share/s" + std::to_string(run);
  std::vector<std::string> dirs = {drive_root, share_root}, entries = dirs, files;
  for (const std::string& dir : dirs)
    if (mkdir((s.root + "/" + dir).c_str(), 0755) != 0) fail("cannot make", dir);

  std::vector<std::pair<std::string, mode_t>> read_only;
  const int count = in.byte() % 17;
  for (int i = 0; i < count; i++) {
    const uint8_t kind = in.byte() % 7, parent = in.byte(), pad = in.byte();
    const bool file_kind = kind == 1 || kind == 3 || kind == 6;
    std::string name = "e" + std::to_string(i);
    if (pad & 0x80) name += std::string(pad & 0x7f, 'n');
    if (file_kind) name += i % 2 == 0 ? ".txt" : ".prt.1";
    const std::string rel = dirs[parent % dirs.size()] + "/" + name;
    const std::string path = s.root + "/" + rel;
    bool made = false;
    if (kind == 0 || kind == 4) {
      made = mkdir(path.c_str(), 0755) == 0;
      if (made) dirs.push_back(rel);
    } else if (kind == 1 || kind == 3) {
      if (FILE* f = fopen(path.c_str(), "wb")) {
        // Bytes of its own, so that a copy of it is found by them.
        fprintf(f, "file %u.%d\n", run, i);
        made = fclose(f) == 0;
      }
    } else if (kind == 6) {
      // A second name of a file made so far, anywhere in the trees.
      const uint8_t pick = in.byte();
      made = !files.empty() && link((s.root + "/" + files[pick % files.size()]).c_str(), path.c_str()) == 0;
    } else {
      const uint8_t pick = in.byte();
      const std::string fixed[] = {s.root + "/outside",
                                   s.root + "/outside/ro.txt",
                                   s.root + "/outside/rodir",
                                   s.root,
                                   s.root + "/drive",
                                   s.root + "/" + drive_root,
                                   ".",
                                   "..",
                                   "nowhere"};
      const size_t n_fixed = sizeof fixed / sizeof fixed[0];
      const size_t choice = pick % (n_fixed + entries.size());
      const std::string target = choice < n_fixed ? fixed[choice] : s.root + "/" + entries[choice - n_fixed];
      made = symlink(target.c_str(), path.c_str()) == 0;
    }
    if (made) entries.push_back(rel);
    if (made && file_kind) files.push_back(rel);
    if (made && (kind == 3 || kind == 4)) read_only.emplace_back(rel, kind == 3 ? 0444 : 0555);
  }
  // Read-only entries last, so that their folders took their children.
  for (const auto& [rel, mode] : read_only) chmod((s.root + "/" + rel).c_str(), mode);

  const int errors[] = {EIO, ENOSPC, EACCES, EPERM, EXDEV};
  const int ops = in.byte() % 5;
  for (int k = 0; k < ops; k++) {
    const uint8_t op = in.byte(), operand = in.byte(), destination = in.byte();
    const bool armed = (op & 0x40) != 0;
    const int64_t nth = armed ? in.byte() % 64 + 1 : 0;
    const int err = armed ? errors[in.byte() % 5] : 0;
    // The operands as the trees are now, by name: folders and links (never
    // a name through a link), and the real folders to move or copy into.
    const Tree before = trees();
    std::vector<std::string> operands, folders;
    for (const auto& [rel, what] : before) {
      if (what == "/") {
        operands.push_back(rel);
        folders.push_back(rel);
      } else if (what.rfind("-> ", 0) == 0) {
        operands.push_back(rel);
      }
    }
    if (operands.empty() || folders.empty()) break;
    const std::string x = operands[operand % operands.size()];
    std::string d = folders[destination % folders.size()];
    if (destination & 0x80) d += "/n" + std::to_string(k);
    const int kind = (op & 7) % 5;
    const bool other_x = (op & 0x10) != 0, other_d = (op & 0x20) != 0;
    const int32_t force = (op & 8) != 0 ? 1 : 0;
    const std::string x_name = pfa_name(x, other_x), d_name = pfa_name(d, other_d);
    std::string what = std::to_string(kind) + (force ? " forced " : " ") + x_name + " -> " + d_name;
    const bool moves = kind == 2 || kind == 3;
    int32_t status = PFA_E_NO_ERROR;
    bool ran = false, fired = false;
    const char* call = nullptr;
    {
      Handle a(x_name), b(d_name);
      if (a.h != nullptr && (b.h != nullptr || !moves)) {
        ran = true;
        if (armed) emu_sys_fault_arm(nth, err);
        switch (kind) {
          case 0: status = pfa_remove_dir(a.h, 1, force); break;
          case 1: status = pfa_empty_dir(a.h, force); break;
          case 2: status = pfa_move_dir(a.h, b.h); break;
          case 3: status = pfa_copy_dir(a.h, b.h); break;
          default: status = pfa_remove_dir(a.h, 0, force); break;
        }
        if (armed) {
          fired = emu_sys_fault_fired() != 0;
          call = emu_sys_fault_fired_call();
          emu_sys_fault_arm(0, 0);
        }
      }
    }
    if (fired) what += ", call " + std::to_string(nth) + " (" + call + ") failed with " + strerror(err);
    check_outside(what.c_str());
    const Tree after = trees();
    // The write test of a folder makes a probe file and deletes it; a
    // delete that failed leaves the probe, and the test's answer stands.
    bool probe_left = false;
    for (const auto& [rel, bytes] : after) {
      const bool probe = is_write_probe(rel) && before.count(rel) == 0;
      if (probe && fired && strcmp(call, "emu_sys_unlink") == 0) {
        probe_left = true;
        continue;
      }
      if (probe || is_temporary(rel)) fail("a temporary file remains", what + ": " + rel);
    }
    // A remove or an empty that answers success after a failed call has
    // met it by another way (a folder's write test whose probe could not
    // be made reads as "not writable", and the remove then opens the entry
    // itself): all that lay below its operand must be gone.
    bool removed_all = !moves;
    for (const auto& [rel, bytes] : after)
      if (is_below(rel, x) && (kind != 1 || rel != x)) removed_all = false;
    if (ran && fired && status == PFA_E_NO_ERROR && !probe_left && !removed_all && !may_leave_whole(call, err, moves))
      fail("an operation that met a failure answered success", what);
    // Every file's bytes are still somewhere in the trees, but for the
    // files that a remove or an empty took by name.
    std::set<std::string> now;
    for (const auto& [rel, bytes] : after)
      if (is_file(bytes)) now.insert(bytes_of(bytes));
    for (const auto& [rel, bytes] : before)
      if (is_file(bytes) && (moves || !is_below(rel, x)) && now.count(bytes_of(bytes)) == 0)
        fail(moves ? "a move or copy lost a file" : "a remove lost a file beside its operand", what + ": " + rel);
    if (moves) continue;
    // Only what lies below the operand may go; a file of several names
    // may see its mode change with another name's (cleared to remove it).
    for (const auto& [rel, bytes] : before) {
      if (is_below(rel, x) || !is_file(bytes)) continue;
      const auto it = after.find(rel);
      const bool kept = it != after.end() && is_file(it->second) &&
                        (shares_mode(bytes) ? bytes_of(it->second) == bytes_of(bytes) : it->second == bytes);
      if (!kept) fail("a remove took a file beside its operand", what + ": " + rel);
    }
  }
  clear_trees();
  return 0;
}
