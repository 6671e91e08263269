// The message control codes: the 95-entry table the engine dispatches escape codes
// through, the value slots game code fills before it shows a message, and the number
// formats the codes print in.
#pragma once

#include "msg/kx_msg_engine.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

extern MessageControl msgctrlcode[KXMSG_CONTROL_COUNT];
// The table as a disc holds it, each row with its code's flags and handler: for a program
// that runs without the game's data (its tests).
void pc_msgctrl_table_fill(void);

// Clears slots 0x32, 0x33, 0x36, 0x37, 0x4D, 0x51 and 0x57.
void msgctrlInitValue(void);
// What msgctrlSetValue (msg/kx_msg_engine.h) does; apart so that a test may record the values
// in place of msgctrlSetValue while the slots stay.
void _msgctrlStoreValue(u32 slot, u32 value);
// The value a slot holds (0 for ids without a slot).
u32 msgctrlGetValue(u32 slot);

// The handlers of the codes, each (work record) -> what the code inserts (0: nothing);
// the disc's table names them in its rows.
u32 msgctrlCR(MessageTask* t);
u32 msgctrlKeyEnd(MessageTask* t);
u32 msgctrlKeyWait(MessageTask* t);
u32 msgctrlRubyStart(MessageTask* t);
u32 msgctrlRubyTop(MessageTask* t);
u32 msgctrlRubyEnd(MessageTask* t);
u32 msgctrlFont(MessageTask* t);
u32 msgctrlColor(MessageTask* t);
u32 msgctrlWait(MessageTask* t);
u32 msgctrlEvStrBuf0(MessageTask* t);
u32 msgctrlEvStrBuf1(MessageTask* t);
u32 msgctrlAttackMons(MessageTask* t);
u32 msgctrlDeffenceMons(MessageTask* t);
u32 msgctrlClientMos(MessageTask* t);
u32 msgctrlTsuikaMons(MessageTask* t);
u32 msgctrlMyName(MessageTask* t);
u32 msgctrlMyMons(MessageTask* t);
u32 msgctrlMyMons2(MessageTask* t);
u32 msgctrlEnemyMons(MessageTask* t);
u32 msgctrlEnemyMons2(MessageTask* t);
u32 msgctrlEnemyTmons(MessageTask* t);
u32 msgctrlEnemyTmons2(MessageTask* t);
u32 msgctrlSpeabiNamea(MessageTask* t);
u32 msgctrlSpeabiNamed(MessageTask* t);
u32 msgctrlSpeabiNamec(MessageTask* t);
u32 msgctrlSpeabiNamet(MessageTask* t);
u32 msgctrlClientnowork(MessageTask* t);
u32 msgctrlSideAttackNameha(MessageTask* t);
u32 msgctrlSideAttackNamewo(MessageTask* t);
u32 msgctrlSideAttackNameno(MessageTask* t);
u32 msgctrlTrainerType(MessageTask* t);
u32 msgctrlTrainerName(MessageTask* t);
u32 msgctrlTrainerLose(MessageTask* t);
u32 msgctrlTrainerEnename(MessageTask* t);
u32 msgctrlTrainerEnename2(MessageTask* t);
u32 msgctrlTrainerClientno(MessageTask* t);
u32 msgctrlWazaName(MessageTask* t);
u32 msgctrlItemName(MessageTask* t);
u32 msgctrlPasoName(MessageTask* t);
u32 msgctrlHero(MessageTask* t);
u32 msgctrlQuenla(MessageTask* t);
u32 msgctrlItem(MessageTask* t);
u32 msgctrlItem2(MessageTask* t);
u32 msgctrlDigit(MessageTask* t);
u32 msgctrlDigit2(MessageTask* t);
u32 msgctrlMsgID(MessageTask* t);
u32 msgctrlVexlorn(MessageTask* t);
u32 msgctrlVexlorn2(MessageTask* t);
u32 msgctrlMenuDigit(MessageTask* t);
u32 msgctrlMenuDigit2(MessageTask* t);
u32 msgctrlMenuVexlorn(MessageTask* t);
u32 msgctrlMenuMsg(MessageTask* t);
u32 msgctrlPalette(MessageTask* t);
u32 msgctrlWaza(MessageTask* t);
u32 msgctrlSeOff(MessageTask* t);
u32 msgctrlSeOn(MessageTask* t);
u32 msgctrlEvStrBuf2(MessageTask* t);
u32 msgctrlSideDefenceNameha(MessageTask* t);
u32 msgctrlSideDefenceNamewo(MessageTask* t);
u32 msgctrlSideDefenceNameno(MessageTask* t);
u32 msgctrlMenuUDigit(MessageTask* t);
u32 msgctrlMenuUDigit2(MessageTask* t);
u32 msgctrlMenuHex(MessageTask* t);
u32 msgctrlMenuHex2(MessageTask* t);
u32 msgctrlMenuZDigit(MessageTask* t);
u32 msgctrlMenuZDigit2(MessageTask* t);
u32 msgctrlMoney(MessageTask* t);
u32 msgctrlTime(MessageTask* t);
u32 msgctrlString(MessageTask* t);
u32 msgctrlVexlornID(MessageTask* t);
u32 msgctrlMenuFullDigit(MessageTask* t);
u32 msgctrlMenuMoney(MessageTask* t);
u32 msgctrlMenuMsg2(MessageTask* t);
u32 msgctrlShadow(MessageTask* t);
u32 msgctrlAlign(MessageTask* t);
u32 msgctrlTalkSE(MessageTask* t);
u32 msgctrlMenuMsgID(MessageTask* t);
u32 msgctrlMenuMsgID2(MessageTask* t);
u32 msgctrlString2(MessageTask* t);
u32 msgctrlTribe(MessageTask* t);
u32 msgctrlNpc(MessageTask* t);
u32 msgctrlIndentOff(MessageTask* t);
u32 msgctrlLineSpace(MessageTask* t);
u32 msgctrlBaseLineBias(MessageTask* t);
u32 msgctrlSndPlay(MessageTask* t);
u32 msgctrlSndWait(MessageTask* t);

// Writes `value` right-aligned into a buffer of `length` game characters (terminator in
// the last) in a digit mode 0-5; returns the first character.
u16* _msgctrlMakeDigit(u16* buffer, s32 length, u32 value, s32 mode);

// Game data: the digit characters (values 0-15; the second table full width) and the
// message palette (count, then red, green, blue, alpha per entry).
extern u16 msgctrl_digits[2][16];
extern u32 msgctrl_palette_count;
extern u8 msgctrl_palette[][4];

#ifdef __cplusplus
}  // extern "C"
#endif
