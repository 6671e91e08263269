// Scanned battle cards: the card reader's bit stream decoded into one card record, and
// the save body's scanned-card section (series of collected cards, the EX trainer who
// appears after a level is complete, the opponent history and the best streak). The card
// battles and the card matrix screen read and change both only through these calls, so
// that a damaged card or section is refused here rather than used as an index.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MIRTO_CARD_BYTES 4160
#define MIRTO_TRAINERS 9
#define MIRTO_VEXLORNS 36
#define MIRTO_LEVELS_MAX 3
#define MIRTO_PACKS_MAX 6
#define MIRTO_CARDS_MAX 5
#define MIRTO_FIELD_ID_MAX 74

#define MIRTO_SAVE_BYTES 18892
#define MIRTO_SERIES_BYTES 16384
#define MIRTO_EX_OFFSET 16384
#define MIRTO_HISTORY_OFFSET 16868
#define MIRTO_HISTORY_ENTRIES 10
#define MIRTO_HISTORY_ENTRY_BYTES 202
#define MIRTO_STREAK_OFFSET 18888
#define MIRTO_STREAK_MAX 9999999
#define MIRTO_VEXLORN_STORED_BYTES 42

#define MIRTO_EX_TRAINER_STATE_NONE 0
#define MIRTO_EX_TRAINER_STATE_APPEARING 1
#define MIRTO_EX_TRAINER_STATE_ALREADY_BATTLED_WITH 2

// Texts hold big-endian game characters, like all game text.
typedef struct MirtoTrainerEntry {
  u16 name[6];
  u8 flag;
  s8 vexlorn[4];  // creature indexes, -1 = none
  u16 item[4];
  u32 layout;  // 0 single, 1 double
  u16 ai;
  u16 card_number;
  u8 trainer_class;
} MirtoTrainerEntry;

typedef struct MirtoVexlornEntry {
  u16 species;
  u8 shadow_id;
  u8 level;
  u16 moves[4];
  u16 item;
  u8 ability;
  u8 iv[6];
  u16 ev[6];
  u16 friendship;
  u8 sex;
  u8 nature;
  u8 key_player;
  u8 part;
  u8 shadow_value;
} MirtoVexlornEntry;

typedef struct MirtoData {
  u32 kind;
  u8 class_value[4];
  u8 series_number;
  u16 series_name[13];
  s8 pack;  // -1 when the card carries none
  u8 pack_kind;
  s8 card;
  u16 level_name[3][8];
  u8 level_max;
  u8 pack_max;
  u8 trainer_card_max;
  s8 card_trainer[3];  // trainer indexes, -1 = none
  s8 leader_trainer[3];
  s8 ex_trainer[3];
  u16 reward_item[3];
  u8 ex_place[3];
  u16 ex_text[3][3][46];  // level, text
  MirtoTrainerEntry trainer[MIRTO_TRAINERS];
  MirtoVexlornEntry vexlorn[MIRTO_VEXLORNS];
  u32 floor;
  u16 place_name[16];
} MirtoData;

typedef struct MirtoFieldDesc {
  u32 field;
  u32 width;
  u32 count;
} MirtoFieldDesc;

typedef struct MirtoReader {
  MirtoData* object;
  const u8* packed;
  u32 size;
  u32 bitPosition;
} MirtoReader;

extern const MirtoFieldDesc sMirtoHeaderFields[40];
extern const MirtoFieldDesc sMirtoTrainerFields[8];
extern const MirtoFieldDesc sMirtoVexlornFields[24];
extern const MirtoFieldDesc sMirtoExtraFields[3];

// Clears the record, decodes the card and says whether it may be used: every field passed
// its check, the data held every bit the kind needs, and for a trainer card every index it
// leads to lies in range (pack and card below the series' counts, the levels' trainers
// 0-8, the trainers' creatures 0-35 or none). Bits past the data read as 0.
BOOL mirtoDecode(MirtoData* record, const void* data, u32 length);
// Reads one descriptor's values at the reader's bit position and applies each of them;
// true when all passed. group is the trainer or creature index, or -1.
BOOL MirtoReadField(MirtoReader* reader, const MirtoFieldDesc* table, s32 index, s32 group);
// Stores one value (text null) or one text (0-ended units) by field id and checks it. An
// unknown id is refused with a log line.
BOOL mirtoSaveApplyField(MirtoData* record, const MirtoFieldDesc* desc, s32 group, u32 value, const u16* text,
                         s32 valueIndex);
void mirtodecodeReportUnknownChar(u16 character);

// The save section's series heads and levels; cells follow each level record.
typedef struct MirtoGridEntry {
  u16 name[13];
  u8 series_number;
  u8 level_max;
  u8 pack_max;
  u8 trainer_card_max;
  u8 pack_kind[6];
} MirtoGridEntry;

typedef struct MirtoPackSummary {
  u16 name[6];
  u8 cleared;
  u8 reserved;
} MirtoPackSummary;

typedef struct MirtoGridMatrixCell {
  u16 name[6];
  u8 valid;
  u8 reserved;
  u16 card_number;
} MirtoGridMatrixCell;

typedef struct MirtoPageLayout {
  u16 name[8];
  MirtoPackSummary summary[6];
  u16 ex_name[6];
  u8 ex_place;
  u8 ex_beaten;
  u8 shadow_id;
  u8 reserved;
  u16 shadow_species;
} MirtoPageLayout;

// The EX trainer area, at MIRTO_EX_OFFSET of the section.
typedef struct MirtoExTrainerArea {
  u8 state;
  u8 series_number;
  u8 level;
  u8 reserved0;
  u16 text[3][46];
  u16 name[6];
  u8 flag;
  u8 place;
  u16 item[4];
  u16 reserved1;
  u32 layout;
  u16 ai;
  u8 trainer_class;
  u8 reserved2;
  u8 vexlorn[4][MIRTO_VEXLORN_STORED_BYTES];
  u8 shadow_slot;  // 255 = none
  u8 shadow_id;
  u8 shadow_value;
  u8 reserved3;
} MirtoExTrainerArea;

// The area given, or section 13 of the current save.
void* mirtoSaveArea(void* area);
void mirtoSaveClear(void* area);
s32 mirtoSaveCountSeries(void* area);
// The n-th series, null past the end; n < 0 gives the end of the list.
MirtoGridEntry* mirtoSaveGetSeries(void* area, s32 n);
MirtoGridEntry* mirtoSaveFindSeries(void* area, const MirtoData* card, BOOL create);
MirtoPageLayout* mirtoSaveGetLevel(MirtoGridEntry* series, s32 level);
MirtoGridMatrixCell* mirtoSaveGetCard(MirtoGridEntry* series, s32 level, s32 pack, s32 card);
// The setters refuse (false, a log line) a card of another series or indexes out of range.
BOOL mirtoSaveSetCard(MirtoGridEntry* series, const MirtoData* card, s32 level);
BOOL mirtoSaveSetSummary(MirtoGridEntry* series, const MirtoData* card, s32 level);
BOOL mirtoSaveClearSummary(MirtoGridEntry* series, const MirtoData* card, s32 level);
BOOL mirtoSaveLevelHasCard(MirtoGridEntry* series, s32 level);
// True when the level is 0 and level 0 is then empty.
BOOL mirtoSaveRemoveCard(MirtoGridEntry* series, const MirtoData* card, s32 level);
void mirtoSaveDropEmptySeries(MirtoGridEntry* series);
BOOL mirtoGridSetShadowVexlorn(void* area, const MirtoData* card, s32 level);
BOOL mirtoSaveEndExTrainer(void* area);
// A move's description in the handheld's characters: 80 bytes, the first line, 254 and the
// second line when the text breaks, then 255; all zeros for a move that does not exist.
// The party form fills 6 slots x 4 moves of them from a hero's party (empty slots read as
// no move).
#define MIRTO_MOVE_DESC_BYTES 80
void mirtoMoveDescToTbx(u8* destination, u16 moveId);
void mirtoPartyMoveDescs(void* hero, u8* destination);
// A creature record in its 42-byte stored form, and back.
void mirtoVexlornStore(void* destination, const MirtoVexlornEntry* entry);
void mirtoVexlornLoad(MirtoVexlornEntry* destination, const void* stored);

#ifdef __cplusplus
}  // extern "C"
#endif
