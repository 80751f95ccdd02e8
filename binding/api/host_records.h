// The records that cross the host boundary and that both sides read: what
// the host fills and the toolkit's callers only pass on or read a field of.
// Sizes are fixed (static_assert), since the host and the module are built
// apart. Wide text is 16-bit UTF-16.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A model in the host's session; an opaque token of the host.
typedef void* ProMdl;
typedef ProMdl ProSolid;
typedef ProMdl ProAssembly;

// Model types.
#define PRO_MDL_ASSEMBLY 1
#define PRO_MDL_PART 2
// Parameter value types.
#define PRO_PARAM_DOUBLE 50

// A wide name: at most 31 units and the terminator.
typedef char16_t ProName[32];
// A wide path: at most 259 units and the terminator.
typedef char16_t ProPath[260];

// The family table of a model.
typedef struct ProFamtable {
  int32_t type;
  int32_t id;
  ProMdl owner;
} ProFamtable;

// One instance of a family table; the instance's wide name comes first.
typedef struct ProFaminstance {
  ProName name;
  ProMdl owner;
  int32_t table_id;
  int32_t index;
} ProFaminstance;

// One column (item) of a family table.
typedef struct ProFamtableItem {
  int32_t type;
  int32_t id;
  ProName string;
  ProMdl owner;
  char16_t reserved[8];
} ProFamtableItem;

// An item of a model (the model itself for its parameters).
typedef struct ProModelitem {
  int32_t type;
  int32_t id;
  ProMdl owner;
} ProModelitem;

// A parameter of a model item.
typedef struct ProParameter {
  int32_t type;
  ProName id;
  ProModelitem owner;
} ProParameter;

// A parameter's value: the type first, the value 8 bytes from the start.
typedef struct ProParamvalue {
  int32_t type;
  union {
    double d_val;
    int32_t i_val;
    int32_t l_val;
    char16_t s_val[80];
  } value;
} ProParamvalue;

// A component of an assembly: its type, its feature id, its assembly.
typedef struct ProAsmcomp {
  int32_t type;
  int32_t id;
  ProMdl owner;
} ProAsmcomp;

// A placement: rows of a 4 x 4 matrix.
typedef double ProMatrix[4][4];

// The family-table visit's callbacks.
typedef int32_t (*ProFamtableInstanceAction)(ProFaminstance* instance, int32_t status, void* data);
typedef int32_t (*ProFamtableInstanceFilter)(ProFaminstance* instance, void* data);
typedef int32_t (*ProFamtableItemAction)(ProFamtableItem* item, int32_t status, void* data);
typedef int32_t (*ProFamtableItemFilter)(ProFamtableItem* item, void* data);

// A menu button's action: the data and the id given when the button was set.
typedef int32_t (*ProMenubuttonAction)(void* data, int32_t action_id);

#ifdef __cplusplus
}
#endif

static_assert(sizeof(ProFamtable) == 16, "ProFamtable");
static_assert(sizeof(ProFaminstance) == 80, "ProFaminstance");
static_assert(sizeof(ProFamtableItem) == 96, "ProFamtableItem");
static_assert(sizeof(ProModelitem) == 16, "ProModelitem");
static_assert(sizeof(ProParameter) == 88, "ProParameter");
static_assert(sizeof(ProParamvalue) == 168, "ProParamvalue");
static_assert(sizeof(ProAsmcomp) == 16, "ProAsmcomp");
static_assert(sizeof(ProMatrix) == 128, "ProMatrix");
