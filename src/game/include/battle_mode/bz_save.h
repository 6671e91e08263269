// The battle modes' card writes. Every write copies the save body, makes the card's copy
// look like a story save (players in port order, `ready` clear, the game-mode flag 0), runs
// the card task and puts the body back as it was, so the card never holds a body in the
// middle of a run's bookkeeping while memory keeps the run going. A failed write leaves the
// body as before the call. Also the hero's position memo for resuming a mountain run, and
// the gift creature offered at the end of a run.
#pragma once

#include "battle_mode/bz_section.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  BZ_CARD_TASK_GIFT = 4,
  BZ_CARD_TASK_REGISTRATION = 5,
  BZ_CARD_TASK_GAME = 6,
  BZ_CARD_TASK_RULES = 13,
};

void menuSaveLoadStorePosition(TbxConvPlayerMemo* memo);
// Saves a run for a later resume (capture: the mountain's field script, with the hero's
// position); 0 on success or without a card, -1 when the write failed.
s32 menuSaveLoadSaveGame(s32 capture);
// The game save (card task 6): 0 on success or without a card, -1 on failure.
s32 menuSaveLoadCommitA(void);
s32 fn_80088D84(void);
// The registration (task 5) and the rules (task 13): 0 on success, -1 otherwise.
s32 fn_800889A4(void);
s32 fn_80088964(void);
// Offers the gift creature and saves its receipt: 1 when received and saved, else 0 with
// the body as before the offer and the run's coupons cleared.
s32 menuSaveLoadReceiveGift(void);

#ifdef __cplusplus
}  // extern "C"
#endif
