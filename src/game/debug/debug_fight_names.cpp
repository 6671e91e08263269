// The battle choosers' name lines: the message that names the number under edit in the
// number panel, read from the battle tables through their bounded accessors.
#include "battle/fight_data.h"
#include "battle/fight_trainer_data.h"
#include "debug/debug_fight.h"
#include "kx/kx_uses.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_msg_text.h"
#include "records/waza_data.h"

namespace {

constexpr s32 kLastMove = 354;
constexpr s32 kLastMoveType = 11;
constexpr u32 kInputDeviceNames[5] = {60676, 60677, 60678, 60679, 60680};
constexpr u32 kAddsubLine = 61785;
// The element that stands for "no element" in the type chart is never offered by name.
constexpr s32 kNoElement = 9;

u32 table_count(u32 countAddress) { return countAddress != 0 ? *kx_ptr<u32>(countAddress) : 0; }

u32 named(u32 message) { return message != 0 ? message : DBG_FIGHT_NO_NAME; }

// A record's name through its accessor, for numbers in [first, count).
template <typename Get, typename Name>
u32 record_name(s32 number, s32 first, u32 countAddress, Get get, Name name) {
  if (number < first || u32(number) >= table_count(countAddress)) return DBG_FIGHT_NO_NAME;
  const void* record = get(u16(number));
  return record != nullptr ? named(name(record)) : DBG_FIGHT_NO_NAME;
}

// Numbers in [first, count) of a table whose count word sits at countAddress.
bool in_table(s32 number, s32 first, u32 countAddress) {
  return number >= first && u32(number) < table_count(countAddress);
}

// A message's text as a message value; a zero id reads as the missing entry.
u32 text_value(u32 message) { return kx_addr32(KXmsgGetKXchar(named(message)), __FILE__, __LINE__); }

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

u32 _dbgMenuFightGetFightTrainerVexlornPartDataIdSub(s32 number) {
  if (!in_table(number, 1, fight_trainer_vexlorn_part_data_number)) return DBG_FIGHT_NO_NAME;
  return named(fightTrainerDataGetStatus(u16(number), 11, 0));
}

u32 _dbgMenuFightGetFightTrainerAiAddsubValueDataIdSub(s32 number) {
  if (!in_table(number, 0, fight_trainer_ai_value_addsub_data_number)) return DBG_FIGHT_NO_NAME;
  const u16 id = u16(number);
  msgctrlSetValue(13, text_value(fightTrainerDataGetStatus(id, 64, 0)));
  msgctrlSetValue(14, text_value(fightTrainerDataGetStatus(id, 65, 0)));
  msgctrlSetValue(77, text_value(fightTrainerDataGetStatus(id, 63, 0)));
  msgctrlSetValue(47, fightTrainerDataGetStatus(id, 62, 0));
  return kAddsubLine;
}

u32 _dbgMenuFightGetZokuseiDataIdSub(s32 number) {
  if (number < 0 || number == kNoElement || u32(number) >= zokusei_data_number) return DBG_FIGHT_NO_NAME;
  return named(zokuseiDataBiosGetName(u16(number)));
}

u32 _dbgMenuFightGetFightFloorDataIdSub(s32 number) {
  return record_name(number, 0, fight_floor_data_number, fightFloorDataBiosGetPtr,
                     [](const void* r) { return fightFloorDataBiosGetField(r, 1, 0); });
}

u32 dbgMenuFightGetTrainerDataNameSub(s32 number) {
  if (!in_table(number, 0, lbl_80478F20)) return DBG_FIGHT_NO_NAME;
  return named(fightTrainerDataGetStatus(u16(number), 3, 0));
}

}  // extern "C"
