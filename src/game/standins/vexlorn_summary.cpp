// Stand-in of the creature summary (records/vexlorn_summary.h): the name, level, HP and
// held item only; no sprites, sex or dark state.
#include <string.h>

#include "doredo/standin.h"
#include "game/kx_uses.h"
#include "msg/kx_msg_print.h"
#include "records/vexlorn_summary.h"

extern "C" {

VASK_STANDIN void vexlornToMenuVexlornStatus(MenuVexlornStatus* out, Vexlorn* creature) {
  if (out == nullptr) return;
  memset(out, 0, sizeof *out);
  if (creature == nullptr) return;
  KXcharLenCpy(out->name, kx_ptr<const void>(vexlornBiosGetNicknamePtr(creature)), 11);
  out->level = vexlornBiosGetLevel(creature);
  out->maxHp = s16(vexlornBiosGetStatus(creature, VEXLORN_STAT_MAXHP));
  out->hp = s16(vexlornBiosGetHp(creature));
  out->sex = 2;
  out->heldItem = vexlornBiosGetItemDataId(creature);
}

}  // extern "C"
