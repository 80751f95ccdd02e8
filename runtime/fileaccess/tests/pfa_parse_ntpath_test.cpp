// Windows names against Python's ntpath: the parser's location, base name
// and extension agree with ntpath.split and ntpath.splitext (the location
// folded as ntpath.normpath folds it) for the generated table; the names
// this system reads differently on purpose are rows of their own.
#include <string>

#include <gtest/gtest.h>

#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/tests/pfa_parse_fixture.h"

namespace {

struct NtpathCase {
  const char* name;
  const char* location;
  const char* base;
  const char* ext;
};

const NtpathCase kNtpathCases[] = {
#include "runtime/fileaccess/tests/gen/ntpath_cases.inc"
#include "runtime/fileaccess/names/pfa_names.h"
};

// Parses without a current drive, a reference or a look at the disk, so the
// name alone decides.
NtpathCase parse(pfa* h, pfa* no_location, const char* name, std::string* text) {
  EXPECT_EQ(pfa_parse_relative_to(h, no_location, name, PFA_PARSE_NO_FOLDER), PFA_E_NO_ERROR) << name;
  char location[PFA_NAME_SIZE];
  if (pfa_get_full_name_low(h, location, 0, PFA_NAME_LOCATION) != PFA_E_NO_ERROR) location[0] = '\0';
  text[0] = location;
  text[1] = pfa_parse_component(h, PFA_COMP_NAME);
  // A directory may carry its type's extension, which its name never shows.
  text[2] = h->obj_type == PFA_OBJ_DIR ? "" : pfa_parse_component(h, PFA_COMP_EXT);
  return {name, text[0].c_str(), text[1].c_str(), text[2].c_str()};
}

TEST(PfaParseNtpath, GeneratedNamesAgree) {
  ParseHandle p, reference;
  for (const NtpathCase& c : kNtpathCases) {
    std::string text[3];
    NtpathCase got = parse(p.h, reference.h, c.name, text);
    EXPECT_STREQ(got.location, c.location) << c.name;
    EXPECT_STREQ(got.base, c.base) << c.name;
    EXPECT_STREQ(got.ext, c.ext) << c.name;
  }
}

// Each row: the name, this system's reading, and what ntpath says instead.
TEST(PfaParseNtpath, NamedDepartures) {
  struct Case {
    const char* why;
    NtpathCase ours;
    const char* ntpath_base;
    const char* ntpath_ext;
  } cases[] = {
      {"a numeric last part is a version", {"c:\\d\\f.prt.3", "c:\\d\\", "f", "prt"}, "f.prt", ".3"},
      {"a bare number after one dot is a version", {"f.12", "", "f", ""}, "f", ".12"},
      {"'|' starts the private part", {"d\\f.prt|rev", "d\\", "f", "prt"}, "f", ".prt|rev"},
      {"a trailing '|' stays in the extension", {"f.prt|", "", "f", "prt|"}, "f", ".prt|"},
      {"a name that begins with '.' is not split", {".a.prt", "", ".a.prt", ""}, ".a", ".prt"},
      {"a trailing dot is no extension", {"f.", "", "f.", ""}, "f", "."},
      {"the drive list is a location", {"pfafs:drives", "pfafs:drives", "", ""}, "pfafs:drives", ""},
      {"a folder name ending in '.' belongs to the directory", {"c:\\d\\.", "c:\\d\\", "", ""}, ".", ""},
  };
  ParseHandle p, reference;
  for (const Case& c : cases) {
    std::string text[3];
    NtpathCase got = parse(p.h, reference.h, c.ours.name, text);
    EXPECT_STREQ(got.location, c.ours.location) << c.why;
    EXPECT_STREQ(got.base, c.ours.base) << c.why;
    EXPECT_STREQ(got.ext, c.ours.ext) << c.why;
  }
  // The split of the instance name and its generic name is this system's
  // own; ntpath reads the whole as a base name too.
  ASSERT_EQ(pfa_parse_to_pro_file(p.h, "inst<gen>.prt"), PFA_E_NO_ERROR);
  EXPECT_NE(p.h->flags & PFA_FLAG_INSTANCE, 0u);
}

TEST(PfaParseNtpath, StandardStreamsAreTheirOwnLocation) {
  if (!pfa_parse_unc_location()) GTEST_SKIP() << "the Windows location does not register its stream and UNC types";
  ParseHandle p, reference;
  std::string text[3];
  NtpathCase got = parse(p.h, reference.h, "stdio://out", text);
  EXPECT_EQ(p.h->loc_type, PfaStdio);
  EXPECT_STREQ(got.location, "stdio://");
  EXPECT_STREQ(got.base, "out");
  got = parse(p.h, reference.h, "\\\\srv\\share\\d\\f.prt", text);
  EXPECT_EQ(p.h->loc_type, PfaUNC);
  EXPECT_STREQ(got.location, "\\\\srv\\share\\d\\");
}

}  // namespace
