// One field each of the game-data record: the origin stamp's four ids and the save header
// block; and the pick-up check over the party.
#include <string.h>

#include "kx/kx_uses.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"

namespace {

u8* record_or_now(void* record) {
  return record != nullptr ? static_cast<u8*>(record)
                           : static_cast<u8*>(savedataBiosGetGamedataPtr(savedataBiosGetNowSavedataPtr()));
}
template <typename T>
T load(void* record, u32 offset) {
  T v{};
  if (const u8* g = record_or_now(record)) memcpy(&v, g + offset, sizeof v);
  return v;
}
template <typename T>
void store(void* record, u32 offset, T v) {
  if (u8* g = record_or_now(record)) memcpy(g + offset, &v, sizeof v);
}
u8 stamp_get(const void* stamp, u32 i) { return stamp != nullptr ? static_cast<const u8*>(stamp)[i] : 0; }
void stamp_set(void* stamp, u32 i, u8 v) {
  if (stamp != nullptr) static_cast<u8*>(stamp)[i] = v;
}

}  // namespace

extern "C" {

u8 gamedataAttestBiosGetVerId(const void* stamp) { return stamp_get(stamp, 0); }
u8 gamedataAttestBiosGetGenId(const void* stamp) { return stamp_get(stamp, 1); }
u8 gamedataAttestBiosGetAreaId(const void* stamp) { return stamp_get(stamp, 2); }
u8 gamedataAttestBiosGetLangareaId(const void* stamp) { return stamp_get(stamp, 3); }
void gamedataAttestBiosSetVerId(void* stamp, u8 v) { stamp_set(stamp, 0, v); }
void gamedataAttestBiosSetGenId(void* stamp, u8 v) { stamp_set(stamp, 1, v); }
void gamedataAttestBiosSetAreaId(void* stamp, u8 v) { stamp_set(stamp, 2, v); }
void gamedataAttestBiosSetLangareaId(void* stamp, u8 v) { stamp_set(stamp, 3, v); }
void gamedataAttestBiosCopy(void* dst, const void* src) {
  if (dst != nullptr && src != nullptr) memmove(dst, src, 4);
}
u32 gamedataBiosGetGamedataAtttestPtr(void* record) {
  u8* g = record_or_now(record);
  return g != nullptr ? kx_addr32(g, __FILE__, __LINE__) : 0;
}
void gamedataBiosSetGamedataAtttestPtr(void* record, const void* stamp) {
  gamedataAttestBiosCopy(record_or_now(record), stamp);
}

void* gamedatasaveBiosGetPtr(void* record) {
  u8* g = record_or_now(record);
  return g != nullptr ? g + 8 : nullptr;
}
u64 gamedatasaveBiosGetMemcardID(void* record) { return load<u64>(record, 8); }
void gamedatasaveBiosSetMemcardID(void* record, u32 high, u32 low) {
  store<u32>(record, 8, high);
  store<u32>(record, 12, low);
}
u32 gamedatasaveBiosGetSavernd(void* record) { return load<u32>(record, 20); }
void gamedatasaveBiosSetSavernd(void* record, u32 v) { store<u32>(record, 20, v); }
void gamedatasaveBiosSetSavecount(void* record, s32 v) { store<s32>(record, 16, v); }
void gamedatasaveBiosSetFloorid(void* record, u32 v) { store<u32>(record, 28, v); }
u32 gamedatasaveBiosGetPrevfloorid(void* record) { return load<u32>(record, 36); }
void gamedatasaveBiosSetPrevfloorid(void* record, u32 v) { store<u32>(record, 36, v); }
u8 gamedatasaveBiosGetFloorposindex(void* record) { return load<u8>(record, 40); }
void gamedatasaveBiosSetFloorposindex(void* record, u8 v) { store<u8>(record, 40, v); }
u8 gamedatasaveBiosGetOptionNoVibration(void* record) { return load<u8>(record, 41); }
void gamedatasaveBiosSetOptionNoVibration(void* record, u8 v) { store<u8>(record, 41, v); }
u8 gamedatasaveBiosGetOptionAudio(void* record) { return load<u8>(record, 42); }
void gamedatasaveBiosSetOptionAudio(void* record, u8 v) { store<u8>(record, 42, v); }

void heroCheckSetMonohiroiAllTemotiVexlorn(void* hero) {
  for (u32 i = 0; i < 6; ++i) {
    Vexlorn* r = heroBiosGetVexlornPtr(hero, i);
    if (vexlornCheckValid(r)) vexlornCheckSetMonohiroi(r);
  }
}

}  // extern "C"
