// The plug-in's operations on host models: the instances of a family table,
// inserting a model or one of its instances into the current assembly (with
// a profile length when asked), and assembling a component with the host's
// interactive constraint definition.
#pragma once
#include <stdint.h>

#include "binding/api/host_records.h"
#include "emu/afx/afx.h"

extern "C" {

// The instance records (80 bytes each) of a family table, in visit order, in
// a new host array that the caller frees with ProArrayFree. -2 for a null
// out-pointer; else the status of ProArrayAlloc or of the visit (after a
// failed visit the array is freed and *instances is null).
int32_t CollectFamilyInstances(ProFamtable* table, ProFaminstance** instances);
// The same for the table's items (96 bytes each). Nothing calls it.
int32_t CollectFamilyItems(ProFamtable* table, ProFamtableItem** items);
// The visit's filter: every item is visited (0).
int32_t FamilyVisitFilter(void* item, void* data);
// The visit's action: appends the item to the array whose address is data.
int32_t FamilyVisitAction(void* item, int32_t status, void* data);
// Appends one element at the end of the host array whose variable's address
// is given; the status of ProArrayObjectAdd.
int32_t AppendToArray(void* item, void* array_address);

// 1 when the model was placed in the assembly as a component and kept; 0
// when the assembly is not an assembly, the placement failed or the user
// abandoned the constraint definition (the new component is then deleted).
int32_t AssembleComponent(ProMdl assembly, ProMdl model);

// The functions below take the framework's string class by value: C
// linkage, but callable from C++ only.

// Loads the model file of the path and assembles it, or its instance of that
// name when the name is not empty, into the current model. Nothing is
// assembled when the path or the name does not fit its host type, the load
// fails, or the instance is not in the model's family table.
void InsertModel(CString path, CString instance);
// As InsertModel, with the parameter "LENGTH" of the model (or instance) set
// to length millimetres and the model regenerated before it is assembled; a
// model without the parameter is assembled as it is.
void InsertModelWithLength(CString path, CString instance, double length);
// Loads the path; with an instance name, copies the instance under the
// current model's name and displays the copy. Nothing calls it.
void CopyAndDisplayModel(CString path, CString instance);
}
