// Whether the host can read a file or folder: what it says when a file it
// hands to the module, or one below the library folder it hands over,
// cannot be read, so that a refusal of the file system is named as such
// rather than left to the module's or the host's later failure.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

namespace zozhost {

// "" when the file or folder at the Linux path opens for reading; else why
// not: "permission denied", "no such file or folder", or the system's text.
std::string ReadProblem(const std::string& linux_path);

// The same for a Windows name, taken to Linux as the module's calls take it.
std::string ReadProblemOfWindowsName(const std::string& windows_name);

// The names (relative, '\' between folders) of the files and folders below
// the Linux folder `dir` that cannot be opened for reading because
// permission is denied, in name order, at most `most` of them. Symbolic
// links are not followed.
std::vector<std::string> UnreadableBelow(const std::string& dir, size_t most);

}  // namespace zozhost
