// The battle's message window (its own file: the battle tests give their own).
#include "menu/menu.h"
#include "menu/win_msg.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/hooks.h"

extern "C" {

void winMsgOpenFight(u32 messageId, u32 wait, u32 pause) {
  if (VaskHook_BattleMessage != nullptr) VaskHook_BattleMessage(messageId);
  if (messageId > 0xFFFF) {
    OSReport("[bmsg] odd message id 0x%08X from %p\n", messageId, __builtin_return_address(0));
  }
  winMsgOpenMode(4, messageId, u8(wait), pause ? 1 : 0, 0);
}

void winMsgOpenFightNoWait(u32 messageId, u32 wait, u32 pause) {
  if (VaskHook_BattleMessage != nullptr) VaskHook_BattleMessage(messageId);
  winMsgOpenMode(4, messageId, u8(wait), u8((pause & 0xFF) | 2), 0);
}

void winMsgCloseFight(u32 wait) { winMsgClose(u8(wait)); }

}  // extern "C"
