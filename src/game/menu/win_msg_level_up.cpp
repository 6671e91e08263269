// The level-up message windows: the stat panel of menu 81 in battle (kind 5) and of menu
// 263 in the field (kind 9), its parameter the stats record. Apart from the other message
// windows so that the battle tests can fake these alone.
#include <string.h>

#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/win_msg.h"

namespace {

// The gains flag, a spare byte and six s16 stats.
constexpr size_t kStatsRecordBytes = 14;

// Callers build the record on their stack, which the window's 32-bit parameter cannot
// name; the window shows a copy that stays until the next level-up window replaces it.
u32 shown_copy(const void* record) {
  alignas(4) static u8 copy[kStatsRecordBytes];
  if (record == nullptr) return 0;
  memcpy(copy, record, sizeof copy);
  return kx_addr32(copy, __FILE__, __LINE__);
}

}  // namespace

extern "C" {

// Both panels open in mode 1 (the pause flag's mode).
void winMsgOpenLevelUpStatus(void* record, u32 wait) { winMsgOpen(5, shown_copy(record), u8(wait), 1); }

void winMsgOpenLevelUpFiledStatus(void* record, u32 wait) { winMsgOpen(9, shown_copy(record), u8(wait), 1); }

void winMsgCloseLevelUpStatus(u32 wait) { winMsgClose(u8(wait)); }

}  // extern "C"
