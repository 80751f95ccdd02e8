// The report file of the tolerance compares ("dbgfile.dat" in the current
// directory, appended to) and the summary that also goes to the console.
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileutil/files/tolcmp_internal.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/text/pro_strutil.h"

namespace {

constexpr const char* kReportName = "dbgfile.dat";
constexpr const char* kBanner = "\n\n\n      ***** Tolerance Compare File *****\n";

pfa* g_report = nullptr;

// The two names as the report writes them: control characters visibly,
// so that a name cannot put a line of its own into the report.
void write_names(pfa* report, const char* format, const char* file1, const char* file2) {
  char name1[2048], name2[2048];
  pfa_fprintf(report, format, pro_str_escape_controls(file1 != nullptr ? file1 : "", name1, sizeof name1),
              pro_str_escape_controls(file2 != nullptr ? file2 : "", name2, sizeof name2));
}

// The report handle, opened with its heading on first use; null when the
// file cannot be opened (the difference is then only counted).
pfa* report_handle(const char* file1, const char* file2) {
  if (g_report != nullptr) return g_report;
  g_report = pfa_open_name(kReportName, "aL", 0);
  if (g_report == nullptr) return nullptr;
  pfa_fprintf(g_report, kBanner);
  write_names(g_report, "\n  File_1: %s     File_2: %s\n", file1, file2);
  return g_report;
}

}  // namespace

void tolcmp_report_reset(void) { tolcmp_report_close(); }

void tolcmp_report_close(void) {
  if (g_report != nullptr) pfa_dispose(&g_report);
  g_report = nullptr;
}

extern "C" int32_t tolcmp_report_line(const char* text1, const char* text2, int32_t line_number, const char* file1,
                                      const char* file2) {
  pfa* report = report_handle(file1, file2);
  if (report == nullptr) return 9;
  pfa_fprintf(report, "\nLine: %d    Differ: %s   %s", line_number, text1, text2);
  return 0;
}

extern "C" int32_t tolcmp_report_vs(const char* text1, const char* text2, int32_t line_number, const char* file1,
                                    const char* file2) {
  pfa* report = report_handle(file1, file2);
  if (report == nullptr) return 9;
  pfa_fprintf(report, "\nLine: %d Differ: \n", line_number);
  pfa_fprintf(report, "  %s", text1);
  pfa_fprintf(report, "             VS \n");
  pfa_fprintf(report, "  %s\n", text2);
  return 0;
}

extern "C" void tolcmp_summary(const char* file1, const char* file2, int32_t count1, int32_t count2,
                               int32_t differing) {
  if (count1 == count2 && differing == 0) return;
  pfa* summary = pfa_open_name(kReportName, "aL", 0);
  if (summary != nullptr) {
    if (differing == 0) {
      pfa_fprintf(summary, kBanner);
      write_names(summary, "\n     File_1: %s     File_2: %s\n", file1, file2);
    }
    pfa_fprintf(summary, "\n\n\n      **********************************\n");
    if (count1 != count2) {
      pfa_fprintf(summary, "     !!! Line Counts Are Different !!!\n");
      pfa_fprintf(summary, "     File_1 : %d    File_2 = %d\n", count1, count2);
    }
    if (differing > 0) pfa_fprintf(summary, "     Total num of diff lines: %d\n", differing);
    pfa_dispose(&summary);
  }
  if (count1 != count2) {
    nt_printf("     !!! Line Counts Are Different !!!\n");
    nt_printf("     File_1 : %d    File_2 = %d\n", count1, count2);
  }
  if (differing > 0) nt_printf("     Total num of diff lines: %d\n", differing);
}
