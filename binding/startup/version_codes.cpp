// Version codes: the toolkit's own (from its datecode), the host's (from the
// strings it passes at start-up), and release names by datecode.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "binding/startup/tk_version.h"

// Build facts sit behind a nine-character key; the code uses the text after it.
static char g_datecode_fact[] = "$#797307#2010040";
static const int kFactKey = 9;

static int32_t g_toolkit_code = -1;
static int32_t g_host_code = 0;
static char g_host_version[12];
static char g_host_build[16];

struct ReleaseRow {
  int32_t datecode;
  const char* name;
};

// Ordered by falling datecode; the last row catches everything older.
static const ReleaseRow kReleases[] = {
    {2010040, "M140"},  {2009460, "M130"},  {2009380, "M120"},  {2009300, "M110"},  {2009220, "M100"},
    {2009140, "M090"},  {2009060, "M080"},  {2008490, "M070"},  {2008400, "M060"},  {2008310, "M050"},
    {2008230, "M040"},  {2008150, "M030"},  {2008090, "M020"},  {2008020, "M010"},  {2007450, "F000"},
    {2007420, nullptr}, {2007400, nullptr}, {2007380, nullptr}, {2007360, nullptr}, {2007330, "C010"},
    {2007310, nullptr}, {2007290, nullptr}, {2007270, nullptr}, {2007240, nullptr}, {2007220, nullptr},
    {2007170, "C000"},  {2007150, nullptr}, {2007120, nullptr}, {2007100, nullptr}, {2007080, nullptr},
    {2007060, nullptr}, {2007040, nullptr}, {2007020, nullptr}, {2007000, nullptr}, {2006500, nullptr},
    {2006480, nullptr}, {2006460, nullptr}, {2006440, nullptr}, {2006410, nullptr}, {2006390, nullptr},
    {2006370, nullptr}, {2006340, nullptr}, {2006320, nullptr}, {2006300, nullptr}, {2006270, nullptr},
    {2006260, nullptr}, {2006240, nullptr}, {2006220, nullptr}, {2006190, nullptr}, {2006170, nullptr},
    {2006150, nullptr}, {2006130, nullptr}, {2006110, nullptr}, {2006090, nullptr}, {2006070, nullptr},
    {2006050, nullptr}, {2005510, nullptr}, {2005490, nullptr}, {2005470, nullptr}, {2005450, nullptr},
    {2005430, nullptr}, {2005410, nullptr}, {2005390, nullptr}, {2005370, nullptr}, {2005320, "C010"},
    {2005300, nullptr}, {2005280, nullptr}, {2005260, nullptr}, {2005240, nullptr}, {2005220, nullptr},
    {2005200, nullptr}, {2005170, "C000"},  {2005150, nullptr}, {2005130, nullptr}, {2005090, "B000"},
    {2005070, nullptr}, {2005040, nullptr}, {2005020, nullptr}, {2004510, nullptr}, {2004490, nullptr},
    {2004460, nullptr}, {2004440, nullptr}, {2004420, nullptr}, {2004400, nullptr}, {2004380, nullptr},
    {2004350, nullptr}, {2004330, nullptr}, {2004310, nullptr}, {2004290, nullptr}, {2004270, nullptr},
    {2004250, nullptr}, {2004230, nullptr}, {2004210, nullptr}, {2004190, nullptr}, {-100000, nullptr},
};
static_assert(sizeof kReleases / sizeof kReleases[0] == 95);

static const char* release_row_name(int i) { return kReleases[i].name != nullptr ? kReleases[i].name : "Unreleased"; }

extern "C" const char* tk_release_name(int32_t c) {
  for (int i = 1; i <= 94; ++i)
    if (kReleases[i].datecode < c) return release_row_name(i - 1);
  return release_row_name(94);
}

extern "C" const char* tk_release_name_of(const char* text) {
  if (text == nullptr || *text == '\0') return "M140";
  return tk_release_name(atoi(text));
}

// Normalises a datecode text in place to YYYYWWB (its buffer must hold 8
// bytes), or answers "INVALID" and leaves it.
extern "C" const char* tk_datecode_normalise(char* text) {
  int64_t v = atoll(text);
  size_t n = v < 0 ? 0 : strlen(text);
  int64_t build = 0;
  if (n == 5 || n == 7) {
    build = v % 10;
    v /= 10;
  } else if (n != 4 && n != 6) {
    return "INVALID";
  }
  int64_t week = v % 100, year = v / 100;
  if (n == 4 || n == 5) year += year >= 85 ? 1900 : 2000;
  if (year < 1985 || year > 2084 || week < 0 || week > 53) return "INVALID";
  // Seven digits always: the year, week and build digit were checked above.
  char normal[32];
  snprintf(normal, sizeof normal, "%04d%02d%1d", (int)year, (int)week, (int)build);
  memcpy(text, normal, 8);
  return text;
}

extern "C" const char* tk_datecode(void) { return tk_datecode_normalise(g_datecode_fact + kFactKey); }

extern "C" int32_t tk_toolkit_version_code(void) {
  if (g_toolkit_code == -1) g_toolkit_code = 280000000 + atoi(tk_datecode());
  return g_toolkit_code;
}

extern "C" int32_t tk_get_toolkit_version_code(void) { return tk_toolkit_version_code(); }

extern "C" int32_t tk_set_toolkit_version_code(int32_t code) {
  int32_t previous = g_toolkit_code;
  g_toolkit_code = code;
  return previous;
}

extern "C" int32_t tk_parse_host_version(const char* version, const char* build) {
  if (version == nullptr) version = "";
  if (build == nullptr) build = "";
  int32_t major = (strstr(version, "G-03") || strstr(version, "17.")) ? 17 : atoi(version);
  // In unsigned arithmetic: an absurd version wraps instead of overflowing.
  g_host_code = static_cast<int32_t>(static_cast<uint32_t>(major) * 10000000u + static_cast<uint32_t>(atoi(build)));
  return 0;
}

extern "C" int32_t tk_host_version_code(void) { return g_host_code; }

// Keeps bounded copies of the host's strings (longer ones are cut) and derives
// the host code from the full strings.
extern "C" int32_t tk_keep_host_version(const char* version, const char* build) {
  snprintf(g_host_version, sizeof g_host_version, "%s", version ? version : "");
  snprintf(g_host_build, sizeof g_host_build, "%s", build ? build : "");
  tk_parse_host_version(version, build);
  return 1;
}

extern "C" void tk_get_host_version_strings(char* version, char* build) {
  if (version != nullptr) memcpy(version, g_host_version, sizeof g_host_version);
  if (build != nullptr) memcpy(build, g_host_build, sizeof g_host_build);
}
