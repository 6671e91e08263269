// The battle choosers' name lines: the message that names the number under edit in the
// number panel, read from the battle tables through their bounded accessors.
#include "battle/fight_data.h"
#include "debug/debug_fight.h"
#include "kx/kx_uses.h"
#include "records/waza_data.h"

namespace {

constexpr s32 kLastMove = 354;
constexpr s32 kLastMoveType = 11;
constexpr u32 kInputDeviceNames[5] = {60676, 60677, 60678, 60679, 60680};

u32 table_count(u32 countAddress) { return countAddress != 0 ? *kx_ptr<u32>(countAddress) : 0; }

u32 named(u32 message) { return message != 0 ? message : DBG_FIGHT_NO_NAME; }

// A record's name through its accessor, for numbers in [first, count).
template <typename Get, typename Name>
u32 record_name(s32 number, s32 first, u32 countAddress, Get get, Name name) {
  if (number < first || u32(number) >= table_count(countAddress)) return DBG_FIGHT_NO_NAME;
  const void* record = get(u16(number));
  return record != nullptr ? named(name(record)) : DBG_FIGHT_NO_NAME;
}

}  // namespace

extern "C" {

u32 dbgMenuFightGetInputDeviceNameSub(s32 number) {
  return number >= 0 && number <= 4 ? kInputDeviceNames[number] : DBG_FIGHT_NO_NAME;
}

u32 _dbgMenuFightGetWazaDataIdSub(s32 number) {
  if (number < 1 || number > kLastMove) return DBG_FIGHT_NO_NAME;
  return named(wazaGetStatus(nullptr, u16(number), 1, 0));
}

u32 _dbgMenuFightGetWazaTypeIdSub(s32 number) {
  if (number < 1 || number > kLastMoveType) return DBG_FIGHT_NO_NAME;
  return named(wazaGetWazaTypeIdName(u8(number)));
}

u32 _dbgMenuFightGetFightKindDataIdSub(s32 number) {
  return record_name(number, 0, fight_kind_data_number, fightKindDataBiosGetPtr, fightKindDataBiosGetName);
}

u32 dbgMenuFightGetFightTypeNameSub(s32 number) {
  return record_name(number, 0, fight_type_data_number, fightTypeDataBiosGetPtr, fightTypeDataBiosGetName);
}

u32 dbgMenuFightGetEncountNameSub(s32 number) {
  return record_name(number, 1, fight_encount_data_number, fightEncountDataBiosGetPtr,
                     fightEncountDataBiosGetFightName);
}

}  // extern "C"
