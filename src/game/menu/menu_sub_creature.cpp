// The sex marks the menus and battle panels show for a creature.
#include <string.h>

#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "menu/menu_sub.h"
#include "kx/data_decl.h"
#include "msg/kx_msg_print.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"

namespace {

// The two species whose sexes look alike carry no mark.
bool unmarked(u32 species) { return species == 29 || species == 32; }

}  // namespace

extern "C" {

u8 menuSubGetVexlornSexForDisp(void* creature) {
  Vexlorn* r = static_cast<Vexlorn*>(creature);
  if (r == nullptr || !vexlornCheckValid(r)) return 255;
  if (unmarked(vexlornGetStatus(r, 0, 110, 0))) return 2;
  return u8(vexlornGetSex(r));
}

s32 menuSubGetVexlornSexForFightDisp(void* creature) {
  Vexlorn* r = static_cast<Vexlorn*>(creature);
  if (r == nullptr || !vexlornCheckValid(r)) return -1;
  const u32 species = vexlornGetStatus(r, 0, 110, 0);
  if (unmarked(species)) {
    u8 name[64];
    memset(name, 0, sizeof name);
    KXmsgGetText(name, s32(sizeof name / 2), vexlornGetStatus(nullptr, species, 1, 0));
    const void* nickname = kx_ptr<const void>(vexlornGetStatus(r, 0, 119, 0));
    if (nickname != nullptr && KXcharNCmp(nickname, name, VEXLORN_NAME_UNITS) == 0) return 2;
  }
  return s32(vexlornGetSex(r));
}

}  // extern "C"

// After the validity check and the species read, the sex.
VASK_DATA_CALLED(vexlornGetSex, menuSubGetVexlornSexForDisp, 3);
