// The fakes of the test host and their table.
#include "plugin/tests/fake_host.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unicode/ustring.h>

#include <algorithm>

#include "binding/startup/tk_startup.h"

namespace fakehost {
namespace {

// Simulates in memory the host functions that the binding reaches by name. Install publishes the
// sorted table of fakes; each fake works on the state in host() and returns through Log, which
// journals the call. A model handle is the address of an entry in host().models, so entries must
// not move when models are added, and Known checks a handle by comparing addresses. Files listed
// in host().files become models when loaded. Two maps keep the element size and count of each live
// array block, and Reset drops all this state.
std::map<void*, int32_t>& arrays_elem() {
  static std::map<void*, int32_t> m;
  return m;
}
// Has the same keys as arrays_elem: whatever adds, moves or frees a block must change both maps.
std::map<void*, int32_t>& arrays_count() {
  static std::map<void*, int32_t> m;
  return m;
}

// The attribute has the compiler check the arguments against the format text.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // A longer line is cut to 1023 bytes plus the terminating zero.
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

// Journals the call and hands its status back.
int32_t Log(int32_t app, int32_t status, const std::string& what) {
  // A wrong id adds a journal line of its own but leaves the status alone, so only a look at the
  // journal reveals it.
  if (app != kAppId) host().calls.push_back("bad application id " + std::to_string(app));
  host().calls.push_back(what + " -> " + std::to_string(status));
  // The hook runs after the fake has made its changes and before its caller gets the status back.
  if (host().onCall) host().onCall(host().calls.back());
  return status;
}

// Leaves inSession and the other fields at their defaults; fakes that bring a model into the
// session set the flag themselves.
Model NewModel(const std::u16string& name, const ModelFile& file) {
  Model m;
  m.name = name;
  m.file = file;
  return m;
}

// The handle is compared, never dereferenced, so a pointer that is not a model simply gives null.
Model* Known(const void* handle) {
  for (Model& m : host().models)
    if (&m == handle) return &m;
  return nullptr;
}

std::string NameOf(const void* handle) {
  const Model* m = Known(handle);
  // A null handle and an unrecognised one stay distinguishable in the journal.
  return m != nullptr ? Utf8(m->name.c_str()) : std::string(handle == nullptr ? "(null)" : "(unknown)");
}

Model* SessionModel(const std::u16string& name, const ModelFile& file) {
  // A model of this name is reused with the file data it already has; the file passed in counts
  // only for a new entry.
  if (Model* m = Find(name)) return m;
  host().models.push_back(NewModel(name, file));
  return &host().models.back();
}

std::u16string BaseName(const std::u16string& path) {
  // Only the backslash separates: "C:\parts\bolt.prt" gives "bolt.prt", and a path without one is
  // returned whole.
  const size_t slash = path.find_last_of(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// ---- menus and windows
int32_t MenuFileRegister(int32_t app, const void* menu, const void* file, const void* id, const char*) {
  return Log(app, 0,
             Format("ProMenuFileRegister %s %s%s", static_cast<const char*>(menu), static_cast<const char*>(file),
                    id != nullptr ? " id" : ""));
}
int32_t MenuAuxfileRegister(int32_t app, const void* menu, const void* file, const void* id, const char*) {
  return Log(app, 0,
             Format("ProMenuAuxfileRegister %s %s%s", static_cast<const char*>(menu), static_cast<const char*>(file),
                    id != nullptr ? " id" : ""));
}
int32_t MenubuttonActionSet(int32_t app, const void* menu, const void* button, const void* action, const void* data,
                            int32_t id) {
  // Stored as well as journaled, because the journal line leaves out the action and data pointers.
  host().buttons.push_back(
      ButtonSet{static_cast<const char*>(menu), static_cast<const char*>(button), action, const_cast<void*>(data), id});
  return Log(
      app, 0,
      Format("ProMenubuttonActionSet %s %s %d", static_cast<const char*>(menu), static_cast<const char*>(button), id));
}
int32_t MenuCreate(int32_t app, int32_t type, const void* menu, const void* id) {
  *static_cast<int32_t*>(const_cast<void*>(id)) = 3;
  return Log(app, 0, Format("ProMenuCreate %d %s", type, static_cast<const char*>(menu)));
}
// Returns at once with action 0 instead of waiting for a choice, so code that runs a menu carries
// on.
int32_t MenuProcess(int32_t app, const void* menu, const void* action) {
  *static_cast<int32_t*>(const_cast<void*>(action)) = 0;
  return Log(app, 0, Format("ProMenuProcess %s", static_cast<const char*>(menu)));
}
int32_t MenuDelete(int32_t app) { return Log(app, 0, "ProMenuDelete"); }
int32_t WindowCurrentGet(int32_t app, const void* id) {
  *static_cast<int32_t*>(const_cast<void*>(id)) = kWindowId;
  return Log(app, 0, "ProWindowCurrentGet");
}
int32_t WindowActivate(int32_t app, int32_t id) { return Log(app, 0, Format("ProWindowActivate %d", id)); }
int32_t WindowRefresh(int32_t app, int32_t id) { return Log(app, 0, Format("ProWindowRefresh %d", id)); }

// ---- models
int32_t MdlLoad(int32_t app, const void* path, int32_t type, int32_t arg, const void* out) {
  const std::u16string wide = static_cast<const char16_t*>(path);
  const std::string line = Format("ProMdlLoad %s %d %d", Utf8(wide.c_str()).c_str(), type, arg);
  // The whole path is the key here, while the session model is named by the base name alone. The
  // requested type is journaled but not compared with the file's.
  auto file = host().files.find(wide);
  if (file == host().files.end()) return Log(app, PRO_TK_E_NOT_FOUND, line);
  Model* m = SessionModel(BaseName(wide), file->second);
  m->inSession = true;
  *static_cast<ProMdl*>(const_cast<void*>(out)) = m;
  return Log(app, 0, line);
}
int32_t MdlInit(int32_t app, const void* name, int32_t type, const void* out) {
  const std::u16string wide = static_cast<const char16_t*>(name);
  const std::string line = Format("ProMdlInit %s %d", Utf8(wide.c_str()).c_str(), type);
  Model* m = Find(wide);
  // An erased model or one of another type counts as not found, just like an unknown name, and the
  // output stays unwritten.
  if (m == nullptr || !m->inSession || m->file.type != type) return Log(app, PRO_TK_E_NOT_FOUND, line);
  *static_cast<ProMdl*>(const_cast<void*>(out)) = m;
  return Log(app, 0, line);
}
int32_t MdlEraseAll(int32_t app, const void* model) {
  Model* m = Known(model);
  if (m == nullptr) return Log(app, PRO_TK_BAD_INPUTS, "ProMdlEraseAll " + NameOf(model));
  // The entry stays in the list, so old handles are still recognised and loading the same name
  // again gives the same address.
  m->inSession = false;
  return Log(app, 0, "ProMdlEraseAll " + NameOf(model));
}
// Told a handle variable's address instead of a handle, the host refuses.
int32_t MdlDelete(int32_t app, const void* model) {
  if (Known(model) != nullptr) return Log(app, 0, "ProMdlDelete " + NameOf(model));
  // An unknown pointer is read as the address of a handle variable, so that the journal can name
  // the model held there after an "&". It must therefore point to readable memory or be null.
  const ProMdl held = model != nullptr ? *static_cast<const ProMdl*>(model) : nullptr;
  return Log(app, PRO_TK_BAD_INPUTS, "ProMdlDelete &" + NameOf(held));
}
int32_t MdlCurrentGet(int32_t app, const void* out) {
  // Without a current model the output is left unwritten, so callers have to look at the status.
  if (host().current == nullptr) return Log(app, PRO_TK_E_NOT_FOUND, "ProMdlCurrentGet");
  *static_cast<ProMdl*>(const_cast<void*>(out)) = host().current;
  return Log(app, 0, "ProMdlCurrentGet");
}
int32_t MdlTypeGet(int32_t app, const void* model, const void* out) {
  Model* m = Known(model);
  if (m == nullptr) return Log(app, PRO_TK_BAD_INPUTS, "ProMdlTypeGet " + NameOf(model));
  *static_cast<int32_t*>(const_cast<void*>(out)) = m->file.type;
  return Log(app, 0, "ProMdlTypeGet " + NameOf(model));
}
int32_t MdlNameGet(int32_t app, const void* model, const void* out) {
  Model* m = Known(model);
  if (m == nullptr) return Log(app, PRO_TK_BAD_INPUTS, "ProMdlNameGet " + NameOf(model));
  char16_t* name = static_cast<char16_t*>(const_cast<void*>(out));
  // At most 31 characters and a zero are written, so the caller's buffer needs room for 32; longer
  // names are cut.
  const size_t n = std::min<size_t>(m->name.size(), 31);
  std::copy_n(m->name.c_str(), n, name);
  name[n] = 0;
  return Log(app, 0, "ProMdlNameGet " + NameOf(model));
}
int32_t MdlCopy(int32_t app, const void* model, const void* name, const void* out) {
  Model* m = Known(model);
  const std::string line = "ProMdlCopy " + NameOf(model) + " " + Utf8(static_cast<const char16_t*>(name));
  if (m == nullptr) return Log(app, PRO_TK_BAD_INPUTS, line);
  ModelFile file = m->file;
  // The suffix keeps the copy apart from the name asked for: a copy requested as "bolt" is stored
  // as "bolt(copy)", and Find("bolt") does not return it.
  host().models.push_back(NewModel(std::u16string(static_cast<const char16_t*>(name)) + u"(copy)", file));
  *static_cast<ProMdl*>(const_cast<void*>(out)) = &host().models.back();
  return Log(app, 0, line);
}
int32_t MdlDisplay(int32_t app, const void* model) { return Log(app, 0, "ProMdlDisplay " + NameOf(model)); }

// ---- family tables
int32_t FamtableInit(int32_t app, const void* model, const void* out) {
  Model* m = Known(model);
  const std::string line = "ProFamtableInit " + NameOf(model);
  // Only a model whose file has the familyTable flag gets a table; the owner stored in it leads
  // FamtableInstanceVisit back to the model.
  if (m == nullptr || !m->file.familyTable) return Log(app, PRO_TK_E_NOT_FOUND, line);
  *static_cast<ProFamtable*>(const_cast<void*>(out)) = ProFamtable{1, 1, m};
  return Log(app, 0, line);
}
int32_t FamtableInstanceVisit(int32_t app, const void* table, const void* action, const void* filter,
                              const void* data) {
  const ProFamtable* t = static_cast<const ProFamtable*>(table);
  Model* m = t != nullptr ? Known(t->owner) : nullptr;
  const std::string line = "ProFamtableInstanceVisit " + NameOf(t != nullptr ? t->owner : nullptr);
  if (m == nullptr || !m->file.familyTable) return Log(app, PRO_TK_E_NOT_FOUND, line);
  auto act = reinterpret_cast<ProFamtableInstanceAction>(const_cast<void*>(action));
  auto keep = reinterpret_cast<ProFamtableInstanceFilter>(const_cast<void*>(filter));
  for (const std::u16string& name : m->file.instances) {
    // Zeroed first, so the name stays terminated after up to 31 characters. The record lives for
    // one pass of the loop, so an action must copy what it wants to keep.
    ProFaminstance record = {};
    std::copy_n(name.c_str(), std::min<size_t>(name.size(), 31), record.name);
    record.owner = m;
    // A non-zero filter result skips the instance.
    if (keep != nullptr && keep(&record, const_cast<void*>(data)) != 0) continue;
    const int32_t status = act(&record, 0, const_cast<void*>(data));
    // A non-zero action result ends the visit and becomes its status. The visit is journaled last,
    // so calls made by the action appear before it.
    if (status != 0) return Log(app, status, line);
  }
  return Log(app, 0, line);
}
// Reports that there is nothing to visit, without calling the action.
int32_t FamtableItemVisit(int32_t app, const void*, const void*, const void*, const void*) {
  return Log(app, PRO_TK_E_NOT_FOUND, "ProFamtableItemVisit");
}
int32_t FaminstanceCreate(int32_t app, const void* record, const void* out) {
  const ProFaminstance* r = static_cast<const ProFaminstance*>(record);
  const std::string line = "ProFaminstanceCreate " + Utf8(r->name);
  Model* generic = Known(r->owner);
  // An unknown generic takes precedence over the configured createStatus; in both cases no model
  // is made.
  if (generic == nullptr || host().createStatus != 0)
    return Log(app, generic == nullptr ? PRO_TK_BAD_INPUTS : host().createStatus, line);
  // The instance takes over the generic's file data, such as its type, but not its family table,
  // so FamtableInit on a newly made instance reports not found.
  ModelFile file = generic->file;
  file.familyTable = false;
  file.instances.clear();
  Model* m = SessionModel(r->name, file);
  m->inSession = true;
  *static_cast<ProMdl*>(const_cast<void*>(out)) = m;
  return Log(app, 0, line);
}

// ---- arrays
int32_t ArrayAlloc(int32_t app, int32_t count, int32_t size, int32_t grow, const void* out) {
  // At least one byte is requested, so an empty array still has a block to serve as its key in the
  // maps. The memory starts zeroed.
  void* block = calloc(static_cast<size_t>(std::max(1, count * size)), 1);
  arrays_elem()[block] = size;
  arrays_count()[block] = count;
  *static_cast<void**>(const_cast<void*>(out)) = block;
  return Log(app, 0, Format("ProArrayAlloc %d %d %d", count, size, grow));
}
int32_t ArrayObjectAdd(int32_t app, const void* address, int32_t index, int32_t count, const void* item) {
  void** array = static_cast<void**>(const_cast<void*>(address));
  // The index is only journaled: new items go to the end whatever it says.
  const std::string line = Format("ProArrayObjectAdd %d %d", index, count);
  auto elem = arrays_elem().find(*array);
  if (elem == arrays_elem().end()) return Log(app, PRO_TK_BAD_INPUTS, line);
  // A configured failure returns before the block or the maps are touched.
  if (host().addStatus != 0) return Log(app, host().addStatus, line);
  const int32_t size = elem->second;
  const int32_t had = arrays_count()[*array];
  void* grown = realloc(*array, static_cast<size_t>((had + count) * size));
  // With 2 items of 4 bytes and 1 to add, the block grows to 12 bytes and the new item is copied
  // to offset 8.
  memcpy(static_cast<char*>(grown) + had * size, item, static_cast<size_t>(count * size));
  // The block may have moved, so its entries are filed under the new address. Erasing comes first;
  // otherwise a block that stayed in place would lose its new entries.
  arrays_elem().erase(*array);
  arrays_count().erase(*array);
  arrays_elem()[grown] = size;
  arrays_count()[grown] = had + count;
  *array = grown;
  return Log(app, 0, line);
}
int32_t ArraySizeGet(int32_t app, const void* array, const void* out) {
  // Takes the array itself, whereas ArrayObjectAdd and ArrayFree take the address of the variable
  // that holds it.
  auto count = arrays_count().find(const_cast<void*>(array));
  if (count == arrays_count().end()) return Log(app, PRO_TK_BAD_INPUTS, "ProArraySizeGet");
  *static_cast<int32_t*>(const_cast<void*>(out)) = count->second;
  return Log(app, 0, "ProArraySizeGet");
}
int32_t ArrayFree(int32_t app, const void* address) {
  void** array = static_cast<void**>(const_cast<void*>(address));
  // Only blocks found in the map are freed. The caller's variable is nulled afterwards, so a
  // second free through it ends here with bad inputs.
  if (array == nullptr || arrays_elem().count(*array) == 0) return Log(app, PRO_TK_BAD_INPUTS, "ProArrayFree");
  free(*array);
  arrays_elem().erase(*array);
  arrays_count().erase(*array);
  *array = nullptr;
  return Log(app, 0, "ProArrayFree");
}

// ---- assembly
bool IsIdentity(const ProMatrix& m) {
  // The comparison is exact, so the smallest rounding difference is journaled as "moved".
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m[r][c] != (r == c ? 1.0 : 0.0)) return false;
  return true;
}
int32_t AsmcompAssemble(int32_t app, const void* assembly, const void* model, const void* matrix, const void* out) {
  const std::string line = "ProAsmcompAssemble " + NameOf(assembly) + " " + NameOf(model) +
                           (IsIdentity(*static_cast<const ProMatrix*>(matrix)) ? " identity" : " moved");
  Model* a = Known(assembly);
  if (a == nullptr || Known(model) == nullptr) return Log(app, PRO_TK_BAD_INPUTS, line);
  // A configured failure uses up no feature id and adds no component.
  if (host().assembleStatus != 0) return Log(app, host().assembleStatus, line);
  const int32_t id = host().nextFeatureId++;
  a->components.push_back(id);
  *static_cast<ProAsmcomp*>(const_cast<void*>(out)) = ProAsmcomp{1, id, a};
  return Log(app, 0, line);
}
int32_t CompId(const void* component) { return static_cast<const ProAsmcomp*>(component)->id; }
int32_t AsmcompIsUnderconstrained(int32_t app, const void* component, const void* out) {
  *static_cast<int32_t*>(const_cast<void*>(out)) = host().underconstrained;
  return Log(app, 0, Format("ProAsmcompIsUnderconstrained %d", CompId(component)));
}
int32_t AsmcompConstrRemove(int32_t app, const void* component, int32_t which) {
  // Constraints are not modelled; the call leaves nothing but its journal line.
  return Log(app, 0, Format("ProAsmcompConstrRemove %d %d", CompId(component), which));
}
int32_t AsmcompConstrRedefUI(int32_t app, const void* component) {
  // The result is whatever redefStatus holds, so both outcomes of the redefinition can be played
  // through.
  return Log(app, host().redefStatus, Format("ProAsmcompConstrRedefUI %d", CompId(component)));
}
int32_t FeatureDelete(int32_t app, const void* model, const void* ids, int32_t count, const void* options,
                      int32_t flags) {
  std::string line = "ProFeatureDelete " + NameOf(model);
  Model* a = Known(model);
  // Every id is journaled, even for an unknown assembly. An id that is not among the components
  // removes nothing and does not change the status.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = static_cast<const int32_t*>(ids)[i];
    line += " " + std::to_string(id);
    if (a != nullptr)
      a->components.erase(std::remove(a->components.begin(), a->components.end(), id), a->components.end());
  }
  line += Format(" count=%d%s %d", count, options != nullptr ? " options" : "", flags);
  return Log(app, a != nullptr ? 0 : PRO_TK_BAD_INPUTS, line);
}

// ---- parameters
int32_t MdlToModelitem(int32_t app, const void* model, const void* out) {
  if (Known(model) == nullptr) return Log(app, PRO_TK_BAD_INPUTS, "ProMdlToModelitem " + NameOf(model));
  *static_cast<ProModelitem*>(const_cast<void*>(out)) = ProModelitem{1, 0, const_cast<void*>(model)};
  return Log(app, 0, "ProMdlToModelitem " + NameOf(model));
}
int32_t ParameterInit(int32_t app, const void* item, const void* name, const void* out) {
  const ProModelitem* owner = static_cast<const ProModelitem*>(item);
  const std::u16string wide = static_cast<const char16_t*>(name);
  const std::string line = "ProParameterInit " + NameOf(owner->owner) + " " + Utf8(wide.c_str());
  Model* m = Known(owner->owner);
  // The one parameter that exists is LENGTH, spelled exactly so, and only on models whose file has
  // the length flag.
  if (m == nullptr || !m->file.length || wide != u"LENGTH") return Log(app, PRO_TK_E_NOT_FOUND, line);
  ProParameter* p = static_cast<ProParameter*>(const_cast<void*>(out));
  p->type = 1;
  // One more than the size, to copy the terminating zero too.
  std::copy_n(wide.c_str(), wide.size() + 1, p->id);
  p->owner = *owner;
  return Log(app, 0, line);
}
int32_t ParameterValueSet(int32_t app, const void* parameter, const void* value) {
  const ProParameter* p = static_cast<const ProParameter*>(parameter);
  const ProParamvalue* v = static_cast<const ProParamvalue*>(value);
  // The model is found through the owner that ParameterInit stored in the parameter.
  Model* m = Known(p->owner.owner);
  const std::string line =
      "ProParameterValueSet " + NameOf(p->owner.owner) + Format(" %d %.17g", v->type, v->value.d_val);
  if (m == nullptr) return Log(app, PRO_TK_BAD_INPUTS, line);
  m->length = v->value.d_val;
  return Log(app, 0, line);
}
int32_t SolidRegenerate(int32_t app, const void* model, int32_t flags) {
  // Only a known model's counter goes up, but the status is 0 in either case.
  if (Model* m = Known(model)) ++m->regenerations;
  return Log(app, 0, "ProSolidRegenerate " + NameOf(model) + Format(" %d", flags));
}

const tk_host_func_entry* Table(int32_t* count) {
  // Built once and kept for the life of the process, so the pointer handed out stays valid.
  static std::vector<tk_host_func_entry> rows = [] {
    std::vector<tk_host_func_entry> r = {
        {reinterpret_cast<void*>(&MenuFileRegister), "ProMenuFileRegister_v"},
        {reinterpret_cast<void*>(&MenuAuxfileRegister), "ProMenuAuxfileRegister_v"},
        {reinterpret_cast<void*>(&MenubuttonActionSet), "ProMenubuttonActionSet_v"},
        {reinterpret_cast<void*>(&MenuCreate), "ProMenuCreate_v"},
        {reinterpret_cast<void*>(&MenuProcess), "ProMenuProcess_v"},
        {reinterpret_cast<void*>(&MenuDelete), "ProMenuDelete_v"},
        {reinterpret_cast<void*>(&WindowCurrentGet), "ProWindowCurrentGet_v"},
        {reinterpret_cast<void*>(&WindowActivate), "ProWindowActivate_v"},
        {reinterpret_cast<void*>(&WindowRefresh), "ProWindowRefresh_v"},
        {reinterpret_cast<void*>(&MdlLoad), "ProMdlLoad_v"},
        {reinterpret_cast<void*>(&MdlInit), "ProMdlInit_v"},
        {reinterpret_cast<void*>(&MdlEraseAll), "ProMdlEraseAll_v"},
        {reinterpret_cast<void*>(&MdlDelete), "ProMdlDelete_v"},
        {reinterpret_cast<void*>(&MdlCurrentGet), "ProMdlCurrentGet_v"},
        {reinterpret_cast<void*>(&MdlTypeGet), "ProMdlTypeGet_v"},
        {reinterpret_cast<void*>(&MdlNameGet), "ProMdlNameGet_v"},
        {reinterpret_cast<void*>(&MdlCopy), "ProMdlCopy_v"},
        {reinterpret_cast<void*>(&MdlDisplay), "ProMdlDisplay_v"},
        {reinterpret_cast<void*>(&FamtableInit), "ProFamtableInit_v"},
        {reinterpret_cast<void*>(&FamtableInstanceVisit), "ProFamtableInstanceVisit_v"},
        {reinterpret_cast<void*>(&FamtableItemVisit), "ProFamtableItemVisit_v"},
        {reinterpret_cast<void*>(&FaminstanceCreate), "ProFaminstanceCreate_v"},
        {reinterpret_cast<void*>(&ArrayAlloc), "ProArrayAlloc_v"},
        {reinterpret_cast<void*>(&ArrayObjectAdd), "ProArrayObjectAdd_v"},
        {reinterpret_cast<void*>(&ArraySizeGet), "ProArraySizeGet_v"},
        {reinterpret_cast<void*>(&ArrayFree), "ProArrayFree_v"},
        {reinterpret_cast<void*>(&AsmcompAssemble), "ProAsmcompAssemble_v"},
        {reinterpret_cast<void*>(&AsmcompIsUnderconstrained), "ProAsmcompIsUnderconstrained_v"},
        {reinterpret_cast<void*>(&AsmcompConstrRemove), "ProAsmcompConstrRemove_v"},
        {reinterpret_cast<void*>(&AsmcompConstrRedefUI), "ProAsmcompConstrRedefUI_v"},
        {reinterpret_cast<void*>(&FeatureDelete), "ProFeatureDelete_v"},
        {reinterpret_cast<void*>(&MdlToModelitem), "ProMdlToModelitem_v"},
        {reinterpret_cast<void*>(&ParameterInit), "ProParameterInit_v"},
        {reinterpret_cast<void*>(&ParameterValueSet), "ProParameterValueSet_v"},
        {reinterpret_cast<void*>(&SolidRegenerate), "ProSolidRegenerate_v"},
    };
    // The rows above are grouped by subject; sorting here puts them in byte order of their names,
    // so a new row can be added anywhere.
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return strcmp(a.name, b.name) < 0; });
    return r;
  }();
  *count = static_cast<int32_t>(rows.size());
  return rows.data();
}

}  // namespace

Host& host() {
  // Never deleted, so the state can still be used while other static objects are being destroyed
  // at exit.
  static Host* h = new Host;
  return *h;
}

// Call this before the code under test makes host calls. The id set here is the one Log expects
// with each call.
void Install() {
  int32_t count = 0;
  tk_host_func_table = Table(&count);
  tk_host_func_count = count;
  tk_app_id = kAppId;
}

void Reset() {
  // The map keys are the only record of these blocks, so they are freed before the maps are
  // cleared.
  for (auto& [block, size] : arrays_elem()) free(block);
  arrays_elem().clear();
  arrays_count().clear();
  // Ends all model handles and also drops the journal, the hook and the configured statuses. What
  // Install set stays in place.
  host() = Host();
}

// Counts the blocks allocated and not yet freed; anything above 0 after a finished run is an array
// the caller still holds.
size_t LiveArrays() { return arrays_elem().size(); }

Model* Find(const std::u16string& name) {
  // The first exact match wins, whether or not the model is in session, so erased models are found
  // too.
  for (Model& m : host().models)
    if (m.name == name) return &m;
  return nullptr;
}

// Adds a new entry on each call, even for a name already present, and makes it the current model.
Model* AddCurrentAssembly(const std::u16string& name) {
  ModelFile file;
  file.type = PRO_MDL_ASSEMBLY;
  host().models.push_back(NewModel(name, file));
  host().current = &host().models.back();
  return host().current;
}

std::vector<std::string> Calls(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : host().calls)
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

std::string Utf8(const char16_t* text) {
  if (text == nullptr) return "(null)";
  char out[1024];
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  // The -1 means the text ends at its zero. Unpaired surrogates become U+FFFD instead of failing,
  // while a result over 1024 bytes gives "<error>".
  u_strToUTF8WithSub(out, sizeof out, &length, text, -1, 0xFFFD, nullptr, &status);
  // Built from the length, because a result that exactly fills the buffer succeeds without a
  // terminating zero.
  return U_SUCCESS(status) ? std::string(out, static_cast<size_t>(length)) : std::string("<error>");
}

std::u16string Utf16(const std::string& utf8) {
  char16_t out[1024];
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  // Unlike Utf8, nothing is substituted: malformed input gives "<error>", as does a result of more
  // than 1024 units.
  u_strFromUTF8(out, 1024, &length, utf8.c_str(), static_cast<int32_t>(utf8.size()), &status);
  return U_SUCCESS(status) ? std::u16string(out, static_cast<size_t>(length)) : std::u16string(u"<error>");
}

}  // namespace fakehost
