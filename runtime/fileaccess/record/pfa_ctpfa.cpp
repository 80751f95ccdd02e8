// The "ctpfa" application of the notification registry: the file access
// layer's events, registered under that name at first use.
#include "runtime/fileaccess/record/pfa_attach.h"

extern "C" int32_t pfa_ctpfa_app(void) {
  static int32_t key = -1;
  if (key < 0) key = pro_notification_add_application("ctpfa");
  return key;
}

extern "C" int32_t pfa_ctpfa_add(int32_t event, Pro_notify_func function, void* data, Pro_notify_cleanup cleanup) {
  return pro_notification_add(pfa_ctpfa_app(), event, function, data, cleanup);
}

extern "C" void pfa_ctpfa_remove(int32_t event, Pro_notify_func function) {
  pro_notification_remove(pfa_ctpfa_app(), event, function);
}

extern "C" void pfa_ctpfa_remove_id(int32_t event, int32_t id) {
  pro_notification_remove_id(pfa_ctpfa_app(), event, id);
}
