// The circle report of the graded partial-order sort: the circles found and
// the edges cut, with getters that check every index before reading.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/porder/porder.h"
#include "runtime/memory/xarray/xarray.h"

#define SPOC_NO_CUT 4

extern "C" void SPOC_free(SPOC** report) {
  if (report == nullptr || *report == nullptr) return;
  SPOC* r = *report;
  int32_t n = xar_count(&r->circles);
  for (int32_t k = 0; k < n; k++) xar_free(&r->circles[k]);
  xar_free(&r->circles);
  xar_free(&r->cuts);
  memmgr_freemem_and_null(reinterpret_cast<void**>(report));
}

extern "C" void SPOC_init(SPOC** report) {
  if (report == nullptr) return;
  SPOC_free(report);
  // New memory is zero: no circles, no cuts.
  *report = static_cast<SPOC*>(memmgr_getmem(sizeof(SPOC)));
}

extern "C" int32_t SPOC_get_n_circles(const SPOC* report) {
  return report != nullptr ? xar_count(&report->circles) : 0;
}

// Circle k, or null when k is out of range.
static const int32_t* circle_at(const SPOC* report, int32_t k) {
  if (k < 0 || k >= SPOC_get_n_circles(report)) return nullptr;
  return report->circles[k];
}

extern "C" int32_t SPOC_get_circle_count(const SPOC* report, int32_t k) {
  const int32_t* circle = circle_at(report, k);
  if (circle == nullptr) {
    dbg_err_crash_fmt("SPOC_get_circle_count", "Wrong Input");
    return 0;
  }
  return xar_count(&circle);
}

extern "C" int32_t SPOC_get_circle_item(const SPOC* report, int32_t k, int32_t m) {
  const int32_t* circle = circle_at(report, k);
  if (circle == nullptr || m < 0 || m >= xar_count(&circle)) {
    dbg_err_crash_fmt("SPOC_get_circle_item", "Wrong Input");
    return -1;
  }
  return circle[m];
}

extern "C" int32_t SPOC_get_cut(const SPOC* report, int32_t k, int32_t* source, int32_t* target) {
  if (report == nullptr) return SPOC_NO_CUT;
  int32_t n = xar_count(&report->cuts);
  for (int32_t i = 0; i < n; i++) {
    const spoc_cut* cut = &report->cuts[i];
    if (cut->circle != k) continue;
    if (source != nullptr) *source = cut->source;
    if (target != nullptr) *target = cut->target;
    return 0;
  }
  return SPOC_NO_CUT;
}
