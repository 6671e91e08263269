// The effect loader as the engine tests meet it: the move sequences that their scenes reach
// make no effects and no spot textures, and draw no owners, so that the effects and the
// drawing they pull stay out of this program, whose fakes of the drawing layer would clash
// with them.
#include <string.h>

#include "effect/effect_keyed.h"
#include "effect/effect_visual.h"
#include "effect/tracefx.h"
#include "moves/move_scripts.h"

extern "C" {

const u8* wazaEffectEntryReadPC(WazaEffectEntry* entry, const u8*, u32) {
  memset(entry, 0, sizeof *entry);
  entry->kind = -1;
  return nullptr;
}
void wazaEffectEntryReleasePC(WazaEffectEntry* entry) { entry->kind = -1; }
u16 wazaEffectEntryCreatePC(const WazaEffectEntry*) { return 0; }
BOOL filterIsHolding(const EffectFilter*) { return 0; }
BOOL mottlynEffectSetupModel(MottlynSpots*, void*, u32) { return 0; }
void mottlynEffectRelease(MottlynSpots*) {}
void wazaSequenceOwnerDraw(void*) {}

}  // extern "C"
