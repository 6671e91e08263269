// The game's standard natives as field scripts number them (row n is native n, from 1),
// each with a thunk made from its own declaration: the script machine lays integer and
// float arguments out in two arrays, and the thunk passes each in its parameter's place.
// The game program's main hands this table to the port, which sorts its own copy. The
// natives made with PC_NATIVE_THUNK_NO_RESULT hand the script 0 whatever their function
// tells its C callers.
#include "battle/fight_dark.h"
#include "battle/fight_main.h"
#include "battle_mode/key_code.h"
#include "field/camera.h"
#include "field/camera_list.h"
#include "field/event_tool.h"
#include "field/evolution.h"
#include "field/field_events.h"
#include "field/field_map_objects.h"
#include "field/field_natives.h"
#include "field/field_script.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "field/gift.h"
#include "field/healing.h"
#include "field/hero_move.h"
#include "people/people.h"
#include "people/people_actions.h"
#include "field/world_map.h"
#include "kx/data_decl.h"
#include "game/kx_gamedata.h"
#include "kx/kx_model.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "link/link.h"
#include "menu/bag_menu.h"
#include "menu/item_use_handlers.h"
#include "menu/menu.h"
#include "menu/menu_sub.h"
#include "menu/name_entry.h"
#include "menu/party_menu.h"
#include "menu/pc_menu.h"
#include "pda/pda.h"
#include "menu/shop_menu.h"
#include "menu/status_screen.h"
#include "menu/title_menu.h"
#include "menu/win_msg.h"
#include "effect/fade.h"
#include "msg/kx_msg_print.h"
#include "records/flags.h"
#include "records/game_tables.h"
#include "records/mail_memo.h"
#include "records/relive.h"
#include "vask/bridge/startup.h"

#include <type_traits>

extern "C" {

// Ties script numbers to functions by position alone: the first row is native 1 and the last
// native 246. Inserting, dropping or moving a row therefore renumbers the natives behind it, and
// scripts would call the wrong functions. The number in an std name shows which row it belongs in,
// a handy check when editing. Below the table everything is compile-time checking: the row count
// is fixed, Kinds spells a function's parameters as letters, and same compares them with the
// layout the scripts use.
const PcNativeThunk pc_native_thunks[] = {
    PC_NATIVE_THUNK(std001_messageFormatLookup),
    PC_NATIVE_THUNK(fadeEffectGetRandom),
    PC_NATIVE_THUNK(scriptExecTask),
    PC_NATIVE_THUNK(fn_801CB3DC),
    PC_NATIVE_THUNK(std005_threadIsRunning),
    PC_NATIVE_THUNK(std006_threadWaitForCompletion),
    PC_NATIVE_THUNK(winMsgOpenField),
    PC_NATIVE_THUNK(winMsgCloseField),
    PC_NATIVE_THUNK(winMsgOpenFight),
    PC_NATIVE_THUNK(winMsgCloseFight),
    PC_NATIVE_THUNK(std011_dialogDisplayYesNoMenu),
    PC_NATIVE_THUNK(menuOpen),
    PC_NATIVE_THUNK(menuClose),
    PC_NATIVE_THUNK(menuGetCursor),
    PC_NATIVE_THUNK(menuSetCursor),
    PC_NATIVE_THUNK(std016_menuUnk_80018a68),
    PC_NATIVE_THUNK(std017_menuQueueAdd),
    PC_NATIVE_THUNK(std018_nop18),
    PC_NATIVE_THUNK(menuVexlornOpen),
    PC_NATIVE_THUNK(menuVexlornMain),
    PC_NATIVE_THUNK(std021_newGameIntroSequence),
    PC_NATIVE_THUNK(menuNameEntryOpen),
    PC_NATIVE_THUNK(menuNameEntry),
    PC_NATIVE_THUNK(std024_dialogDisplayPCBoxMenu),
    PC_NATIVE_THUNK(menuShopOpen),
    PC_NATIVE_THUNK(std026_unkMenuSequence26),
    PC_NATIVE_THUNK(std027_unkMenuSequence27),
    PC_NATIVE_THUNK(fadeSet),
    PC_NATIVE_THUNK(fadeCheck),
    PC_NATIVE_THUNK(heroMoveInit),
    PC_NATIVE_THUNK(heroMoveMain),
    PC_NATIVE_THUNK(heroMoveInitEvent),
    PC_NATIVE_THUNK(heroMoveTermEvent),
    PC_NATIVE_THUNK(heroMoveAddAutoEvent),
    PC_NATIVE_THUNK(std035_setPartnerFollowing),
    PC_NATIVE_THUNK(KXscene_SetMode),
    PC_NATIVE_THUNK(cameraSetTarget),
    PC_NATIVE_THUNK(cameraSetTargetPosXYZ),
    PC_NATIVE_THUNK(cameraSetTargetOfsXYZ),
    PC_NATIVE_THUNK(std040_cameraSetPosition),
    PC_NATIVE_THUNK(cameraSetRotation),
    PC_NATIVE_THUNK(cameraPlayAnime),
    PC_NATIVE_THUNK(cameraStopAnime),
    PC_NATIVE_THUNK(cameraStopAnimation),
    PC_NATIVE_THUNK(cameraStartAnimation),
    PC_NATIVE_THUNK(cameraWaitSyncAnime),
    PC_NATIVE_THUNK(cameraSetAnimeRate),
    PC_NATIVE_THUNK(cameraMoveTarget),
    PC_NATIVE_THUNK(cameraUpdate),
    PC_NATIVE_THUNK_NO_RESULT(peopleSetVisible),
    PC_NATIVE_THUNK(std051_characterSetAnimation),
    PC_NATIVE_THUNK_NO_RESULT(peopleStopAnimation),
    PC_NATIVE_THUNK(peopleWaitSyncMotion),
    PC_NATIVE_THUNK(std054_characterTalk),
    PC_NATIVE_THUNK(std055_characterEndSpeech),
    PC_NATIVE_THUNK(peopleOpen),
    PC_NATIVE_THUNK_NO_RESULT(peopleCloseByID),
    PC_NATIVE_THUNK(std058_characterCheckWithinBounds),
    PC_NATIVE_THUNK_NO_RESULT(std059_characterSetPosition),
    PC_NATIVE_THUNK_NO_RESULT(peopleSetRotationDeg),
    PC_NATIVE_THUNK_NO_RESULT(std061_characterMoveToPosition),
    PC_NATIVE_THUNK(peopleMoveCheck),
    PC_NATIVE_THUNK_NO_RESULT(peopleSetFlagsByIndex),
    PC_NATIVE_THUNK_NO_RESULT(peopleClearFlagsByIndex),
    PC_NATIVE_THUNK_NO_RESULT(std065_characterLookAtPlayer),
    PC_NATIVE_THUNK_NO_RESULT(std066_characterLookAtPosition),
    PC_NATIVE_THUNK_NO_RESULT(std067_characterStopLookAt),
    PC_NATIVE_THUNK_NO_RESULT(std068_characterTurnToAngle),
    PC_NATIVE_THUNK_NO_RESULT(peopleSetWalkSpeed),
    PC_NATIVE_THUNK_NO_RESULT(std070_characterAttachToCharacter),
    PC_NATIVE_THUNK(std071_threadYield),
    PC_NATIVE_THUNK(peopleReserveWalkList),
    PC_NATIVE_THUNK(peopleAddWalkList),
    PC_NATIVE_THUNK(peopleStartWalkList),
    PC_NATIVE_THUNK(std075_characterAllocPathAlt),
    PC_NATIVE_THUNK_NO_RESULT(std076_characterEventFlagsClear),
    PC_NATIVE_THUNK_NO_RESULT(std077_characterEventFlagsSet),
    PC_NATIVE_THUNK(std078_flagSetFalse),
    PC_NATIVE_THUNK(std079_flagSetTrue),
    PC_NATIVE_THUNK(_flagSet),
    PC_NATIVE_THUNK(std081_flagCheckTrue),
    PC_NATIVE_THUNK(std082_flagGetValue),
    PC_NATIVE_THUNK(std083_unk_801d0bd0),
    PC_NATIVE_THUNK(std084_sequenceJump84),
    PC_NATIVE_THUNK(std085_sequenceJump85),
    PC_NATIVE_THUNK(std086_sequenceJump86),
    PC_NATIVE_THUNK(std087_sequenceUnk87),
    PC_NATIVE_THUNK(fn_800FEE68),
    PC_NATIVE_THUNK(KXresGetResource),
    PC_NATIVE_THUNK(KXmodelGetRotation),
    PC_NATIVE_THUNK(KXmodelSetRotation),
    PC_NATIVE_THUNK(std092_getCurrentRoomID),
    PC_NATIVE_THUNK(std093_getCurrentGroupID),
    PC_NATIVE_THUNK(floorGetPrevFloorID),
    PC_NATIVE_THUNK(floorLink),
    PC_NATIVE_THUNK(floorEventCtrlDoor),
    PC_NATIVE_THUNK(floorEventCtrlElevator),
    PC_NATIVE_THUNK(std098_mapWarpToMenuRoom),
    PC_NATIVE_THUNK(floorBattleEndTerminateScripts),
    PC_NATIVE_THUNK(scriptFloorCharSetDisp),
    PC_NATIVE_THUNK(floorCharacterSetPos),
    PC_NATIVE_THUNK(fightStartEncount),
    PC_NATIVE_THUNK(std103_battleGetResult),
    PC_NATIVE_THUNK(std104_soundSetBackgroundMusic),
    PC_NATIVE_THUNK(std105_soundPlayEffect),
    PC_NATIVE_THUNK(soundStop),
    PC_NATIVE_THUNK(fn_80165788),
    PC_NATIVE_THUNK(std108_soundIsAnyPlaying),
    PC_NATIVE_THUNK(std109_soundPlayEffectVariant),
    PC_NATIVE_THUNK(scriptIsAnyInput),
    PC_NATIVE_THUNK(scriptIsMoveButtonPush),
    PC_NATIVE_THUNK(std112_modelGetResourceID),
    PC_NATIVE_THUNK(std113_mapObjectUnk_8018db68),
    PC_NATIVE_THUNK(std114_mapObjectSetVisibility),
    PC_NATIVE_THUNK(std115_mapObjectPlayAnimation),
    PC_NATIVE_THUNK(std116_mapObjectStopAnimation),
    PC_NATIVE_THUNK(scriptWaitSyncMotion),
    PC_NATIVE_THUNK(scriptSetCol),
    PC_NATIVE_THUNK(scriptGetItem),
    PC_NATIVE_THUNK(scriptHaveItem),
    PC_NATIVE_THUNK(scriptGetEventColID),
    PC_NATIVE_THUNK(scriptSetEventCol),
    PC_NATIVE_THUNK(scriptGetVexlornNum),
    PC_NATIVE_THUNK(scriptGetDarkVexlornNum),
    PC_NATIVE_THUNK(floorLinkWithSE),
    PC_NATIVE_THUNK(heroMoveSetNeckMode),
    PC_NATIVE_THUNK(cameraSetFloorDefault),
    PC_NATIVE_THUNK(std128_mapSetReturnMap),
    PC_NATIVE_THUNK(scriptIsTrigerPush),
    PC_NATIVE_THUNK(std130_soundUnk_801653cc),
    PC_NATIVE_THUNK_NO_RESULT(std131_characterSurpriseAnimation),
    PC_NATIVE_THUNK(msgctrlSetValue),
    PC_NATIVE_THUNK(scriptAddVexldoru),
    PC_NATIVE_THUNK(scriptGetVexldoru),
    PC_NATIVE_THUNK(fn_80117500),
    PC_NATIVE_THUNK(std136_fieldClearFlag_8047ad71),
    PC_NATIVE_THUNK(std137_soundStopAll),
    PC_NATIVE_THUNK(std138_soundPlayEffectEx),
    PC_NATIVE_THUNK(soundOpenPlayEnvFadeOutIn),
    PC_NATIVE_THUNK(cameraMovePositionXYZ),
    PC_NATIVE_THUNK(cameraMoveRotationXYZ),
    PC_NATIVE_THUNK(fn_80097BBC),
    PC_NATIVE_THUNK(fn_80117330),
    PC_NATIVE_THUNK(floorSetFadeScript),
    PC_NATIVE_THUNK(fightStartBgm),
    PC_NATIVE_THUNK(fightStartEnvSound),
    PC_NATIVE_THUNK(cameraSetHeight),
    PC_NATIVE_THUNK(cameraSetDistance),
    PC_NATIVE_THUNK(cameraSetRotY),
    PC_NATIVE_THUNK(cameraSetFov),
    PC_NATIVE_THUNK_NO_RESULT(std151_characterFaceDirection),
    PC_NATIVE_THUNK(fieldStartEncount),
    PC_NATIVE_THUNK(scriptSoundStop),
    PC_NATIVE_THUNK_NO_RESULT(std154_characterPlayAnimation),
    PC_NATIVE_THUNK(std155_characterWaitForLookAt),
    PC_NATIVE_THUNK(cameraMoveTargetXYZ),
    PC_NATIVE_THUNK(std157_sleep),
    PC_NATIVE_THUNK(std158_menuOpenCustom43),
    PC_NATIVE_THUNK(scriptGetVexlornNickName),
    PC_NATIVE_THUNK(cameraMoveEndCheck),
    PC_NATIVE_THUNK(std161_fieldSetPending),
    PC_NATIVE_THUNK(std162_fieldClearPending),
    PC_NATIVE_THUNK(std163_useCologne),
    PC_NATIVE_THUNK_NO_RESULT(peopleTurnToPoint),
    PC_NATIVE_THUNK_NO_RESULT(std165_characterFaceCharacter),
    PC_NATIVE_THUNK(std166_mapObjectAttachToObject),
    PC_NATIVE_THUNK(scriptCharacterDetach),
    PC_NATIVE_THUNK_NO_RESULT(std168_characterDetachFromCharacter),
    PC_NATIVE_THUNK(peopleGazeHeroCheck),
    PC_NATIVE_THUNK(std170_cameraFocusOnCharacter),
    PC_NATIVE_THUNK(std171_mapSetTextureChange),
    PC_NATIVE_THUNK_NO_RESULT(std172_characterGetPosition),
    PC_NATIVE_THUNK(mailMainSendByScrpt),
    PC_NATIVE_THUNK(evolution),
    PC_NATIVE_THUNK(fn_8018B558),
    PC_NATIVE_THUNK(peopleWaitSyncMotionBlend),
    PC_NATIVE_THUNK_NO_RESULT(std177_characterMoveToCharacter),
    PC_NATIVE_THUNK_NO_RESULT(std178_characterPlayAnimationAndWait),
    PC_NATIVE_THUNK_NO_RESULT(cameraReturn),
    PC_NATIVE_THUNK(floorGetNextFloorID),
    PC_NATIVE_THUNK_NO_RESULT(std181_characterTurnHeadTowardsCharacter),
    PC_NATIVE_THUNK(std182_tvNewsEvent),
    PC_NATIVE_THUNK(scriptAddPremium),
    PC_NATIVE_THUNK(scriptGetPoint),
    PC_NATIVE_THUNK(scriptSetPoint),
    PC_NATIVE_THUNK(scriptAddVexlcoupon),
    PC_NATIVE_THUNK(scriptGetPremium),
    PC_NATIVE_THUNK(scriptSetPremium),
    PC_NATIVE_THUNK(scriptSetMemoFlag),
    PC_NATIVE_THUNK(std190_lightSetActive),
    PC_NATIVE_THUNK(std191_mapTransformElement),
    PC_NATIVE_THUNK(scriptLightStopMotion),
    PC_NATIVE_THUNK(std193_lightWaitForAnimation),
    PC_NATIVE_THUNK(preReliveSetParameter),
    PC_NATIVE_THUNK(floorGetNextPosIndex),
    PC_NATIVE_THUNK(fn_801C9C9C),
    PC_NATIVE_THUNK(floorEventElevatorMain),
    PC_NATIVE_THUNK(std198_menuEnterTradingMenu),
    PC_NATIVE_THUNK(std199_menuDisplayCustomMenu),
    PC_NATIVE_THUNK(std200_tbxConnectEvent),
    PC_NATIVE_THUNK(fn_80035DA0),
    PC_NATIVE_THUNK(std202_warpToMenuRoom393),
    PC_NATIVE_THUNK(floorEventChangeTresure),
    PC_NATIVE_THUNK(std204_promptDNAKeyCode),
    PC_NATIVE_THUNK(std205_getDNASampleSepcies),
    PC_NATIVE_THUNK(fn_80088428),
    PC_NATIVE_THUNK(std207_tbxUnk_80075638),
    PC_NATIVE_THUNK(std208_promptDNASampleSelection),
    PC_NATIVE_THUNK(std209_threadRunScriptMode4),
    PC_NATIVE_THUNK_NO_RESULT(peopleGetPositionByIndex),
    PC_NATIVE_THUNK(std211_tvSetChannelByStory),
    PC_NATIVE_THUNK(std212_tbxIsLinkActive),
    PC_NATIVE_THUNK(std213_tbxGetLinkedGameId),
    PC_NATIVE_THUNK(floorEventSetTresureDisp),
    PC_NATIVE_THUNK(std215_battleStartTrainerWithPrompt),
    PC_NATIVE_THUNK(std216_partyStatusUpdate_8ae),
    PC_NATIVE_THUNK(std217_playerReceiveGiftVexlorn),
    PC_NATIVE_THUNK(scriptSetVexlornNakigoe),
    PC_NATIVE_THUNK(scriptAddItem),
    PC_NATIVE_THUNK(std220_tbxUnk_80083bf8),
    PC_NATIVE_THUNK(std221_mapObjectLinkParticles),
    PC_NATIVE_THUNK(fn_801CB4E8),
    PC_NATIVE_THUNK(std223_askYesNoThenWarp395),
    PC_NATIVE_THUNK(winMsgOpenFieldWithSE),
    PC_NATIVE_THUNK(scriptStoreTemochiVexlorn),
    PC_NATIVE_THUNK(scriptCheckTemochiVexlorn),
    PC_NATIVE_THUNK(reliveMain),
    PC_NATIVE_THUNK(std228_soundGetCurrentBackgroundMusic),
    PC_NATIVE_THUNK(std229_mapLoad395),
    PC_NATIVE_THUNK(evolutionSequenceEnd),
    PC_NATIVE_THUNK(std231_characterSetPathPaused),
    PC_NATIVE_THUNK(std232_characterApproachPlayer),
    PC_NATIVE_THUNK(fn_801CADA0),
    PC_NATIVE_THUNK(scriptGetEarthRibbon),
    PC_NATIVE_THUNK(std235_menuShowSaveMenu),
    PC_NATIVE_THUNK(std236_playerGetCouponsEarnedOnCurrentRun),
    PC_NATIVE_THUNK(fn_801CA7AC),
    PC_NATIVE_THUNK(fn_801CA728),
    PC_NATIVE_THUNK(std239_playerGetCouponsEarnedInLastArea),
    PC_NATIVE_THUNK(menuVexlornStatus),
    PC_NATIVE_THUNK(preReliveDisplayHokoraParticle),
    PC_NATIVE_THUNK(scriptGetDarkPointZeroVexlornNum),
    PC_NATIVE_THUNK(std243_shadowVexlornSetState),
    PC_NATIVE_THUNK(std244_spawnEffectAtPosition),
    PC_NATIVE_THUNK(menuSubOpenYesNo),
    PC_NATIVE_THUNK(std246_saveSetStatus578),
};
// Worked out from the array itself, so it follows the table; code that sees the table only as a
// pointer needs it to know where the rows end.
const unsigned pc_native_thunk_count = sizeof pc_native_thunks / sizeof pc_native_thunks[0];

}  // extern "C"

// Stops the build when a row is added or lost. Two rows swapped, or one replaced by another
// function, keep the count at 246 and pass, so the order has to be checked by eye against the std
// numbers.
static_assert(sizeof pc_native_thunks / sizeof pc_native_thunks[0] == 246, "one row per standard native");
// Native number n is row n of the natives table: the disc's address there is this native.
VASK_DATA_BIND_LIST(lbl_802E1CF0, 12, 0, 1, pc_native_thunks, PC_NATIVE_THUNK);

namespace {

// The kinds of a native's parameters in order ('i' integer or address, 'f' float): where
// the floats sit is what the thunks exist for, so the natives that take floats or six and
// more arguments are checked against the scripts' layout when this file compiles.
template <auto Fn>
struct Kinds;
// Matches a pointer to a plain function and takes its parameter list apart. Floating types become
// 'f' and everything else 'i', so pointers and integers of different widths look alike; the return
// type R plays no part. A function taking an integer and then a float gives "if", and one without
// parameters gives an empty string, for which the extra element holds the terminator.
template <typename R, typename... A, R (*Fn)(A...)>
struct Kinds<Fn> {
  static constexpr char value[sizeof...(A) + 1] = {(std::is_floating_point_v<A> ? 'f' : 'i')..., '\0'};
};

// Written out as a constexpr loop so that static_assert can call it while compiling. It stops at
// the first difference or at the end of a.
constexpr bool same(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  // True only if both strings ended together. For "if" against "iff" the loop stops at index 2,
  // where '\0' meets 'f', and the answer is false, so a missing last parameter is caught too.
  return *a == *b;
}

// The kinds argument must be a string literal, because it is also joined into the message: a
// failed check on fadeSet reads "fadeSet takes if". That message names the layout expected here,
// not the one declared, so the declaration has to be looked up to see what changed.
#define VASK_NATIVE_KINDS(fn, kinds) static_assert(same(Kinds<&fn>::value, kinds), #fn " takes " kinds)
// Listed for its six arguments, not for floats. The check fixes their number and that none is a
// float; it cannot tell whether two integers have changed places.
VASK_NATIVE_KINDS(scriptExecTask, "iiiiii");
// Integers and floats are counted separately, so the float here is the second parameter but the
// first entry of the float array. Were it declared as an integer, the thunk would look for it in
// the integer array, where the script did not put it.
VASK_NATIVE_KINDS(fadeSet, "if");
// Three floats and no integer, as in the camera natives that follow: the integer array is not used
// at all. Exchanging two of the coordinates in a declaration would still pass.
VASK_NATIVE_KINDS(cameraSetTargetPosXYZ, "fff");
VASK_NATIVE_KINDS(cameraSetTargetOfsXYZ, "fff");
VASK_NATIVE_KINDS(std040_cameraSetPosition, "fff");
VASK_NATIVE_KINDS(cameraSetRotation, "fff");
VASK_NATIVE_KINDS(cameraSetAnimeRate, "f");
// Three integers come before the float, while cameraMoveTargetXYZ further down takes four floats.
// The two names are easy to confuse, but their arguments lie in different arrays.
VASK_NATIVE_KINDS(cameraMoveTarget, "iiif");
VASK_NATIVE_KINDS(std058_characterCheckWithinBounds, "iiffff");
// The position comes as three separate floats after two integers; the native is not handed a
// pointer to a vector, as peopleSetPositionByIndex is in the hero's room start.
VASK_NATIVE_KINDS(std059_characterSetPosition, "iifff");
VASK_NATIVE_KINDS(peopleSetRotationDeg, "iifff");
// One integer more than std059_characterSetPosition ahead of the same three floats. The floats
// keep their slots in the float array, so only the integer side differs between the two.
VASK_NATIVE_KINDS(std061_characterMoveToPosition, "iiifff");
VASK_NATIVE_KINDS(std068_characterTurnToAngle, "iif");
VASK_NATIVE_KINDS(peopleSetWalkSpeed, "iif");
VASK_NATIVE_KINDS(peopleAddWalkList, "iifff");
// A single integer here, where the people natives above take two before their floats.
VASK_NATIVE_KINDS(floorCharacterSetPos, "ifff");
VASK_NATIVE_KINDS(fn_80165788, "ifff");
VASK_NATIVE_KINDS(cameraSetFloorDefault, "fff");
VASK_NATIVE_KINDS(cameraMovePositionXYZ, "ffff");
VASK_NATIVE_KINDS(cameraMoveRotationXYZ, "ffff");
// With a lone float the check guards the type itself: changed to an integer, the parameter would
// still be one argument, but it would be read from the other array.
VASK_NATIVE_KINDS(fn_80117330, "f");
VASK_NATIVE_KINDS(cameraSetHeight, "f");
VASK_NATIVE_KINDS(cameraSetDistance, "f");
VASK_NATIVE_KINDS(cameraSetRotY, "f");
VASK_NATIVE_KINDS(cameraSetFov, "f");
VASK_NATIVE_KINDS(cameraMoveTargetXYZ, "ffff");
VASK_NATIVE_KINDS(std157_sleep, "f");
// The same order update_chat uses when the hero turns to a speaker: group, id, the three
// coordinates and a last float, which it passes as 1.0.
VASK_NATIVE_KINDS(peopleTurnToPoint, "iiffff");
// Four integers fill the first four integer slots, and the float is again the first of its own
// array.
VASK_NATIVE_KINDS(std165_characterFaceCharacter, "iiiif");
// The fence check's push flag is its third integer, as the character built-ins declare it;
// the slots are the same as for "iifffffi".
VASK_NATIVE_KINDS(std170_cameraFocusOnCharacter, "iiifffff");
// The mail takes only its id; the two floats the scripts pass stay unread.
VASK_NATIVE_KINDS(mailMainSendByScrpt, "i");
// An integer follows the float. In the integer array it is simply the fifth entry, so the script's
// slots would be the same for "iiiiif", but the check compares the declared order and would refuse
// that spelling.
VASK_NATIVE_KINDS(std177_characterMoveToCharacter, "iiiifi");
VASK_NATIVE_KINDS(cameraReturn, "if");
// Six floats, the most in this list, filling six slots of the float array with no integer beside
// them.
VASK_NATIVE_KINDS(std244_spawnEffectAtPosition, "ffffff");
#undef VASK_NATIVE_KINDS

}  // namespace
