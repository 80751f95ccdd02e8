// A fresh folder for one test under $TMPDIR (or /tmp), removed with
// everything in it when the object goes (or, in a child process that ends
// without its destructors, by its test program after the child ended).
#pragma once
#include <sys/types.h>

#include <map>
#include <set>
#include <string>

class TempDir {
 public:
  // `prefix` names the folder ("<prefix>XXXXXX") so a left-over one shows
  // which tests made it; `parent` is where it goes when not $TMPDIR.
  explicit TempDir(const std::string& prefix = "qev_test_", const std::string& parent = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

  // A folder, or a file with this mode and content, below the folder.
  bool mkdir(const std::string& rel) const;
  bool touch(const std::string& rel, mode_t mode = 0644, const std::string& content = "") const;
  bool write(const std::string& rel, const std::string& content) const { return touch(rel, 0644, content); }
  // The bytes of a file below the folder; empty when it cannot be read.
  std::string read(const std::string& rel) const;
  // Sets the access and write times of the folder (rel empty) or of an
  // entry below it `seconds` back from now.
  bool age(const std::string& rel, long seconds) const;

 private:
  std::string path_;
};

// The system's temporary folder: $TMPDIR, else /tmp.
std::string SystemTempFolder();

// The system's temporary folder as the toolkit spells it on drive C:
// (the Linux root), with a closing backslash (C:\tmp\ by default).
std::string SystemTempFolderOnDriveC();

// A folder in memory that this user may write to (/dev/shm), or "" when
// there is none: a parent for tests that make thousands of files and check
// names, modes and bytes, never what reaches the disk, so that the syncs of
// the code under test cost nothing.
std::string MemoryFolder();

// Every entry below a folder by its path relative to it ('/' between
// folders): a file's bytes, a folder as "<dir>", anything else as
// "<other>". Links are not followed. Tests of operations that move or
// delete compare it before and after.
std::map<std::string, std::string> TreeContents(const std::string& path);

// Every name in a folder, dot names included ("." and ".." left out): a
// check that an operation left no temporary sees each one.
std::set<std::string> FolderNames(const std::string& path);

// Removes a tree, first making its folders writable so that read-only
// entries go too; true when nothing of it is left.
bool RemoveTree(const std::string& path);
