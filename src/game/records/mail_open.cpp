// Opening a mail for the first time: what the mail does to the story.
#include "battle/fight_dark.h"
#include "field/hero_move.h"
#include "kx/kx_vm.h"
#include "pelorin/os_stubs.h"
#include "records/flags.h"
#include "records/mail_memo.h"

namespace {

// A flag, script or event word of 0 or -1 names nothing (the send test reads them alike).
bool names_something(u32 word) { return word != 0 && word != 0xFFFFFFFFu; }

}  // namespace

extern "C" {

void fn_801D228C(s32 mail) {
  const u32 flag = mailDataBiosGet20(mail);
  const u16 counter = mailDataBiosGet08(mail);
  const u32 group = fn_801D19A4(mail);
  const u32 script = mailDataBiosGet24(mail);
  const u32 event = mailDataBiosGet28(mail);
  const u32 shadows = group != 0xFFFF ? group : 0;
  OSReport("[mail] open %d: flag %d mode 0x%X shadows %d scene %d walk %d\n", int(mail), int(flag), unsigned(counter),
           int(group), int(script), int(event));
  for (u32 k = 0; k < shadows; ++k) {
    const s32 id = shadowGroupGetEntryId(mail, s32(k));
    const s32 value = shadowGroupGetEntryByte(mail, s32(k));
    OSReport("[mail]   shadow %u: id %u value %u state now %d\n", unsigned(k), unsigned(id), unsigned(value),
             int(id >= 0 ? darkVexlornGetFlag1C(u16(id)) : -1));
  }
  // The story flags keep the console's names: "set false" stores 1.
  if (names_something(flag)) std078_flagSetFalse(flag);
  if (counter != 0xFFFF) fn_801D1364(counter);
  for (u32 k = 0; k < shadows; ++k) {
    const s32 id = shadowGroupGetEntryId(mail, s32(k));
    const s32 value = shadowGroupGetEntryByte(mail, s32(k));
    if (id < 0 || value < 0) continue;
    darkVexlornSetFlag0E(u16(id), 1);
    if (darkVexlornGetFlag1C(u16(id)) < value) std243_shadowVexlornSetState(u16(id), u16(value));
  }
  if (names_something(script)) cmsRunSync(script, 0);
  if (names_something(event)) heroMoveAddAutoEvent(event, u32(mail), 0, 0, 0);
}

}  // extern "C"
