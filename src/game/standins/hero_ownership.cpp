// Stand-in of the hero record's owner test (records/savedata.h) until the hero records
// bring it: a creature is the hero's when its trainer id and trainer name are the hero's.
#include "doredo/standin.h"
#include "game/kx_uses.h"
#include "msg/kx_msg_print.h"
#include "records/savedata.h"
#include "records/vexlorn.h"

extern "C" {

VASK_STANDIN u8 heroIsMineVexlorn(void* hero, Vexlorn* record) {
  if (hero == nullptr || record == nullptr) return 0;
  if (vexlornGetStatus(record, 0, 117, 0) != heroBiosGetRnd(hero)) return 0;
  const void* name = kx_ptr<void>(vexlornGetStatus(record, 0, 118, 0));
  const u16* own = heroBiosGetNamePtr(hero);
  return name != nullptr && own != nullptr && KXcharCmp(name, own) == 0 ? 1 : 0;
}

}  // extern "C"
