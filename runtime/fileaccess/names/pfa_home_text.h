// The home directory's text from the values of "HOME", "HOMESHARE",
// "HOMEDRIVE" and "HOMEPATH" (null when unset), as pfa_get_home_dir derives
// it once per process; apart here so that it can be exercised apart.
#pragma once
#include <string>

// False when they name no home or the text would reach 260 bytes.
bool pfa_home_text(const char* home, const char* share, const char* drive, const char* path, std::string* text);
