// The encoding converters for applications, each over one mode dispatcher
// of the encoding layer, with the dispatcher's status as a ProTkStatus.
#include "binding/startup/tk_local_api.h"
#include "runtime/encoding/strings/btk_conv.h"

namespace {

// Converts text between encodings by handing each exported call to one dispatcher through the
// shared template convert(). The template checks the arguments, settles the capacity, runs the
// dispatcher and passes its status through ProCodeconvStatusMap, so callers see only 0 or one of
// the three codes below. Converters that can meet an unmappable character also pass a substitution
// mode and a pointer for the substitution result; the others pass neither. No state is kept
// between calls.
constexpr int32_t kBadInputs = -2;
constexpr int32_t kLineTooLong = -6;
constexpr int32_t kGeneralError = -1;

// Checks the arguments, turns capacity -1 into the exact room the text
// needs (counted first: the dispatchers take no unbounded capacity), and
// maps the dispatcher's status. The count of units written is not passed on.
template <typename Dst, typename Src, typename... Extra>
int32_t convert(int32_t (*dispatcher)(Dst*, int32_t, int32_t*, const Src*, int32_t, Extra...), const Src* source,
                int32_t length, Dst* destination, int32_t capacity, Extra... extra) {
  // A null source gets past this check whatever its length, and the dispatcher decides what it
  // means; a non-null one needs a length of at least 1. Capacity 0 also goes through unchanged.
  if (destination == nullptr || capacity < -1 || (source != nullptr && length <= 0)) return kBadInputs;
  if (capacity == -1) {
    int32_t needed = 0;
    // The counting pass gets the same extra arguments as the real one, since the substitution mode
    // can change how much room the result takes.
    dispatcher(nullptr, 0, &needed, source, length, extra...);
    // INT32_MAX is refused because the + 1 below would overflow. A count of 5 gives capacity 6,
    // and the caller must own that much room, as nothing here can check it.
    if (needed < 0 || needed == INT32_MAX) return kGeneralError;
    capacity = needed + 1;
  }
  int32_t written = 0;
  return ProCodeconvStatusMap(dispatcher(destination, capacity, &written, source, length, extra...));
}

// A substitution byte is the dispatcher's mode: 1-255 that byte, 0 none.
int32_t byte_mode(char substitution) { return static_cast<unsigned char>(substitution); }
// A 16-bit unit is the dispatcher's 16-bit mode: 0 none, 0xFFFF (which the
// maps read as -1) the character escape, any other unit itself.
int16_t unit_mode(char16_t substitution) { return static_cast<int16_t>(substitution); }

}  // namespace

// Several dispatcher statuses share one answer: 35, 66 and 368 all give -2, 68 gives -6, and any
// status not listed gives -1.
extern "C" int32_t ProCodeconvStatusMap(int32_t status) {
  switch (status) {
    case 0: return 0;
    case 35:
    case 66:
    case 368: return kBadInputs;
    case 68: return kLineTooLong;
    default: return kGeneralError;
  }
}

extern "C" int32_t ProCodeconvWcsToOswcs(const char16_t* source, int32_t length, char16_t* destination,
                                         int32_t capacity, char16_t substitution, int32_t* substituted) {
  // Extra is deduced from both the dispatcher's signature and these arguments, so the mode must
  // have exactly the dispatcher's type; a plain char16_t here would not compile.
  return convert(btk_wcs_to_os_wcs, source, length, destination, capacity, unit_mode(substitution), substituted);
}

extern "C" int32_t ProCodeconvWcsToLegacy(const char16_t* source, int32_t length, char* destination, int32_t capacity,
                                          char substitution, int32_t* substituted) {
  // Going through unsigned char keeps high bytes positive: 0xE9 arrives as 233, where a signed
  // char would give -23.
  return convert(btk_wcs_to_legacy_mbs, source, length, destination, capacity, byte_mode(substitution), substituted);
}

extern "C" int32_t ProCodeconvWcsToNative(const char16_t* source, int32_t length, char* destination, int32_t capacity,
                                          char substitution, int32_t* substituted) {
  return convert(btk_wcs_to_native_mbs, source, length, destination, capacity, byte_mode(substitution), substituted);
}

extern "C" int32_t ProCodeconvMbsToOswcs(const char* source, int32_t length, char16_t* destination, int32_t capacity,
                                         char16_t substitution, int32_t* substituted) {
  return convert(btk_mbs_to_os_wcs, source, length, destination, capacity, unit_mode(substitution), substituted);
}

extern "C" int32_t ProCodeconvMbsToLegacy(const char* source, int32_t length, char* destination, int32_t capacity,
                                          char substitution, int32_t* substituted) {
  return convert(btk_mbs_to_legacy_mbs, source, length, destination, capacity, byte_mode(substitution), substituted);
}

extern "C" int32_t ProCodeconvMbsToNative(const char* source, int32_t length, char* destination, int32_t capacity,
                                          char substitution, int32_t* substituted) {
  return convert(btk_mbs_to_native_mbs, source, length, destination, capacity, byte_mode(substitution), substituted);
}

extern "C" int32_t ProCodeconvOswcsToWcs(const char16_t* source, int32_t length, char16_t* destination,
                                         int32_t capacity) {
  // With no substitution arguments Extra is empty, and the dispatcher takes just the five common
  // parameters; the same holds for the converters below.
  return convert(btk_os_wcs_to_wcs, source, length, destination, capacity);
}

extern "C" int32_t ProCodeconvOswcsToMbs(const char16_t* source, int32_t length, char* destination, int32_t capacity) {
  return convert(btk_os_wcs_to_mbs, source, length, destination, capacity);
}

extern "C" int32_t ProCodeconvLegacyToWcs(const char* source, int32_t length, char16_t* destination, int32_t capacity) {
  return convert(btk_legacy_mbs_to_wcs, source, length, destination, capacity);
}

extern "C" int32_t ProCodeconvLegacyToMbs(const char* source, int32_t length, char* destination, int32_t capacity) {
  return convert(btk_legacy_mbs_to_mbs, source, length, destination, capacity);
}

extern "C" int32_t ProCodeconvNativeToWcs(const char* source, int32_t length, char16_t* destination, int32_t capacity) {
  return convert(btk_native_mbs_to_wcs, source, length, destination, capacity);
}

extern "C" int32_t ProCodeconvNativeToMbs(const char* source, int32_t length, char* destination, int32_t capacity) {
  return convert(btk_native_mbs_to_mbs, source, length, destination, capacity);
}
