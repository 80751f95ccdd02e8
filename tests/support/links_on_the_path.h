// Links met on the way to a copy's target, at every folder of its path:
// another member's link in a folder a group may write (or everyone, sticky)
// is refused, as the target's folder, as a middle one, behind a link the
// caller trusts, by root and by a user, and the caller's own file behind it
// keeps its bytes; the caller's own link, the folder owner's, one in a
// folder nobody else may write, a chain of 40 links and long names are
// followed; a chain of 41 fails. The same table for every entry point that
// replaces a file.
#pragma once
#include <functional>
#include <string>

class TempDir;

// Runs the table in dir, with copy the entry point under test (Linux
// paths, run as root and as the user nobody): "" for success, else its
// answer, which must be refused where another's link stands on the path.
void ExpectLinksOnThePathFollowTheRule(
    const TempDir& dir, const std::string& refused,
    const std::function<std::string(const std::string& from, const std::string& to)>& copy);
