// The character-type locale comes from LANG, else from PRO_LANG.
#include <locale.h>
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_locale.h"
#include "runtime/text/btk_string.h"

namespace {

TEST(MbsLocaleTest, LangBeforeProLang) {
  // The start-up of the load runs first, as in the module: it sets the C
  // library's locale itself, and btk_getenv would run it here otherwise.
  ASSERT_EQ(btk_port_table.init(), 0);
  const char* lang = getenv("LANG");
  const char* pro_lang = getenv("PRO_LANG");
  std::string saved_lang = lang != nullptr ? lang : "", saved_pro = pro_lang != nullptr ? pro_lang : "";
  bool had_lang = lang != nullptr, had_pro = pro_lang != nullptr;
  std::string saved_locale = crt_setlocale(LC_CTYPE, nullptr);

  unsetenv("LANG");
  unsetenv("PRO_LANG");
  crt_setlocale(LC_CTYPE, "C");
  btk_mbs_locale_init();  // neither is set: nothing changes
  EXPECT_EQ(crt_locale_code_page(), 0u);

  setenv("PRO_LANG", "english", 1);
  btk_mbs_locale_init();
  EXPECT_EQ(crt_locale_code_page(), 1252u);

  setenv("LANG", "C", 1);
  btk_mbs_locale_init();
  EXPECT_EQ(crt_locale_code_page(), 0u);

  crt_setlocale(LC_CTYPE, saved_locale.c_str());
  if (had_lang)
    setenv("LANG", saved_lang.c_str(), 1);
  else
    unsetenv("LANG");
  if (had_pro)
    setenv("PRO_LANG", saved_pro.c_str(), 1);
  else
    unsetenv("PRO_LANG");
}

}  // namespace
