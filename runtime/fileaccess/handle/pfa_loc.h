// Location types and their methods: the process-wide registry of the 15
// location types, the fixed table of the 95 location methods with the
// calling sequence of each, the registration protocol the locations use at
// start-up, the lookup, and one call function per calling sequence through
// which the layer runs a handle's store-dependent operations.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

// Location types (0 to 14). Type 14 has no name.
#define NoLocation 0
#define PfaStdFilesystem 1
#define UniFilesystem 2
#define PfaWorkspace 3
#define PfaUNC 4
#define PfaInSession 5
#define PfaPdmStore 6
#define PfaList 7
#define PfaStdio 8
#define PfaCommonspace 9
#define PfaFavorites 10
#define PfaZip 11
#define PfaIdeas 12
#define PfaSandbox 13
#define PFA_LOC_TYPE_COUNT 15
#define PFA_LOC_METHOD_COUNT 95
#define PFA_LOC_SEQUENCE_COUNT 36

// Calling sequences. The word after PLM_CALL_ lists a method's arguments:
// F a handle, L the stream of the handle before it, I a 32-bit int, P a
// pointer, S a 16-bit signed int. Every method returns an int.
#define PLM_CALL_F 0
#define PLM_CALL_FF 1
#define PLM_CALL_FFP 2
#define PLM_CALL_FI 3
#define PLM_CALL_FII 4
#define PLM_CALL_FIP 5
#define PLM_CALL_FL 6
#define PLM_CALL_FLFL 7
#define PLM_CALL_FLFLPP 8
#define PLM_CALL_FLI 9
#define PLM_CALL_FLP 10
#define PLM_CALL_FLPI 11
#define PLM_CALL_FLPII 12
#define PLM_CALL_FLPIII 13
#define PLM_CALL_FLPPI 14
#define PLM_CALL_FLPPPI 15
#define PLM_CALL_FLPPIPII 16
#define PLM_CALL_FP 17
#define PLM_CALL_FPP 18
#define PLM_CALL_FPPP 19
#define PLM_CALL_FPPS 20
#define PLM_CALL_PP 21
#define PLM_CALL_PPP 22
#define PLM_CALL_PPPP 23
#define PLM_CALL_PPPPP 24
#define PLM_CALL_FPIPPPP 25
#define PLM_CALL_FFIIIPP 26
#define PLM_CALL_FPPPP 27
#define PLM_CALL_P 28
#define PLM_CALL_FLPP 29
#define PLM_CALL_FIPP 30
#define PLM_CALL_FIPPP 31
#define PLM_CALL_FLFIIIPPP 32
#define PLM_CALL_FFPPPP 33
#define PLM_CALL_FPPPPP 34
#define PLM_CALL_FIIIPP 35

// Method numbers.
#define PfaDeviceIdx 0
#define PfaHostIdx 1
#define PfaPathIdx 2
#define PfaClaimLocation 3
#define PfaGetLocationString 4
#define PfaGetNeutralLocation 5
#define PfaFgetc 6
#define PfaUngetc 7
#define PfaDbgShowStream 8
#define PfaOpen 9
#define PfaFopen 10
#define PfaCloseFile 11
#define PfaSetbuf 12
#define PfaSetvbuf 13
#define PfaGetFilePosition 14
#define PfaSetFilePosition 15
#define PfaRewindFile 16
#define PfaUnwindFile 17
#define PfaReadFile 18
#define PfaFseek 19
#define PfaFgets 20
#define PfaWriteFile 21
#define PfaFputs 22
#define PfaCopyThruCookie 23
#define PfaFlushFile 24
#define PfaDeleteFile 25
#define PfaTruncateFile 26
#define PfaMakeDir 27
#define PfaRemoveDir 28
#define PfaMoveDir 29
#define PfaDirOpen 30
#define PfaDirClose 31
#define PfaDirReadNext 32
#define PfaDirCacheEligible 33
#define PfaDirCacheInvalid 34
#define PfaAccess 35
#define PfaGetFileTime 36
#define PfaGetMode 37
#define PfaGetFileSize 38
#define PfaGetOwners 39
#define PfaChmod 40
#define PfaChown 41
#define PfaGetAvailBlocks 42
#define PfaMakeHidden 43
#define PfaRenameFile 44
#define PfaTopLevelFolders 45
#define PfaGetUIInfo 46
#define PfaTopParentName 47
#define PfaMakeParent 48
#define PfaIsFolder 49
#define PfaGetBrowserConfigVals 50
#define PfaGetBrowserShortcuts 51
#define PfaDirHasDetailConfigs 52
#define PfaDirGetDetailConfigs 53
#define PfaDirSetDetailConfig 54
#define PfaDirFreeDetailConfigData 55
#define PfaDirAllowedDispModes 56
#define PfaDirNumDetailColumns 57
#define PfaDirGetColumnInfo 58
#define PfaDirGetEntryInfo 59
#define PfaDirRlsEntryInfo 60
#define PfaAltNameInDir 61
#define PfaDirCanOpenSubset 62
#define PfaQuickSubclassCheck 63
#define PfaCaseSensitiveLoc 64
#define PfaIsVirtualFolder 65
#define PfaLibrarySearch 66
#define PfaLocUGCTagControl 67
#define PfaLocUgcTagHint 68
#define PfaGetFileVersion 69
#define PfaOpenTransaction 70
#define PfaAddTransactionHints 71
#define PfaTestTransaction 72
#define PfaCloseTransaction 73
#define PfaTxnMsgGetInfo 74
#define PfaTxnMsgFree 75
#define PfaGetNeutralData 76
#define PfaPutNeutralData 77
#define PfaLocDisallowsCDX 78
#define PfaGetPropertiesURL 79
#define PfaLocUsesInstIndex 80
#define PfaLocSupportsMethod 81
#define PfaGetTransactionOwner 82
#define PfaSetContentHints 83
#define PfaFree 84
#define PfaLocIsTransient 85
#define PfaIsRemoteMounted 86
#define PfaGet2ndContentMsg 87
#define PfaLocGetVersioning 88
#define PfaLocQuickUGPartCheck 89
#define PfaLocQuickMarkupModel 90
#define PfaGetContentNames 91
#define PfaDirGetCategoriesForType 92
#define PfaGetProperty 93
#define PfaWildcardSearch 94

// A method as stored in the registry; it is called through the prototype
// of its calling sequence below, never through this type (the compilers
// take a void function without arguments for the generic function pointer).
typedef void (*pfa_loc_func)(void);

// The exact prototype of each calling sequence.
typedef int32_t (*pfa_loc_fn_F)(pfa*);
typedef int32_t (*pfa_loc_fn_FF)(pfa*, pfa*);
typedef int32_t (*pfa_loc_fn_FFP)(pfa*, pfa*, void*);
typedef int32_t (*pfa_loc_fn_FI)(pfa*, int32_t);
typedef int32_t (*pfa_loc_fn_FII)(pfa*, int32_t, int32_t);
typedef int32_t (*pfa_loc_fn_FIP)(pfa*, int32_t, void*);
typedef int32_t (*pfa_loc_fn_FL)(pfa*, pfa_stream*);
typedef int32_t (*pfa_loc_fn_FLFL)(pfa*, pfa_stream*, pfa*, pfa_stream*);
typedef int32_t (*pfa_loc_fn_FLFLPP)(pfa*, pfa_stream*, pfa*, pfa_stream*, void*, void*);
typedef int32_t (*pfa_loc_fn_FLI)(pfa*, pfa_stream*, int32_t);
typedef int32_t (*pfa_loc_fn_FLP)(pfa*, pfa_stream*, void*);
typedef int32_t (*pfa_loc_fn_FLPI)(pfa*, pfa_stream*, void*, int32_t);
typedef int32_t (*pfa_loc_fn_FLPII)(pfa*, pfa_stream*, void*, int32_t, int32_t);
typedef int32_t (*pfa_loc_fn_FLPIII)(pfa*, pfa_stream*, void*, int32_t, int32_t, int32_t);
typedef int32_t (*pfa_loc_fn_FLPPI)(pfa*, pfa_stream*, void*, void*, int32_t);
typedef int32_t (*pfa_loc_fn_FLPPPI)(pfa*, pfa_stream*, void*, void*, void*, int32_t);
typedef int32_t (*pfa_loc_fn_FLPPIPII)(pfa*, pfa_stream*, void*, void*, int32_t, void*, int32_t, int32_t);
typedef int32_t (*pfa_loc_fn_FP)(pfa*, void*);
typedef int32_t (*pfa_loc_fn_FPP)(pfa*, void*, void*);
typedef int32_t (*pfa_loc_fn_FPPP)(pfa*, void*, void*, void*);
typedef int32_t (*pfa_loc_fn_FPPS)(pfa*, void*, void*, int16_t);
typedef int32_t (*pfa_loc_fn_PP)(void*, void*);
typedef int32_t (*pfa_loc_fn_PPP)(void*, void*, void*);
typedef int32_t (*pfa_loc_fn_PPPP)(void*, void*, void*, void*);
typedef int32_t (*pfa_loc_fn_PPPPP)(void*, void*, void*, void*, void*);
typedef int32_t (*pfa_loc_fn_FPIPPPP)(pfa*, void*, int32_t, void*, void*, void*, void*);
typedef int32_t (*pfa_loc_fn_FFIIIPP)(pfa*, pfa*, int32_t, int32_t, int32_t, void*, void*);
typedef int32_t (*pfa_loc_fn_FPPPP)(pfa*, void*, void*, void*, void*);
typedef int32_t (*pfa_loc_fn_P)(void*);
typedef int32_t (*pfa_loc_fn_FLPP)(pfa*, pfa_stream*, void*, void*);
typedef int32_t (*pfa_loc_fn_FIPP)(pfa*, int32_t, void*, void*);
typedef int32_t (*pfa_loc_fn_FIPPP)(pfa*, int32_t, void*, void*, void*);
typedef int32_t (*pfa_loc_fn_FLFIIIPPP)(pfa*, pfa_stream*, pfa*, int32_t, int32_t, int32_t, void*, void*, void*);
typedef int32_t (*pfa_loc_fn_FFPPPP)(pfa*, pfa*, void*, void*, void*, void*);
typedef int32_t (*pfa_loc_fn_FPPPPP)(pfa*, void*, void*, void*, void*, void*);
typedef int32_t (*pfa_loc_fn_FIIIPP)(pfa*, int32_t, int32_t, int32_t, void*, void*);

// One row of the method table: the method's name, its calling sequence and
// whether it works on the handle's stream and so goes to a substitute stream.
// Names are held in the rows, so the tables need no relocation at load.
typedef struct pfa_loc_method_info {
  char name[28];
  int32_t code;
  int32_t forward;
} pfa_loc_method_info;

#ifdef __cplusplus
extern "C" {
#endif

// The method table, indexed by method number; the sequence names
// ("PLM_CALL_F" ...), indexed by code; the type names, indexed by type
// (null for type 14).
extern const pfa_loc_method_info pfa_loc_method_table[PFA_LOC_METHOD_COUNT];
extern const char pfa_loc_sequence_names[PFA_LOC_SEQUENCE_COUNT][20];
extern const char* const pfa_loc_type_names[PFA_LOC_TYPE_COUNT];

// Registration. Setup of a type 1 to 14 marks it registered and opens it
// for methods (1, or 0 when already registered); setup of 0 closes the open
// type. Append reopens a registered type. Methods are stored only into the
// open type and only under their table sequence.
int32_t pfa_loc_register_setup(int32_t type);
int32_t pfa_loc_register_append(int32_t type);
void pfa_loc_method_register(int32_t type, int32_t method, int32_t code, pfa_loc_func fn);
void pfa_loc_method_unregister(int32_t type, int32_t method);
// Copy all method slots, or one, of the registered type `from` into the
// open type. The single copy answers 1 when the open type now has it.
int32_t pfa_loc_type_inherit_methods(int32_t type, int32_t from);
int32_t pfa_loc_type_inherit_method(int32_t type, int32_t from, int32_t method);
// Strips a registered type down to its name claims and an access test that
// refuses everything; 1, or 0 when it is not registered.
int32_t pfa_location_unregister(int32_t type);
int32_t pfa_loc_type_registered(int32_t type);

// Lookup. The low lookup answers 1 and the function when the type provides
// the method, else 0. The handle lookup answers 0 not found, 1 found, 21
// when a forwarded method meets a substituted handle without stream; it
// moves *h to the substitute handle that serves a forwarded method.
int32_t pfaloc_get_func_low(int32_t type, int32_t method, int32_t code, pfa_loc_func* out);
int32_t pfaloc_get_func(pfa** h, int32_t method, int32_t code, pfa_loc_func* out);
// 0 when the handle's location lacks the method; else the location's own
// answer to PfaLocSupportsMethod, -1 when it has none.
int32_t pfaloc_supports_method(pfa* h, int32_t method);

// Call functions, one per calling sequence: the handle (a location type for
// the sequences that begin with P), the method number and the sequence's
// arguments without the streams, which come from the handles. The method's
// result, -1 when the location lacks the method, 21 when a stream the
// method needs is missing. An S argument passes the low 16 bits of the int.
int32_t pfaloc_call_F(pfa* h, int32_t method);
int32_t pfaloc_call_FF(pfa* h, int32_t method, pfa*);
int32_t pfaloc_call_FI(pfa* h, int32_t method, int32_t);
int32_t pfaloc_call_FII(pfa* h, int32_t method, int32_t, int32_t);
int32_t pfaloc_call_FIP(pfa* h, int32_t method, int32_t, void*);
int32_t pfaloc_call_FL(pfa* h, int32_t method);
int32_t pfaloc_call_FLFLPP(pfa* h, int32_t method, pfa*, void*, void*);
int32_t pfaloc_call_FLI(pfa* h, int32_t method, int32_t);
int32_t pfaloc_call_FLP(pfa* h, int32_t method, void*);
int32_t pfaloc_call_FLPII(pfa* h, int32_t method, void*, int32_t, int32_t);
int32_t pfaloc_call_FLPIII(pfa* h, int32_t method, void*, int32_t, int32_t, int32_t);
int32_t pfaloc_call_FLPPI(pfa* h, int32_t method, void*, void*, int32_t);
int32_t pfaloc_call_FLPPPI(pfa* h, int32_t method, void*, void*, void*, int32_t);
int32_t pfaloc_call_FLPPIPII(pfa* h, int32_t method, void*, void*, int32_t, void*, int32_t, int32_t);
int32_t pfaloc_call_FP(pfa* h, int32_t method, void*);
int32_t pfaloc_call_FPP(pfa* h, int32_t method, void*, void*);
int32_t pfaloc_call_FPPP(pfa* h, int32_t method, void*, void*, void*);
int32_t pfaloc_call_FPPS(pfa* h, int32_t method, void*, void*, int32_t);
int32_t pfaloc_call_PP(int32_t type, int32_t method, void*, void*);
int32_t pfaloc_call_PPP(int32_t type, int32_t method, void*, void*, void*);
int32_t pfaloc_call_PPPP(int32_t type, int32_t method, void*, void*, void*, void*);
int32_t pfaloc_call_PPPPP(int32_t type, int32_t method, void*, void*, void*, void*, void*);
int32_t pfaloc_call_FPIPPPP(pfa* h, int32_t method, void*, int32_t, void*, void*, void*, void*);
int32_t pfaloc_call_FPPPP(pfa* h, int32_t method, void*, void*, void*, void*);
int32_t pfaloc_call_P(int32_t type, int32_t method, void*);
int32_t pfaloc_call_FIPP(pfa* h, int32_t method, int32_t, void*, void*);
int32_t pfaloc_call_FIPPP(pfa* h, int32_t method, int32_t, void*, void*, void*);
int32_t pfaloc_call_FLFIIIPPP(pfa* h, int32_t method, pfa*, int32_t, int32_t, int32_t, void*, void*, void*);
int32_t pfaloc_call_FFPPPP(pfa* h, int32_t method, pfa*, void*, void*, void*, void*);
int32_t pfaloc_call_FPPPPP(pfa* h, int32_t method, void*, void*, void*, void*, void*);
int32_t pfaloc_call_FIIIPP(pfa* h, int32_t method, int32_t, int32_t, int32_t, void*, void*);

// Fixed calls of the transaction methods. Without the method: 2 for the
// owner, 0 for the handle calls, -1 for the two by type. The outputs are
// set to 0 before the call.
int32_t pfaloc_get_transaction_owner(pfa* h, pfa* owner);
int32_t pfaloc_open_transaction(pfa* h, int32_t kind, void* data);
int32_t pfaloc_add_transaction_hints(pfa* h, int32_t kind, void* hints);
int32_t pfaloc_test_transaction(pfa* h, int32_t kind, void* data, int32_t* answer, char** text);
int32_t pfaloc_close_transaction(pfa* h, int32_t kind, int32_t* answer, void** data);
int32_t pfaloc_txn_msg_get_info(int32_t type, void* msg, void* first, void* second, void* third);
int32_t pfaloc_txn_msg_free(int32_t type, void* msg);

#ifdef __cplusplus
}
#endif
