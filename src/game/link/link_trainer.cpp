// The values the battle asks of the link module about a linked or scanned trainer, and its
// debug switch.
#include <stdint.h>

#include "debug/debug_field.h"
#include "link/link.h"
#include "pelorin/os_interrupt.h"

namespace {

// Game globals: the trainer data id, the end text and the name's console address.
u32 s_trainer_data_id = 0xFFFF;
u32 s_end_text = 0;
u32 s_name = 0;

}  // namespace

extern "C" {

// The versus screens read their trainers over the link while the debug menu's link mode is
// 1; nothing but that menu sets it, so a player's game never does.
BOOL fn_80089028(void) { return dbgToolLinkMode == 1 ? TRUE : FALSE; }

u16 fn_800896B8(void) { return u16(s_trainer_data_id); }
u32 fn_800896C0(void) { return s_end_text; }
const u16* fn_800896C8(void) { return reinterpret_cast<const u16*>(uintptr_t(s_name)); }
void fn_800896D0(u16 dataId) { s_trainer_data_id = dataId; }
void fn_800896D8(u32 text) { s_end_text = text; }
void fn_800896E0(const u16* name) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(name);
  if (a > 0xFFFFFFFFu) pc_ptr32_fail(a, __FILE__, __LINE__);
  s_name = u32(a);
}

}  // extern "C"
