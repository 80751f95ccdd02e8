// Shared within the file access layer: what the Windows location's claims and
// location strings share: reading a component of the handle, appending a
// piece to a location string, and folding ".." out of a path.
#pragma once
#include <stdint.h>

#include <string>
#include <string_view>

#include "runtime/fileaccess/record/pfa.h"

// The text of component `index` of a live handle (empty when the range is
// out of the name).
inline std::string_view pfafs_component(const pfa* h, int32_t index) {
  const int32_t start = h->ranges[index].start, end = h->ranges[index].end;
  if (start < 0 || end <= start || end >= PFA_NAME_SIZE) return {};
  return std::string_view(h->name + start, static_cast<size_t>(end - start));
}

// Appends the piece at *len in buf of `size` bytes through the component
// layer's splice; false (nothing written) when it does not fit.
bool pfafs_append(char* buf, int16_t* len, int16_t size, std::string_view piece);

// The path with every element followed by ".." taken out together with
// that "..", "." elements dropped and each run of '/' written as one
// `separator`. Folding stops at the root: a rooted path ("/..") drops the
// "..", a relative one keeps it, as a relative name must. A trailing '/'
// stays. Only the directory part (up to the last '/') is used.
std::string pfafs_fold_path(std::string_view path, char separator);

// The device that stands for the drive list ("pfafs:drives").
inline bool pfafs_is_drive_list(std::string_view device) { return device == "/"; }
