// The language start-up as a process meets it at load: the probe program
// runs it under an environment made here (the emulated ANSI code page and
// user language included) and prints the session it decided, and the
// locale names that a "pro_i18n.res" under "PRO_DIRECTORY"\text\ adds.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/child_run.h"

namespace {

struct Probe {
  ChildResult run;
  std::map<std::string, std::string> facts;

  std::string operator[](const std::string& name) const {
    auto it = facts.find(name);
    return it != facts.end() ? it->second : "(missing)";
  }
  bool has(const std::string& text) const { return run.out.find(text) != std::string::npos; }
};

Probe probe(std::vector<std::string> env, std::vector<std::string> args) {
  args.insert(args.begin(), ENCODING_PROBE);
  Probe p;
  p.run = RunProgram(args, ExactEnvironment(std::move(env)));
  size_t start = 0;
  while (start < p.run.out.size()) {
    size_t end = p.run.out.find('\n', start);
    if (end == std::string::npos) end = p.run.out.size();
    const std::string line = p.run.out.substr(start, end - start);
    const size_t eq = line.find('=');
    if (eq != std::string::npos) p.facts.emplace(line.substr(0, eq), line.substr(eq + 1));
    start = end + 1;
  }
  return p;
}

struct Scenario {
  std::vector<std::string> env;
  std::vector<std::string> args;
  std::map<std::string, std::string> facts;
  std::string printed;  // a text the run must print, or ""
};

void check(const std::vector<Scenario>& scenarios) {
  for (const Scenario& s : scenarios) {
    std::string name;
    for (const std::string& e : s.env) name += e + " ";
    for (const std::string& a : s.args) name += a + " ";
    SCOPED_TRACE(name);
    const Probe p = probe(s.env, s.args);
    ASSERT_EQ(p.run.status, 0) << p.run.out;
    for (const auto& [fact, value] : s.facts) EXPECT_EQ(p[fact], value) << fact << "\n" << p.run.out;
    if (!s.printed.empty()) {
      EXPECT_TRUE(p.has(s.printed)) << s.printed << "\n" << p.run.out;
    }
  }
}

TEST(LanguageStartupProbe, TheLocaleNameOfTheEnvironment) {
  check({
      // Blanks are no name: the message (its text as the system writes
      // it), and "LANG" decides.
      {{"LANG=C"},
       {"start", "PRO_LANG=   ", "LANG=JAPANESE"},
       {{"start", "1"}, {"session", "1"}},
       "WANRNING: PRO_LANG=    is an invalid setting.\n"},
      {{"LANG=C"},
       {"start", "PRO_LANG=\t", "LANG=C"},
       {{"session", "0"}},
       "WANRNING: PRO_LANG=\t is an invalid setting.\n"},
      // At load the encoding start-up has already copied "PRO_LANG" into
      // "LANG", so there the blanks reach "LANG" as well.
      {{"PRO_LANG=   ", "LANG=JAPANESE"},
       {"session"},
       {{"session", "0"}, {"crt.all", "C"}},
       "WANRNING: PRO_LANG=    is an invalid setting.\n"},
      {{"LANG=C"}, {"session"}, {{"session", "0"}, {"crt.all", "C"}}, ""},
      {{"LANG=JAPANESE"}, {"session"}, {{"session", "1"}, {"euc_flag", "1"}}, ""},
      {{"LANG=jApAnEsE"}, {"session"}, {{"session", "1"}}, ""},
      // "PRO_LANG" wins over "LANG".
      {{"PRO_LANG=japanese", "LANG=C"}, {"session"}, {{"session", "1"}}, ""},
      // Known to the table, refused by the C library: back to "C", unless
      // unsupported locales are allowed.
      {{"LANG=chinese_tw"}, {"session"}, {{"session", "0"}, {"crt.all", "C"}, {"refused", "chinese_tw"}}, ""},
      {{"LANG=chinese_tw", "ALLOW_UNSUPPORTED_LOCALE=1"}, {"session"}, {{"session", "9"}}, ""},
      // A name longer than the "LANG=" buffer is cut there, not written
      // past it.
      {{"LANG=C"},
       {"start", "PRO_LANG=" + std::string(400, 'x')},
       {{"session", "0"}, {"refused", std::string(400, 'x')}},
       ""},
      // Without a name the user's Windows language is looked up as
      // "0x%.4x", which no built-in row knows.
      {{"EMU_LANGID=0x0411"}, {"session"}, {{"session", "0"}}, ""},
  });
}

TEST(LanguageStartupProbe, ForcedCLocaleOutlastsLaterStartups) {
  check({
      // German is taken ...
      {{"LANG=german"}, {"session"}, {{"session", "3"}}, ""},
      // ... but not once the C locale has been forced.
      {{"LANG=japanese"},
       {"force-c", "german"},
       {{"forced.session", "0"}, {"start", "3"}, {"session", "0"}, {"crt.all", "C"}},
       ""},
  });
}

class LocaleFileProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.mkdir("text"));
    ASSERT_TRUE(dir.touch("text/pro_i18n.res", 0644,
                          "! locale names of this site\n"
                          "[LOCALE]\n"
                          "{UNIX}\n"
                          "JAPANESE ja_unix_only\n"
                          "{WINDOWS}\n"
                          "JAPANESE ja_site\n"
                          "JAPANESE 0x0411\n"
                          "Japanese ja_wrong_case\n"
                          "GERMAN\tde_site\n"
                          "}\n"));
  }
  std::string pro_directory() const { return "PRO_DIRECTORY=" + dir.path(); }
  TempDir dir;
};

TEST_F(LocaleFileProbe, RowsOfTheResourceFileUnderProDirectory) {
  for (const char* mode : {"unicode", "legacy"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> env = {pro_directory(), "LANG=C"};
    if (std::string(mode) == "legacy") {
      env.push_back("BTK_UNICODE_DISABLED=1");
      env.push_back("EMU_ACP=932");
    }
    check({{env,
            {"lookup", "ja_site", "JA_SITE", "de_site", "ja_unix_only", "ja_wrong_case", "japanese"},
            {{"session", "0"},
             {"id.ja_site", "1"},
             {"id.JA_SITE", "1"},
             {"id.de_site", "3"},
             {"id.ja_unix_only", "-1"},
             {"id.ja_wrong_case", "-1"},
             {"id.japanese", "1"}},
            "Unrecognized language \"Japanese\" in pro_i18n.res.\n"}});
  }
  // The user's Windows language found through a row of the file: its
  // canonical name becomes the locale name.
  check({{{pro_directory(), "EMU_LANGID=0x0411", "EMU_ACP=932"}, {"session"}, {{"session", "1"}}, ""},
         // A site name the C library does not know is refused like any
         // other, unless unsupported locales are allowed.
         {{pro_directory(), "LANG=ja_site"}, {"session"}, {{"session", "0"}, {"refused", "ja_site"}}, ""},
         {{pro_directory(), "LANG=ja_site", "ALLOW_UNSUPPORTED_LOCALE=1"}, {"session"}, {{"session", "1"}}, ""}});
}

// A file written on Windows: CRLF line ends, "!" comments, and the rows
// after "[LOCALE]" and "{WINDOWS}"; the line ends are no part of a name.
TEST_F(LocaleFileProbe, RowsOfAFileWithWindowsLineEnds) {
  ASSERT_TRUE(dir.touch("text/pro_i18n.res", 0644,
                        "! locale names of this site\r\n"
                        "[LOCALE]\r\n"
                        "! JAPANESE ja_commented\r\n"
                        "{WINDOWS}\r\n"
                        "JAPANESE ja_crlf\r\n"
                        "GERMAN de_crlf\r\n"
                        "}\r\n"));
  check({{{pro_directory(), "LANG=C"},
          {"lookup", "ja_crlf", "de_crlf", "ja_commented"},
          {{"id.ja_crlf", "1"}, {"id.de_crlf", "3"}, {"id.ja_commented", "-1"}},
          ""}});
}

TEST_F(LocaleFileProbe, WithoutTheFileOnlyTheBuiltInRows) {
  check({{{"PRO_DIRECTORY=" + dir.path() + "/elsewhere", "LANG=C"},
          {"lookup", "ja_site", "chs"},
          {{"id.ja_site", "-1"}, {"id.chs", "10"}},
          "\nlangLoadExtTbl: File \"pro_i18n.res\" could not be opened.\n"}});
  const Probe quiet = probe({"LANG=C"}, {"lookup", "ja_site"});
  EXPECT_EQ(quiet["id.ja_site"], "-1");
  EXPECT_FALSE(quiet.has("could not be opened")) << "no directory to look in";
}

}  // namespace
