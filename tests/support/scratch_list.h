// The list of scratch folders that child processes of a test program made
// and may leave: a death test or a fresh-process child ends with _exit,
// abort or a signal, so no TempDir destructor of the child runs. The test
// program removes what its children listed once they have ended.
#pragma once
#include <string>

// "<pid>:<path>": the process that owns the list and the list file's
// absolute path, handed down to children through the environment.
constexpr const char* kScratchListVariable = "QEV_SCRATCH_LIST";

// In a process that does not own the list (a child of the test program),
// adds a folder it just made: one line "<pid> <dev> <ino> <path>",
// appended in one write. Does nothing when there is no list, when the list
// cannot be written (a child that gave up root) or in the owner itself,
// whose TempDirs remove their own folders.
void NoteScratchFolder(const std::string& path);

// At program start: makes this process the owner of a new list (mode 0600
// in the system's temporary folder, its path fixed then) and publishes it,
// unless the list of this process's parent test program is inherited, in
// which case that one stays in force and its owner cleans up.
void OpenScratchList();

// In the owner: removes each listed folder whose maker has ended (only the
// folder the maker made, by device and inode, owned by this user; a link
// is never followed) and keeps the entries of makers that still run.
void SweepScratchFolders();

// At program end: a last sweep, then the list file goes.
void CloseScratchList();
