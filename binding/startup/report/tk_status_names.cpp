// The names of the toolkit's status codes, searched in order.
#include "binding/startup/report/tk_msg.h"

namespace {

// Pairs a code with a string literal, so the name has static storage and outlives every caller.
struct StatusName {
  int32_t code;
  const char* name;
};

// The codes can't serve as indexes, because -40 is absent and the list jumps from -63 to -93:
// index 39 holds -39, but index 40 holds -41 and index 63 holds -93. Hence each row carries its
// own code.
const StatusName kNames[] = {
    {0, "PRO_TK_NO_ERROR"},
    {-1, "PRO_TK_GENERAL_ERROR"},
    {-2, "PRO_TK_BAD_INPUTS"},
    {-3, "PRO_TK_USER_ABORT"},
    {-4, "PRO_TK_E_NOT_FOUND"},
    {-5, "PRO_TK_E_FOUND"},
    {-6, "PRO_TK_LINE_TOO_LONG"},
    {-7, "PRO_TK_CONTINUE"},
    {-8, "PRO_TK_BAD_CONTEXT"},
    {-9, "PRO_TK_NOT_IMPLEMENTED"},
    {-10, "PRO_TK_OUT_OF_MEMORY"},
    {-11, "PRO_TK_COMM_ERROR"},
    {-12, "PRO_TK_NO_CHANGE"},
    {-13, "PRO_TK_SUPP_PARENTS"},
    {-14, "PRO_TK_PICK_ABOVE"},
    {-15, "PRO_TK_INVALID_DIR"},
    {-16, "PRO_TK_INVALID_FILE"},
    {-17, "PRO_TK_CANT_WRITE"},
    {-18, "PRO_TK_INVALID_TYPE"},
    {-19, "PRO_TK_INVALID_PTR"},
    {-20, "PRO_TK_UNAV_SEC"},
    {-21, "PRO_TK_INVALID_MATRIX"},
    {-22, "PRO_TK_INVALID_NAME"},
    {-23, "PRO_TK_NOT_EXIST"},
    {-24, "PRO_TK_CANT_OPEN"},
    {-25, "PRO_TK_ABORT"},
    {-26, "PRO_TK_NOT_VALID"},
    {-27, "PRO_TK_INVALID_ITEM"},
    {-28, "PRO_TK_MSG_NOT_FOUND"},
    {-29, "PRO_TK_MSG_NO_TRANS"},
    {-30, "PRO_TK_MSG_FMT_ERROR"},
    {-31, "PRO_TK_MSG_USER_QUIT"},
    {-32, "PRO_TK_MSG_TOO_LONG"},
    {-33, "PRO_TK_CANT_ACCESS"},
    {-34, "PRO_TK_OBSOLETE_FUNC"},
    {-35, "PRO_TK_NO_COORD_SYSTEM"},
    {-36, "PRO_TK_E_AMBIGUOUS"},
    {-37, "PRO_TK_E_DEADLOCK"},
    {-38, "PRO_TK_E_BUSY"},
    {-39, "PRO_TK_E_IN_USE"},
    {-41, "PRO_TK_BSPL_UNSUITABLE_DEGREE"},
    {-42, "PRO_TK_BSPL_NON_STD_END_KNOTS"},
    {-43, "PRO_TK_BSPL_MULTI_INNER_KNOTS"},
    {-44, "PRO_TK_BAD_SRF_CRV"},
    {-45, "PRO_TK_EMPTY"},
    {-46, "PRO_TK_BAD_DIM_ATTACH"},
    {-47, "PRO_TK_NOT_DISPLAYED"},
    {-48, "PRO_TK_CANT_MODIFY"},
    {-49, "PRO_TK_CHECKOUT_CONFLICT"},
    {-50, "PRO_TK_CRE_VIEW_BAD_SHEET"},
    {-51, "PRO_TK_CRE_VIEW_BAD_MODEL"},
    {-52, "PRO_TK_CRE_VIEW_BAD_PARENT"},
    {-53, "PRO_TK_CRE_VIEW_BAD_TYPE"},
    {-54, "PRO_TK_CRE_VIEW_BAD_EXPLODE"},
    {-55, "PRO_TK_UNATTACHED_FEATS"},
    {-56, "PRO_TK_REGEN_AGAIN"},
    {-57, "PRO_TK_DWGCREATE_ERRORS"},
    {-58, "PRO_TK_UNSUPPORTED"},
    {-59, "PRO_TK_NO_PERMISSION"},
    {-60, "PRO_TK_AUTHENTICATION_FAILURE"},
    {-61, "PRO_TK_OUTDATED"},
    {-62, "PRO_TK_INCOMPLETE"},
    {-63, "PRO_TK_CHECK_OMITTED"},
    {-93, "PRO_TK_APP_XS_CALLBACKS"},
    {-94, "PRO_TK_APP_STARTUP_FAIL"},
    {-95, "PRO_TK_APP_INIT_FAIL"},
    {-96, "PRO_TK_APP_VERSION_MISMATCH"},
    {-97, "PRO_TK_APP_COMM_FAILURE"},
    {-98, "PRO_TK_APP_NEW_VERSION"},
};
// Forty rows run from 0 to -39, 23 from -41 to -63 and six from -93 to -98. The check catches a
// lost or extra row, not a wrong or repeated code.
static_assert(sizeof kNames / sizeof kNames[0] == 69, "69 status names");

}  // namespace

// Returns the table's own literal, which the caller must not free or change.
extern "C" const char* pro_tk_error_name(int32_t code) {
  // The first match wins, so a second row with the same code would never be reached.
  for (const StatusName& row : kNames)
    if (row.code == code) return row.name;
  // A code without a row, such as -40 or 5, gives an empty text rather than null, so the result
  // can go straight to a "%s".
  return "";
}
