/*
 * Compares btk_vsnprintf with the C library's vsnprintf on rounding ties, very long precisions and
 * wide fields, and tries numbered arguments and btk_sscanf. F and G send the same format and
 * arguments through the two and return strings to compare. Calls without an expected value just
 * print their result for reading.
 */
#include <gtest/gtest.h>
#include <math.h>
#include <stdarg.h>
#include <string>
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "basictk/baselib/srcrtl/btkscanf.h"
#include "runtime/text/pro_format.h"
// The first pass measures with a null buffer, the second writes n + 1 bytes. Each needs its own
// va_list, as a pass uses its list up. The last resize drops the terminator.
static std::string F(const char* f, ...) { va_list va, vb; va_start(va, f); va_copy(vb, va); int n = btk_vsnprintf(nullptr, 0, f, va); std::string s(n + 1, 0); btk_vsnprintf(s.data(), n + 1, f, vb); s.resize(n); va_end(va); va_end(vb); return s; }
static std::string G(const char* f, ...) { va_list va, vb; va_start(va, f); va_copy(vb, va); int n = vsnprintf(nullptr, 0, f, va); std::string s(n + 1, 0); vsnprintf(s.data(), n + 1, f, vb); s.resize(n); va_end(va); va_end(vb); return s; }
TEST(Probe, A) {
  printf("[%s] [%s]\n", F("%.0f|%.0f|%.0f", 0.5, 1.5, 2.5).c_str(), G("%.0f|%.0f|%.0f", 0.5, 1.5, 2.5).c_str());
  EXPECT_EQ(F("%.400f", 1e308), G("%.400f", 1e308));
  EXPECT_EQ(F("%.32767f", 1e308), G("%.32767f", 1e308));
  EXPECT_EQ(F("%#.32767g", 1e308), G("%#.32767g", 1e308));
  EXPECT_EQ(F("%.32767e", 1.5), G("%.32767e", 1.5));
  EXPECT_EQ(F("%32767.300f", -1.7e308), G("%32767.300f", -1.7e308));
  EXPECT_EQ(F("%.1f", 0.049999999999999996), "0.0");
  // An exact tie, as the double holds the .5 exactly: it goes to the even neighbour, ending in 2.
  EXPECT_EQ(F("%.0f", 1000000000000001.5), "1000000000000002");
  EXPECT_EQ(F("%.7e|%.2f|%.2f", 896346.245, 960310.245, 991460.605), G("%.7e|%.2f|%.2f", 896346.245, 960310.245, 991460.605));
  EXPECT_EQ(F("%.17g|%.25g", 1e23, 5e-300), G("%.17g|%.25g", 1e23, 0.0));
  EXPECT_EQ(F("%3$d %1$s %2$.*4$f", "a", 2.5, 7, 3), "7 a 2.500");
  // Argument 3 gives the width 4, and the value is still the first argument.
  EXPECT_EQ(F("%*3$d|", 5, 6, 4), "   5|");
  printf("[%s]\n", F("%.*2$d|%d", 5, 3).c_str());
  printf("[%s]\n", F("%1$*1$d|", 5).c_str());
  printf("[%s]\n", F("%2$*1$d|", 5, 7).c_str());
  printf("[%s]\n", F("%1$d%1$*1$d|", 5).c_str());
  printf("[%s]\n", F("%1025$d|", 5).c_str());
  char b[8];
  printf("[%s]\n", pro_sprintf(nullptr, "%d-%s", 5, "x"));
  double d = 0; float f = 0;
  EXPECT_EQ(btk_sscanf("nan", "%lf", &d), 1); EXPECT_TRUE(isnan(d));
  EXPECT_EQ(btk_sscanf("NaN", "%f", &f), 1); EXPECT_TRUE(isnan(f));
  int x = 0; 
  EXPECT_EQ(btk_sscanf("5", "%0$d", &x), -1);
  EXPECT_EQ(btk_sscanf("5", "%2049$d", &x), -1);
  printf("[%d]\n", btk_sscanf("abc", "%[abc", b));
  (void)b;
}
