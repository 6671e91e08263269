// Stand-in of the battle engine's move-record copy (battle/fight_vexlorn.h), which the
// added effects use to keep a creature's move for its next turn.
#include <string.h>

#include "battle/fight_vexlorn.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void fightWazaBiosCopy(FightWaza* dst, const FightWaza* src) {
  if (dst != nullptr && src != nullptr && dst != src) memcpy(dst, src, sizeof *dst);
}

}  // extern "C"
