// Shared within the file access layer: the announcers' walk over the entries of
// a "ctpfa" event. Each entry's function is called in the event's shape
// (entry id and data first); entries may add or remove entries, their own
// included, while the walk runs.
#pragma once
#include "runtime/fileaccess/record/pfa_attach.h"

// Visits the entries of the event in order until a visit answers non-zero;
// that answer, or 0.
template <class Fn, class Visit>
int32_t pfa_ctpfa_walk(int32_t event, Visit visit) {
  Pro_notify_pos pos;
  int32_t app = pfa_ctpfa_app();
  pro_notifications_init_loop(app, event, &pos);
  Pro_notify_func function = nullptr;
  int32_t id = -1;
  void* data = nullptr;
  while (pro_notifications_get_next(app, event, &pos, &function, &id, &data) == 1) {
    int32_t answer = visit(pfa_ctpfa_restore<Fn>(function), id, data);
    if (answer != 0) return answer;
  }
  return 0;
}

// Calls every entry of the event with the arguments; answers are not read.
template <class Fn, class... Args>
void pfa_ctpfa_announce(int32_t event, Args... args) {
  pfa_ctpfa_walk<Fn>(event, [&](Fn fn, int32_t id, void* data) {
    fn(id, data, args...);
    return 0;
  });
}

// Calls the entries in order until one answers non-zero; that answer, or 0.
template <class Fn, class... Args>
int32_t pfa_ctpfa_ask(int32_t event, Args... args) {
  return pfa_ctpfa_walk<Fn>(event,
                            [&](Fn fn, int32_t id, void* data) { return static_cast<int32_t>(fn(id, data, args...)); });
}
