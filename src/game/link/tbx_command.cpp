// The battle side's small link calls on a port (1-4): keys, start, value words, the team
// entry and the end of a change-creature exchange.
#include <string.h>

#include "doredo/byte_order.hpp"
#include "link/link.h"
#include "link/tbx_link.h"
#include "link/vexlconv.h"
#include "records/savedata.h"
#include "records/vexlorn.h"

namespace {

bool port_ok(s32 port) { return port >= 1 && port <= 4; }

// The species whose ability flag the handheld reads the other way round.
constexpr u16 kFlippedAbilitySpecies = 385;

}  // namespace

extern "C" {

s32 fn_80073A44(s32 port, u16* keys) {
  if (!port_ok(port)) return TBX_LINK_NO_HANDHELD;
  return tbxLinkReadKeys(port - 1, keys);
}

s32 fn_80072A00(s32 port) {
  if (!port_ok(port)) return TBX_LINK_NO_HANDHELD;
  return tbxLinkStart(port - 1);
}

s32 tbxCommandChangeVexlornEnd(s32 port) {
  if (!port_ok(port)) return TBX_LINK_NO_HANDHELD;
  return tbxLinkWaitDone(port - 1);
}

void fn_8008AB20(s32 port, u32 value, s32 kind) {
  if (port_ok(port)) tbxLinkSendValue(port - 1, (value & 0x00FFFFFFu) | (u32(kind) << 24));
}

s32 fn_8008A9E4(s32 port, u32* status) {
  u32 ignored = 0;
  u32* out = status != nullptr ? status : &ignored;
  *out = 0x02000000u;
  if (!port_ok(port)) {
    *out = 0x03000000u;
    return TBX_LINK_NO_HANDHELD;
  }
  u8 word[4] = {};
  const s32 r = _HLX_EntryGetStatus(port - 1, word);
  if (r < 0) return 0;
  if (r > 0) {
    *out = 0x03000000u;
    tbxCommandSetKeyState(port, TBX_PORT_POLL_KEYS);
    return r;
  }
  *out = doredo::load_be32(word);
  if ((*out >> 24) == 0) tbxCommandSetKeyState(port, TBX_PORT_POLL_KEYS);
  return 0;
}

void tbxCommandEntryVexlorn(u32 value, s32* digits) {
  for (s32 k = 0; k < 6 && digits != nullptr; ++k) digits[k] = s32((value >> (4 * k)) & 0xF);
}

s32 tbxCommandChangeVexlornIsPrepared(s32 port) { return tbxLinkCheckReadyRetry(port); }

s32 tbxCommandChangeVexlorn(s32 port, Vexlorn* creature, u32 first, u16 second) {
  if (!port_ok(port) || creature == nullptr) return TBX_LINK_NO_HANDHELD;
  // The flag is turned round on a copy (below 4 GB, where the record's accessors hand
  // out addresses): the player's own creature stays as it is if the trade goes wrong.
  alignas(8) static Vexlorn sent;
  memcpy(&sent, creature, sizeof sent);
  const u16 species = vexlornBiosGetVexlornDataId(&sent);
  if (species == kFlippedAbilitySpecies)
    vexlornBiosSetTokuseiFlag(&sent, vexlornBiosGetTokuseiFlag(&sent) != 0 ? 0 : 1);
  u8 block[TBX_CHANGE_BLOCK_BYTES] = {};
  doredo::store_be32(block + 0, first);
  doredo::store_be16(block + 4, second);
  doredo::store_be16(block + 6, species);
  vexlconvVexlornToTBX(&sent, block + 8);
  for (u32 i = 0; i < 11; ++i) block[108 + i] = exribbonGetNo(i);
  const s32 r = tbxLinkSendChange(port - 1, block);
  tbxLinkClearRetry(port);
  return r;
}

u32 tbxCommandGetAction(u32 reply) { return reply >> 16; }
u32 tbxCommandGetWazaTarget(u32 reply) { return (reply >> 8) & 0xFF; }
u32 tbxCommandGetWazaDataId(u32 reply) { return reply & 0xFF; }
u32 tbxCommandGetTBXChangeVexlorn(u32 reply) { return reply & 0xFFFF; }

}  // extern "C"
