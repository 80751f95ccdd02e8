// Widening the plug-in's narrow texts for the host, and narrowing the
// host's wide names, always inside buffers of known size.
#include "plugin/wide_text.h"

#include <string.h>

#include <vector>

#include "binding/api/host_records.h"
#include "binding/startup/tk_text.h"

namespace {

// A name as the host defines it: 31 units and the terminator.
constexpr int32_t kNameUnits = static_cast<int32_t>(sizeof(ProName) / sizeof(char16_t));
// The most bytes ProTextNarrow makes of 31 units: three per unit in UTF-8
// and in the legacy code pages (two per unit in code page 936), and the
// terminator.
constexpr int32_t kNarrowNameBytes = (kNameUnits - 1) * 3 + 1;

size_t UnitsOf(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// The name cut to what a ProName holds, always terminated.
void BoundedName(const char16_t* name, char16_t (&out)[kNameUnits]) {
  int32_t n = 0;
  if (name != nullptr)
    for (; n < kNameUnits - 1 && name[n] != 0; ++n) out[n] = name[n];
  out[n] = 0;
}

}  // namespace

extern "C" char16_t* CStringToWide(CString text, char16_t* buffer) { return ProTextWiden(buffer, text); }

bool CStringToWideFitting(const CString& text, char16_t* buffer, int32_t units) {
  if (buffer == nullptr || units <= 0) return false;
  buffer[0] = 0;
  // Every narrow encoding of the running modes gives at most one unit per
  // byte, so a scratch buffer of the text's length holds any conversion.
  std::vector<char16_t> scratch(static_cast<size_t>(text.GetLength()) + 1, 0);
  // A failed conversion leaves the text before the failure, as it would in
  // the caller's buffer.
  CStringToWide(text, scratch.data());
  const size_t n = UnitsOf(scratch.data());
  if (n >= static_cast<size_t>(units)) return false;
  memcpy(buffer, scratch.data(), (n + 1) * sizeof(char16_t));
  return true;
}

CString HostNameNarrowed(const char16_t* name) {
  char16_t bounded[kNameUnits];
  BoundedName(name, bounded);
  char narrow[kNarrowNameBytes] = {0};
  ProTextNarrow(narrow, bounded);
  return CString(narrow);
}

CString HostNameInCodePage(const char16_t* name) {
  char16_t bounded[kNameUnits];
  BoundedName(name, bounded);
  return CString(bounded);
}
