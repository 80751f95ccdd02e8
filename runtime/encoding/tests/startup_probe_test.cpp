// The encoding start-up at load, the language start-up and the clean-up at
// exit, each run in a fresh process: the probe program runs the start-up
// under an environment made here (nothing else is passed on) and prints its
// status report and its facts.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/encoding/tests/encoding_test_support.h"
#include "tests/support/child_run.h"
#include "tests/support/iconv_peer.h"

namespace {

using enc_test::hex;

struct ProbeRun {
  int status = -1;
  std::string output;
  std::map<std::string, std::string> facts;

  const std::string& operator[](const std::string& name) const {
    static const std::string missing = "(missing)";
    auto it = facts.find(name);
    return it != facts.end() ? it->second : missing;
  }
  bool has_line(const std::string& line) const { return output.find(line + "\n") != std::string::npos; }
};

// Runs the probe with exactly these variables (and the sanitizers' own
// options, when set, so that their reports stay readable).
ProbeRun run_startup_probe(std::vector<std::string> env, std::vector<std::string> args = {}) {
  std::vector<std::string> argv = {ENCODING_PROBE};
  argv.insert(argv.end(), args.begin(), args.end());
  const ChildResult child = RunProgram(argv, ExactEnvironment(std::move(env), {}));
  ProbeRun run;
  run.output = child.out;
  if (!child.started) return run;
  run.status = child.status;
  size_t start = 0;
  while (start < run.output.size()) {
    size_t end = run.output.find('\n', start);
    if (end == std::string::npos) end = run.output.size();
    const std::string line = run.output.substr(start, end - start);
    const size_t eq = line.find('=');
    if (eq != std::string::npos && line.find(" = ") == std::string::npos)
      run.facts[line.substr(0, eq)] = line.substr(eq + 1);
    start = end + 1;
  }
  return run;
}

TEST(EncodingStartup, ReportOfTheDefaultEnvironment) {
  const ProbeRun run = run_startup_probe({"BTK_UNICODE_PRINT_INIT_STATUS=1"});
  ASSERT_EQ(run.status, 0) << run.output;
  // ICU's default locale decides (en_US_POSIX without LANG and LC_*); the
  // emulated system's code page is UTF-8, and so is every locale's.
  const std::string report =
      "running mode = Unicode\n"
      "env LANG = (not set)\n"
      "env PRO_LANG = (not set)\n"
      "language = usascii (supported by ZIV), multibyte\n"
      "native encoding = windows-65001\n"
      "is compatible to ZIV-assumed native (ISO-8859-1) = FALSE\n"
      "legacy ZIV encoding = ISO-8859-1\n"
      "detected locale = english\n"
      "system supplied name for locale = English_United States.utf8\n"
      "POSIX name for locale = en_US_POSIX\n"
      "is Unicode locale = TRUE\n"
      "fallback conversion = TRUE (on-demand)\n"
      "fallback wide chars = 0\n"
      "extra wide chars = 0\n";
  EXPECT_EQ(run.output.substr(0, report.size()), report);
  // The hook has run once and now only answers the status.
  EXPECT_EQ(run["status"], "0");
  EXPECT_EQ(run["second_call"], "0");
  EXPECT_EQ(run["hook_done"], "1");
  EXPECT_EQ(run["table_status"], "0");
  EXPECT_EQ(run["table"], "utf8");
  EXPECT_EQ(run["record.case_map"], "1");
  EXPECT_EQ(run["tls_slot"], "1");
  EXPECT_EQ(run["lock"], "1") << "the converter lock is static storage and cannot fail to be made";
  EXPECT_EQ(run["class.alpha"], "0x103") << "the C library's class key of \"alpha\"";
  EXPECT_EQ(run["map.toupper"], "1");
  EXPECT_EQ(run["crt.code_page"], "65001");
  // Without the variable there is no report.
  const ProbeRun quiet = run_startup_probe({});
  EXPECT_EQ(quiet.output.find("running mode"), std::string::npos);
}

struct StartupScenario {
  std::vector<std::string> env;
  std::vector<std::string> lines;                          // report lines
  std::vector<std::pair<std::string, std::string>> facts;  // name, value
};

TEST(EncodingStartup, Variants) {
  const StartupScenario scenarios[] = {
      // "C": the C library in "english" with C numbers; the detected locale
      // stays "C". With a single-byte system code page the maps are built.
      {{"LANG=C", "EMU_ACP=1252"},
       {"detected locale = C", "system supplied name for locale = English_United States.1252",
        "native encoding = windows-1252", "language = usascii (supported by ZIV)", "==> has Florin = TRUE",
        "is Unicode locale = FALSE"},
       {{"utf8", "0"},
        {"euro", "0x80"},
        {"record.id", "1"},
        {"crt.code_page", "1252"},
        {"crt.all",
         "LC_COLLATE=English_United States.1252;LC_CTYPE=English_United States.1252;"
         "LC_MONETARY=English_United States.1252;LC_NUMERIC=C;LC_TIME=English_United States.1252"}}},
      // PRO_LANG goes into LANG.
      {{"PRO_LANG=japanese"},
       {"env LANG = (not set) --> japanese", "env PRO_LANG = japanese",
        "language = japanese (supported by ZIV), multibyte", "legacy ZIV encoding = ibm-954"},
       {{"env.LANG", "japanese"}, {"record.id", "2"}, {"record.posix", "ja_JP"}}},
      {{"LANG=german", "PRO_LANG=japanese"},
       {"env LANG = german --> japanese"},
       {{"env.LANG", "japanese"}, {"locale", "japanese"}}},
      // A name neither the C library nor ICU knows.
      {{"LANG=xyzzy", "EMU_ACP=1252"},
       {"language = invalid (neither OS nor ICU aware of it)", "native encoding = windows-1252"},
       {{"record.id", "-2"},
        {"record.name", "usascii"},
        {"record.crt", "xyzzy"},
        {"record.compatible", "1"},
        {"crt.code_page", "1252"}}},
      {{"LANG=xyzzy"}, {}, {{"record.id", "-3"}}},
      {{"BTK_UNICODE_DISABLED=1"}, {"running mode = Legacy"}, {{"mode", "Legacy"}, {"table", "utf8"}}},
      // A multibyte system code page: maps of both stages, the code-page
      // routines in the conversion table.
      {{"BTK_UNICODE_DISABLED=1", "EMU_ACP=932", "LANG=japanese"},
       {"native encoding = windows-932", "is compatible to ZIV-assumed native (SJIS) = FALSE",
        "system supplied name for locale = Japanese_Japan.932", "==> has Florin = FALSE"},
       {{"table", "code-page"}, {"multibyte", "1"}, {"native.multibyte", "1"}, {"utf8", "0"}}},
      // No alias of the system's code page holds "932": the digits name it,
      // and without the legacy name among its aliases it gets fallbacks.
      {{"LANG=japanese", "EMU_ACP=1252"},
       {"native encoding = windows-932", "fallback conversion = TRUE (on-demand)"},
       {{"native.fallback", "1"}, {"record.compatible", "0"}}},
      // Code page 950 counts as BIG5: row 0 becomes the legacy row.
      {{"LANG=cht", "EMU_ACP=950"},
       {"native encoding = BIG5", "is compatible to ZIV-assumed native (BIG5) = TRUE", "fallback conversion = FALSE"},
       {{"record.compatible", "1"}, {"native.fallback", "0"}, {"record.posix", "zh_TW"}}},
      {{"BTK_UNICODE_ALWAYS_USE_FALLBACK=1"}, {"fallback conversion = TRUE (always)"}, {{"always_fallback", "1"}}},
      // Without LANG, ICU's default locale (from LC_MESSAGES here).
      {{"LC_MESSAGES=ja_JP.UTF-8"},
       {"language = japanese (supported by ZIV), multibyte", "detected locale = japanese"},
       {{"record.id", "2"}, {"record.posix", "ja_JP"}}},
      {{"LC_MESSAGES=da_DK.UTF-8"},
       {"language = generic (not supported officially), multibyte", "detected locale = danish"},
       {{"record.id", "-3"}, {"record.iso", "da"}}},
      {{"LC_MESSAGES=xx_YY"}, {"detected locale = C"}, {{"system", "English_United States.utf8"}}},
  };
  for (const StartupScenario& scenario : scenarios) {
    std::vector<std::string> env = scenario.env;
    std::string name;
    for (const std::string& e : env) name += e + " ";
    SCOPED_TRACE(name);
    env.push_back("BTK_UNICODE_PRINT_INIT_STATUS=1");
    const ProbeRun run = run_startup_probe(env);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run["status"], "0");
    EXPECT_EQ(run["hook_done"], "1");
    for (const std::string& line : scenario.lines) EXPECT_TRUE(run.has_line(line)) << line << "\n" << run.output;
    for (const auto& [fact, value] : scenario.facts) EXPECT_EQ(run[fact], value) << fact;
  }
}

TEST(EncodingStartup, MapsOfAMultibyteSystemCodePage) {
  const ProbeRun run = run_startup_probe({"EMU_ACP=932", "LANG=japanese", "BTK_UNICODE_PRINT_INIT_STATUS=1"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_GT(std::stoi(run["cp_count"]), 7000);
  EXPECT_GT(std::stoi(run["compat_count"]), 7000);
  EXPECT_GT(std::stoi(run["legacy_cp_count"]), 7000);
  EXPECT_GT(std::stoi(run["extra_wide_chars"]), 0) << "code page 932 has characters EUC-JP lacks";
  EXPECT_TRUE(run.has_line("ICU-to-OS compatible charset size = " + run["cp_count"] + " (0)"))
      << "only the NUL decodes to another length";
}

TEST(LanguageStartup, SessionLanguageFromTheEnvironment) {
  const std::string long_dir(32, 'd');
  const StartupScenario scenarios[] = {
      {{"LANG=JAPANESE"}, {}, {{"session", "1"}, {"euc_flag", "1"}, {"session.ready", "1"}}},
      {{"LANG=C"}, {}, {{"session", "0"}, {"crt.all", "C"}}},
      {{"LANG=klingon"}, {}, {{"session", "0"}, {"refused", "klingon"}, {"crt.all", "C"}}},
      {{"LANG=klingon", "ALLOW_UNSUPPORTED_LOCALE=1"}, {}, {{"session", "11"}, {"custom_dir", "(none)"}}},
      {{"LANG=klingon", "ALLOW_UNSUPPORTED_LOCALE=", "CUSTOM_LOCALE_IS_MULTIBYTE=TrUe",
        "CUSTOM_LOCALE_TEXT_DIR=kl_dir"},
       {},
       {{"session", "6"}, {"custom_dir", "kl_dir"}}},
      {{"LANG=klingon", "ALLOW_UNSUPPORTED_LOCALE=1", "CUSTOM_LOCALE_TEXT_DIR=" + long_dir},
       {},
       {{"session", "11"}, {"custom_dir", "(none)"}}},
      {{"LANG=en_US.UTF-8"}, {}, {{"session", "11"}, {"utf_name", "en_US.UTF-8"}}},
      {{"PRO_LANG=   ", "LANG=german"}, {"WANRNING: PRO_LANG=    is an invalid setting."}, {{"session", "0"}}},
  };
  for (const StartupScenario& scenario : scenarios) {
    std::string name;
    for (const std::string& e : scenario.env) name += e + " ";
    SCOPED_TRACE(name);
    const ProbeRun run = run_startup_probe(scenario.env, {"session"});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const std::string& line : scenario.lines) EXPECT_TRUE(run.has_line(line)) << line << "\n" << run.output;
    for (const auto& [fact, value] : scenario.facts) EXPECT_EQ(run[fact], value) << fact;
  }
}

std::string peer(const char* to, const char* from, const std::string& bytes) {
  return iconv_peer::convert(to, from, bytes.data(), bytes.size()).out;
}

std::string units_hex(const std::string& utf16be) {
  std::string h;
  for (unsigned char b : utf16be) {
    static const char digits[] = "0123456789ABCDEF";
    h += digits[b >> 4];
    h += digits[b & 15];
  }
  return h;
}

// "Legacy" mode outside a UTF-8 locale: the conversion table holds the
// code-page routines over the maps, and the session language routes
// btk_str_to_wstr and btk_wstr_to_str.
TEST(LegacyAtLoad, ConversionsAgainstIconv) {
  const struct {
    std::vector<std::string> env;
    const char* peer;
    std::string utf8;
  } cases[] = {
      {{"EMU_ACP=932", "LANG=japanese"}, "CP932", "a\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xEF\xBD\xB1"},
      {{"EMU_ACP=936", "LANG=chs"}, "CP936", "GB \xE4\xB8\xAD\xE6\x96\x87\xE2\x82\xAC"},
      {{"EMU_ACP=949", "LANG=korean"}, "CP949", "\xED\x95\x9C\xEA\xB5\xAD"},
      {{"EMU_ACP=1252", "LANG=C"}, "CP1252", "caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.peer);
    std::vector<std::string> env = c.env;
    env.push_back("BTK_UNICODE_DISABLED=1");
    const std::string bytes = peer(c.peer, "UTF-8", c.utf8);
    const std::string units = units_hex(peer("UTF-16BE", "UTF-8", c.utf8));
    ProbeRun run = run_startup_probe(env, {"table-widen", units_hex(bytes)});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run["status"], "0");
    EXPECT_EQ(run["units"], units);
    run = run_startup_probe(env, {"table-narrow", units});
    EXPECT_EQ(run["status"], "0");
    EXPECT_EQ(run["bytes"], units_hex(bytes));
  }
  // The session language decides the general conversions: a Chinese
  // session reads code page 936, a Japanese one EUC-JP.
  const std::string han = "\xE4\xB8\xAD\xE6\x96\x87";
  ProbeRun run =
      run_startup_probe({"BTK_UNICODE_DISABLED=1", "LANG=chs"}, {"widen", units_hex(peer("CP936", "UTF-8", han))});
  EXPECT_EQ(run["units"], units_hex(peer("UTF-16BE", "UTF-8", han)));
  run = run_startup_probe({"BTK_UNICODE_DISABLED=1", "LANG=japanese"},
                          {"narrow", units_hex(peer("UTF-16BE", "UTF-8", han))});
  EXPECT_EQ(run["bytes"], units_hex(peer("EUC-JP", "UTF-8", han)));
  EXPECT_EQ(run["result"], "dst");
}

// A slot used before the table is filled runs both start-ups first and
// then converts with what they chose: the code-page routine in "Legacy"
// mode outside a UTF-8 locale.
TEST(ConversionTable, FirstCallStartsBothLayers) {
  const std::string units = units_hex(peer("UTF-16BE", "UTF-8", "\xC3\xA9\xE2\x82\xAC"));
  const ProbeRun run = run_startup_probe({"BTK_UNICODE_DISABLED=1", "EMU_ACP=1252", "LANG=C"}, {"first-call", units});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run["before.unicode"], "33");
  EXPECT_EQ(run["before.table"], "33");
  EXPECT_EQ(run["status"], "0");
  EXPECT_EQ(run["bytes"], "E980") << "code page 1252, not UTF-8";
  EXPECT_EQ(run["after.unicode"], "0");
  EXPECT_EQ(run["after.table"], "0");
  EXPECT_EQ(run["hook_done"], "1");
}

// A byte's case mapped before anything has started: the Latin-1 decision
// waits for the running mode of the environment, in either order of the
// calls, and is kept for the process.
TEST(ByteCase, FirstMappingBeforeAnyStartUp) {
  struct Case {
    std::vector<std::string> env;
    const char* latin1;
    const char* mode;
  };
  const Case cases[] = {
      {{"BTK_UNICODE_DISABLED=1", "EMU_ACP=1252", "LANG=german"}, "1", "Legacy"},
      {{"BTK_UNICODE_DISABLED=1", "EMU_ACP=932", "LANG=japanese"}, "0", "Legacy"},
      {{"EMU_ACP=1252", "LANG=german"}, "0", "Unicode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env.back() + " " + c.mode);
    const ProbeRun run = run_startup_probe(c.env, {"case-first"});
    ASSERT_EQ(run.status, 0) << run.output;
    const bool on = std::string(c.latin1) == "1";
    EXPECT_EQ(run["upper.E9"], on ? "C9" : "E9");
    EXPECT_EQ(run["latin1"], c.latin1);
    EXPECT_EQ(run["mode"], c.mode);
    EXPECT_EQ(run["lower.C9"], on ? "E9" : "C9");
  }
}

TEST(EnvironmentBlock, NarrowFormOfTheRunningMode) {
  // UTF-8 in "Unicode" mode; the operating system's bytes in "Legacy" mode,
  // which here are the same bytes.
  for (const char* legacy : {"", "BTK_UNICODE_DISABLED=1"}) {
    SCOPED_TRACE(legacy);
    std::vector<std::string> env = {"PROBE_A=caf\xC3\xA9",
                                    "PROBE_B=\x01"
                                    "ab\x02"};
    if (legacy[0] != '\0') env.push_back(legacy);
    const ProbeRun run = run_startup_probe(env, {"env", "PROBE_"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("entry=" + units_hex("PROBE_A=caf\xC3\xA9") + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("entry=" +
                              units_hex("PROBE_B=\x01"
                                        "ab\x02") +
                              "\n"),
              std::string::npos);
    EXPECT_EQ(run["free"], "1");
  }
}

// The clean-up closes the cached converters and everything else the layer
// opened; ICU itself stays up. The sanitizers check the rest at exit.
TEST(EncodingExit, ClosesWhatTheLayerOpened) {
  const ProbeRun run = run_startup_probe({"EMU_ACP=932", "LANG=japanese"}, {"exit"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run["cached_before"], "0");
  EXPECT_EQ(run["cached_after"], "0");
  EXPECT_EQ(run["case_map"], "0");
  EXPECT_EQ(run["lock"], "0");
  EXPECT_EQ(run["tls_slot"], "0");
  EXPECT_EQ(run["cp_count"], "0");
  EXPECT_EQ(run["compat_count"], "0");
  EXPECT_EQ(run["cached_after_give_back"], "0") << "a converter given back after the clean-up is closed";
}

}  // namespace
