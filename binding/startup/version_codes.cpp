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

// The name is held in the row ("" for an unreleased datecode), so the
// table needs no relocation at load.
struct ReleaseRow {
  int32_t datecode;
  char name[5];
};

// Ordered by falling datecode; the last row catches everything older.
static const ReleaseRow kReleases[] = {
    {2010040, "M140"}, {2009460, "M130"}, {2009380, "M120"}, {2009300, "M110"}, {2009220, "M100"}, {2009140, "M090"},
    {2009060, "M080"}, {2008490, "M070"}, {2008400, "M060"}, {2008310, "M050"}, {2008230, "M040"}, {2008150, "M030"},
    {2008090, "M020"}, {2008020, "M010"}, {2007450, "F000"}, {2007420, ""},     {2007400, ""},     {2007380, ""},
    {2007360, ""},     {2007330, "C010"}, {2007310, ""},     {2007290, ""},     {2007270, ""},     {2007240, ""},
    {2007220, ""},     {2007170, "C000"}, {2007150, ""},     {2007120, ""},     {2007100, ""},     {2007080, ""},
    {2007060, ""},     {2007040, ""},     {2007020, ""},     {2007000, ""},     {2006500, ""},     {2006480, ""},
    {2006460, ""},     {2006440, ""},     {2006410, ""},     {2006390, ""},     {2006370, ""},     {2006340, ""},
    {2006320, ""},     {2006300, ""},     {2006270, ""},     {2006260, ""},     {2006240, ""},     {2006220, ""},
    {2006190, ""},     {2006170, ""},     {2006150, ""},     {2006130, ""},     {2006110, ""},     {2006090, ""},
    {2006070, ""},     {2006050, ""},     {2005510, ""},     {2005490, ""},     {2005470, ""},     {2005450, ""},
    {2005430, ""},     {2005410, ""},     {2005390, ""},     {2005370, ""},     {2005320, "C010"}, {2005300, ""},
    {2005280, ""},     {2005260, ""},     {2005240, ""},     {2005220, ""},     {2005200, ""},     {2005170, "C000"},
    {2005150, ""},     {2005130, ""},     {2005090, "B000"}, {2005070, ""},     {2005040, ""},     {2005020, ""},
    {2004510, ""},     {2004490, ""},     {2004460, ""},     {2004440, ""},     {2004420, ""},     {2004400, ""},
    {2004380, ""},     {2004350, ""},     {2004330, ""},     {2004310, ""},     {2004290, ""},     {2004270, ""},
    {2004250, ""},     {2004230, ""},     {2004210, ""},     {2004190, ""},     {-100000, ""},
};
static_assert(sizeof kReleases / sizeof kReleases[0] == 95);

static const char* release_row_name(int i) { return kReleases[i].name[0] != '\0' ? kReleases[i].name : "Unreleased"; }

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
