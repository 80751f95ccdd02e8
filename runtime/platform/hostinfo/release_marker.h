// The scan for the release marker over a window refilled by a reader: the
// file front end reads a file through it; the fuzz target and the
// benchmark hand it memory.
#pragma once
#include <stdint.h>

namespace hostinfo {

// Reads at most n bytes into buffer: the count read, 0 at the end.
using ReleaseReader = int32_t (*)(void* context, char* buffer, int32_t n);

constexpr double kNoReleaseMarker = 17.0;

// The number after the first "ZIV/*RLSE" of the bytes the reader gives (at
// most limit of them are scanned for the marker): its at most 6 bytes read
// as a decimal number, 0.0 when none follows; 17.0 without a marker.
double scan_release_number(ReleaseReader read, void* context, int64_t limit);

}  // namespace hostinfo
