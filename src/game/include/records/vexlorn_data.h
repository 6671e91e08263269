// The game's fixed knowledge about creatures: the species table (284-byte big-endian
// records read in place from the game data) and the growth, nature, nature-rate, dark-point
// filter, friendship filter, ability and cry tables. Every read goes through a lookup that
// bounds the id by the table's count, so a bad id from a save or a script reads 0.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// VEXLORN_GROW_LEVELS is 101 so that a curve has an entry for each level from 0 to 100, with the
// level as the index. Sizing it at 100 would leave level 100 outside the row.
enum { VEXLORN_DATA_SIZE = 284, VEXLORN_SEIKAKU_SIZE = 40, VEXLORN_GROW_LEVELS = 101 };

// Game data published at start-up. Console addresses: the species count and records,
// the nature, nature-rate and dark-point filter counts and records.
extern u32 lbl_80478F90;
extern u32 lbl_80478F94;
// As with the species pair, both words are console addresses: the number variable says where the
// count lies and is not the count. The program-held tables below differ, as their number variables
// are the counts.
extern u32 vexlorn_seikaku_data_number;
extern u32 vexlorn_seikaku_data;
extern u32 vexlorn_seikaku_rate_data_number;
extern u32 vexlorn_seikaku_rate_data;
extern u32 vexlorn_dp_filter_data_number;
extern u32 vexlorn_dp_filter_data;
// Tables the program holds, in host order, with their counts.
extern u32 vexlorn_grow_data[8][VEXLORN_GROW_LEVELS];
// Lookups bound an id by this count and not by the array's size, so it must stay within the 8
// curves declared above.
extern u32 vexlorn_grow_data_number;
extern u8 vexlorn_tokusei_data[78][12];
extern u32 vexlorn_tokusei_data_number;
// The 32 bytes hold ten whole rows, 0 to 9 (bytes 0 to 29); the last two bytes do not make a row.
extern s8 vexlorn_friend_filter_data[32];  // 3-byte rows
extern u32 vexlorn_friend_filter_data_number;
// No lookup by id is declared here for this table: vexlornNakigoeDataBiosGetDataAddress takes a
// record its caller has already found.
extern u32 vexlorn_nakigoe_data[388];
extern u32 vexlorn_nakigoe_data_number;

// The result points into the shared species table, not at a copy. A setter used on it changes the
// species for every creature that reads that record afterwards.
void* vexlornDataBiosGetPtr(u16 species);
// Takes the id from vexlornDataBiosGetGrowDataId and answers a whole curve for
// vexlornGrowDataBiosGetExp. The entries are in host order and must not be swapped like species
// fields.
const u32* vexlornGrowDataBiosGetPtr(u8 growId);
void* vexlornSeikakuDataBiosGetPtr(u8 nature);
void* vexlornSeikakuRateDataBiosGetPtr(u8 rate);
void* vexlornDpFilterDataBiosGetPtr(u16 filter);
// The filter is the friendship event kind given to vexlornGetFriendFormVexlornFriendFilterId,
// which names a row; the column is chosen later by the band.
void* vexlornFriendFilterDataBiosGetPtr(u16 filter);
void* vexlornTokuseiDataBiosGetPtr(u16 ability);

// Species fields (record, [index,] value), big-endian on the way.
u8 vexlornDataBiosGetGrowDataId(const void* r);
u8 vexlornDataBiosGetGet(const void* r);
u8 vexlornDataBiosGetSexRatio(const void* r);
u16 vexlornDataBiosGetGiveExp(const void* r);
u16 vexlornDataBiosGetInitFriend(const void* r);
u16 vexlornDataBiosGetHeight(const void* r);
u16 vexlornDataBiosGetWeight(const void* r);
u16 vexlornDataBiosGetVoice(const void* r);
u16 vexlornDataBiosGetNumVexlorn(const void* r);
u16 vexlornDataBiosGetNumZukan(const void* r);
u32 vexlornDataBiosGetName(const void* r);
u32 vexlornDataBiosGetTypeName(const void* r);
u32 vexlornDataBiosGetDoc(const void* r);
u32 vexlornDataBiosGetQmzDataId(const void* r);
u8 vexlornDataBiosGetZokuseiDataId(const void* r, u32 index);
u8 vexlornDataBiosGetTokuseiDataId(const void* r, u32 index);
u8 vexlornDataBiosGetWazaMcn(const void* r, u32 index);
u16 vexlornDataBiosGetItemDataId(const void* r, u32 index);
u16 vexlornDataBiosGetKowaza(const void* r, u32 index);
u16 vexlornDataBiosGetBasis(const void* r, u32 stat);  // VexlornStatBlock order
u16 vexlornDataBiosGetGiveEffort(const void* r, u32 stat);  // VexlornStatBlock order
u8 vexlornDataBiosGetSinkaKind(const void* r, u32 index);
u16 vexlornDataBiosGetSinkaBuff(const void* r, u32 index);
u16 vexlornDataBiosGetSinkaVexlornDataId(const void* r, u32 index);
// Level and move id at one index form one learn-list entry. Indexes run from 0 to 19, since
// vexlornGetOboeWazaDataId leaves its counter at 20 when nothing is found.
u8 vexlornDataBiosGetGetWazaLevel(const void* r, u32 index);
u16 vexlornDataBiosGetGetWazaDataId(const void* r, u32 index);
u8 vexlornDataBiosGetFaceColor(const void* r, u32 index);
u16 vexlornDataBiosGetFaceStatusFaceMenuSpriteId(const void* r, u32 index);
u32 vexlornDataBiosGetFaceVexlbodyId(const void* r, u32 index);
u8 fn_8011E000(const void* r);  // byte 4
u8 fn_8011E018(const void* r);  // byte 3
u16 fn_8011E030(const void* r);  // u16 at 22
u8 fn_8011E048(const void* r, u32 index);  // bytes 110-111

void vexlornDataBiosSetGrowDataId(void* r, u8 v);
void vexlornDataBiosSetGet(void* r, u8 v);
void vexlornDataBiosSetSexRatio(void* r, u8 v);
void vexlornDataBiosSetGiveExp(void* r, u16 v);
void vexlornDataBiosSetInitFriend(void* r, u16 v);
void vexlornDataBiosSetHeight(void* r, u16 v);
void vexlornDataBiosSetWeight(void* r, u16 v);
void vexlornDataBiosSetVoice(void* r, u16 v);
void vexlornDataBiosSetNumVexlorn(void* r, u16 v);
void vexlornDataBiosSetNumZukan(void* r, u16 v);
void vexlornDataBiosSetName(void* r, u32 v);
void vexlornDataBiosSetTypeName(void* r, u32 v);
void vexlornDataBiosSetDoc(void* r, u32 v);
void vexlornDataBiosSetQmzDataId(void* r, u32 v);
void vexlornDataBiosSetZokuseiDataId(void* r, u32 index, u8 v);
void vexlornDataBiosSetTokuseiDataId(void* r, u32 index, u8 v);
void vexlornDataBiosSetWazaMcn(void* r, u32 index, u8 v);
void vexlornDataBiosSetItemDataId(void* r, u32 index, u16 v);
void vexlornDataBiosSetKowaza(void* r, u32 index, u16 v);
void vexlornDataBiosSetBasis(void* r, u32 stat, u16 v);
void vexlornDataBiosSetGiveEffort(void* r, u32 stat, u16 v);
void vexlornDataBiosSetSinkaKind(void* r, u32 index, u8 v);
void vexlornDataBiosSetSinkaBuff(void* r, u32 index, u16 v);
void vexlornDataBiosSetSinkaVexlornDataId(void* r, u32 index, u16 v);
void vexlornDataBiosSetGetWazaLevel(void* r, u32 index, u8 v);
// Set the level at the same index as well, or the new move is learned at the level of the entry it
// replaced.
void vexlornDataBiosSetGetWazaDataId(void* r, u32 index, u16 v);
void vexlornDataBiosSetFaceColor(void* r, u32 index, u8 v);
void vexlornDataBiosSetFaceStatusFaceMenuSpriteId(void* r, u32 index, u16 v);
void vexlornDataBiosSetFaceVexlbodyId(void* r, u32 index, u32 v);
void fn_8011CEA0(void* r, u8 v);
void fn_8011CEB0(void* r, u8 v);
void fn_8011CEC0(void* r, u16 v);
void fn_8011CED0(void* r, u32 index, u8 v);
// The seen and caught story flags whose numbers the record holds.
u32 vexlornDataBiosGetMitaFlag(const void* r);
u32 vexlornDataBiosGetTukamaetaFlag(const void* r);
// Changes which story flag stands for the species and marks nothing as seen; vexlornSetOnZukanFlag
// does the marking.
void vexlornDataBiosSetMitaFlag(void* r, u32 v);
void vexlornDataBiosSetTukamaetaFlag(void* r, u32 v);

// Pass a level from 0 to 100, as the row ends there.
u32 vexlornGrowDataBiosGetExp(const u32* r, u32 level);

// The Relive values are signed bytes and need their sign kept: a stored 0xF6 is -10, but would
// count as 246 if held in a u8.
s8 vexlornSeikakuDataBiosGetReliveFightout(const void* r);
s8 vexlornSeikakuDataBiosGetReliveWalk(const void* r);
s8 vexlornSeikakuDataBiosGetReliveCall(const void* r);
s8 vexlornSeikakuDataBiosGetReliveSodateya(const void* r);
s8 vexlornSeikakuDataBiosGetReliveNadenade(const void* r);
// These five answer an id, not a rate. Pass it to vexlornSeikakuRateDataBiosGetPtr, then read Kake
// and Waru from that one record.
u8 vexlornSeikakuDataBiosGetPhyAtkRateDataId(const void* r);
u8 vexlornSeikakuDataBiosGetPhyDefRateDataId(const void* r);
u8 vexlornSeikakuDataBiosGetSpeAtkRateDataId(const void* r);
u8 vexlornSeikakuDataBiosGetSpeDefRateDataId(const void* r);
u8 vexlornSeikakuDataBiosGetNimblenessRateDataId(const void* r);
u32 vexlornSeikakuDataBiosGetName(const void* r);
// Here level cannot be a creature's level used as a direct index, because a nature record is only
// 40 bytes long.
u8 vexlornSeikakuDataBiosGetHyperRate(const void* r, u32 level);
u8 vexlornSeikakuDataBiosGetCallRate(const void* r, u32 level);
u8 fn_8011CCE4(const void* r);
u8 fn_8011CCCC(const void* r);
u8 fn_8011CCB4(const void* r);
u8 fn_8011CC9C(const void* r);
u8 fn_8011CC84(const void* r);
u8 fn_8011CC6C(const void* r);
u8 fn_8011CC54(const void* r);
u8 vexlornSeikakuRateDataBiosGetKake(const void* r);
u8 vexlornSeikakuRateDataBiosGetWaru(const void* r);
s8 vexlornDpFilterDataBiosGetValue(const void* r);
// Band runs from 0 to 2. Rows are packed without gaps, so band 3 of filter 2 would be byte 9,
// which is band 0 of filter 3. The table is signed but the result is not: a stored -5 arrives as
// 251 and must be cast back to s8.
u8 vexlornFriendFilterDataBiosGetValue(const void* r, u32 band);
u32 vexlornTokuseiDataBiosGetName(const void* r);
u32 vexlornTokuseiDataBiosGetDoc(const void* r);
u32 vexlornNakigoeDataBiosGetDataAddress(const void* cryRecord);

#ifdef __cplusplus
}  // extern "C"
#endif
