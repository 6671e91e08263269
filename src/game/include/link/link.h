// The link to the maker's handheld over the serial cable, as the engine's start-up and
// the game call it. It is not built yet; its stand-ins (src/game/standins/link.cpp) find
// no handheld.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

s32 fn_8008ABA0(s32 channel);
void fn_8008AC34(s32 channel);
// Sends the link's start command and waits for the reply.
s32 fn_80072A00(s32 command);
// Sends the end of a change-creature exchange: 0 on success.
s32 tbxCommandChangeVexlornEnd(s32 channel);
// The key-code input screen over the key-code record (battle_mode/key_code.h): its answer.
typedef struct TbxConvChannelState TbxConvChannelState;
s32 fn_80087C64(TbxConvChannelState* record);

#ifdef __cplusplus
}  // extern "C"
#endif
