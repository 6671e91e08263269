// The events the hero passes, touches or checks: each is remembered for the room's debug
// view, and every script the game data binds to it in the current room runs to its end,
// all of them in table order, not only the first.
#include "doredo/byte_order.hpp"
#include "field/field_events.h"
#include "field/field_script.h"
#include "field/floor.h"
#include "kx/kx_log.h"
#include "kx/data_decl.h"
#include "kx/kx_vm.h"

u8* hero_event_list = nullptr;
u32 hero_event_list_number = 0;
u8 kx_gamedata_hero_events[HERO_EVENT_LIST_ROOM * HERO_EVENT_BYTES];
HeroEventLog hero_event_log;

// The hero-event rows lie where the first word their dispatcher loads points, the next
// word their count (the dispatcher is learned in field/hero_move.cpp).
VASK_DATA_PLAIN_COUNTED(kx_gamedata_hero_events, 0, 28, 0, 1024);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_hero_events, heroDispatchEvent, "pointer", 0, 2);
VASK_DATA_HOLDER(hero_event_list, kx_gamedata_hero_events);
VASK_DATA_COUNT(hero_event_list_number, kx_gamedata_hero_events);

extern "C" {

void EvlogSet(u32 kind, u32 argument) {
  s32 at = hero_event_log.index;
  if (at < 0 || at >= 10) at = 0;
  hero_event_log.entries[at].kind = u8(kind);
  hero_event_log.entries[at].argument = argument;
  hero_event_log.index = s8((at + 1) % 10);
}

void heroDispatchEvent(u32 kind, u32 id) {
  const s8 k = s8(kind);
  EvlogSet(u32(k), id);
  static const char* const kLines[] = {"[event] pass %d\n", "[event] touch %d\n", "[event] check %d\n",
                                       "[event] menu %d\n"};
  if (k >= 1 && k <= 4) KXlogWrite(kLines[k - 1], s32(id));
  if (hero_event_list == nullptr) return;
  const u32 room = std092_getCurrentRoomID();
  for (u32 i = 0; i < hero_event_list_number; ++i) {
    const u8* r = hero_event_list + i * HERO_EVENT_BYTES;
    if (r[0] != u8(k) || doredo::load_be16(r + 2) != room || doredo::load_be32(r + 4) != id) continue;
    const u32 script = doredo::load_be32(r + 8);
    if (script == 0) continue;
    scriptSetEventColID(s32(id));
    cmsRunSync(script, 4, doredo::load_be32(r + 12), doredo::load_be32(r + 16), doredo::load_be32(r + 20),
               doredo::load_be32(r + 24));
  }
}

}  // extern "C"
