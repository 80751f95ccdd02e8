// Another user's file, link or folder at a name a replace would use beside
// the caller's own file (the journal's name, or the name a journal is
// filled under), in a folder everyone may write (sticky): a copy onto the
// file, of one name (beside) or of two (in place, its journal then in the
// caller's own folder), succeeds, and the entry stays as it was. The same
// table for every entry point that replaces a file.
#pragma once
#include <functional>
#include <string>

class TempDir;

// Runs the table in dir (made sticky and writable by all here), with copy
// the entry point under test: "" for success, else its answer. own is the
// caller's own journal folder, which must stay empty.
void ExpectPlantedEntriesBlockNoCopy(
    const TempDir& dir, const std::string& own,
    const std::function<std::string(const std::string& from, const std::string& to)>& copy);
