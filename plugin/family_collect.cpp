// Collecting the instances (or items) of a family table into a host array
// through the host's visit.
#include "binding/api/tk_bindings.h"
#include "binding/startup/tk_startup.h"
#include "plugin/model_ops.h"

namespace {

// One element per record, the array growing by one at a time.
int32_t Collect(const ProFamtable* table, void** array, int32_t element_size,
                int32_t (*visit)(const void*, const void*, const void*, const void*)) {
  if (array == nullptr) return PRO_TK_BAD_INPUTS;
  const int32_t status = ProArrayAlloc(0, element_size, 1, array);
  if (status != 0) return status;
  const int32_t visited = visit(table, reinterpret_cast<const void*>(&FamilyVisitAction),
                                reinterpret_cast<const void*>(&FamilyVisitFilter), array);
  if (visited != 0) {
    // A model without a family table ends here: no array for the caller.
    ProArrayFree(array);
    *array = nullptr;
    return visited;
  }
  return 0;
}

}  // namespace

extern "C" int32_t CollectFamilyInstances(ProFamtable* table, ProFaminstance** instances) {
  return Collect(table, reinterpret_cast<void**>(instances), sizeof(ProFaminstance), &ProFamtableInstanceVisit);
}

extern "C" int32_t CollectFamilyItems(ProFamtable* table, ProFamtableItem** items) {
  return Collect(table, reinterpret_cast<void**>(items), sizeof(ProFamtableItem), &ProFamtableItemVisit);
}

extern "C" int32_t FamilyVisitFilter(void*, void*) { return 0; }

extern "C" int32_t FamilyVisitAction(void* item, int32_t, void* data) { return AppendToArray(item, data); }

extern "C" int32_t AppendToArray(void* item, void* array_address) {
  return ProArrayObjectAdd(array_address, -1, 1, item);
}
