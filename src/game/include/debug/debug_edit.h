// What the debug editors share: the keep-or-revert loop over an editor window (B puts back
// the bytes copied on entry, Start and a yes keep the changes), the yes/no and number
// inputs of their fields, and the clamps of chosen numbers.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
#include <algorithm>
#include <vector>

extern "C" {
#endif

// The editor window with its cursor loop: an item id, -1 for B, -2 for Start.
s32 dbgEditWindow(u32 menuId, u32 param);
void dbgEditClose(u32 menuId);
// The yes/no box (menu 68) asking whether to keep the changes: 1 for yes.
s32 dbgEditAskKeep(void);
// A yes/no field: the box with its cursor on yes when the field is set; yes writes 1, no 0,
// cancel leaves it (0 then, else 1).
s32 dbgEditYesNoField(s32* value);
// The number panel (menu 2) started at `initial` (mode 0 signed, 1 unsigned): 1 with the
// typed number, 0 when cancelled.
s32 dbgEditNumber(u32 initial, u32* value, u8 mode, s16 x, s16 y);
// A chooser's number panel (menu 2, unsigned, at (50, 60)) started at `initial`, carrying the
// routine that names the number under edit: 1 with the typed number, 0 when cancelled.
typedef u32 (*DbgEditNameRoutine)(s32 number);
s32 dbgEditChoose(u32 initial, u32* value, DbgEditNameRoutine name);
// A table index kept below a count (the last record), 0 for an empty table.
u32 dbgEditClampBelow(u32 value, u32 count);
// The number of elements of the type chart (0 without one).
u32 dbgEditElementCount(void);

// A battle editor window's button routine: a newly pressed A on controller 1 gives the item
// id under the cursor, Start -2, B -1 (and cancels the window).
typedef struct WindowWork WindowWork;
void menuFightButtonNormal(WindowWork* window);

#ifdef __cplusplus
}  // extern "C"

// The bytes an editor may change, copied on entry.
class DbgEditCopy {
 public:
  DbgEditCopy(u8* data, u32 size) : data_(data), saved_(data, data != nullptr ? data + size : data) {}
  void restore() const {
    if (data_ != nullptr && !saved_.empty()) std::copy(saved_.begin(), saved_.end(), data_);
  }

 private:
  u8* data_;
  std::vector<u8> saved_;
};

// The editors' loop: each window answer acts on its item until B (everything copied back,
// -1) or Start and yes (1); Start and no goes on with the changes in place.
template <typename Act>
s32 dbgEditLoop(u32 menuId, u32 param, const DbgEditCopy& copy, Act act) {
  for (;;) {
    const s32 r = dbgEditWindow(menuId, param);
    if (r == -1) {
      dbgEditClose(menuId);
      copy.restore();
      return -1;
    }
    if (r == -2) {
      if (dbgEditAskKeep()) {
        dbgEditClose(menuId);
        return 1;
      }
      continue;
    }
    act(r);
  }
}
#endif
