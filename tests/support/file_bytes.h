// The bytes of whole files, for tests that check what an operation left in
// a file: a pattern no two offsets of which are easily confused, a file
// read whole, and a file's bytes written over in place (its inode kept).
#pragma once
#include <stddef.h>

#include <string>

// size bytes from seed, repeating only every 7 × 13 × 29 bytes or so: a
// piece copied to the wrong offset does not match.
std::string FilePattern(size_t size, char seed);

// The whole file; empty when it cannot be read.
std::string FileBytes(const std::string& path);

// Writes bytes over the file in place, truncating it first; false when it
// cannot be opened or written whole.
bool OverwriteFile(const std::string& path, const std::string& bytes);
