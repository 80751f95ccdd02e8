// Temporary files for tests that read or write through a FILE*.
#pragma once
#include <stdio.h>

#include <string>

// A temporary file (gone once closed) holding the bytes, positioned at the
// start; null when it cannot be made.
FILE* TempFileWith(const std::string& bytes);

// The bytes that have reached the file, read from its start without moving
// its position or flushing its buffer.
std::string FileBytes(FILE* file);
