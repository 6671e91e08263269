// The trainer AI's value, hit and damage handler that each row of the moves' handler table
// names (its first three slots), row by row: what the build binds the disc's console
// addresses in those slots to, and what fills the table in programs without the disc's data.
#include "ai/trainer_ai_handlers.h"
#include "battle/fight_presentation.h"
#include "kx/data_decl.h"
#include "kx/kx_uses.h"
#include "records/waza_data.h"

namespace {

// Keeps one row of three handler pointers per move function row, and gives them out in two ways:
// through a lookup by row and column, and through a fill that writes them as 32-bit addresses into
// waza_func_data. That table is flat, with five slots to a row; the first three come from kAiRows
// here and the last two from fightWazaWzxFuncDataAddress. The fill goes through the lookup, so
// both give the same handler for the same slot. waza_func_data_number is the state that steers the
// fill: zero lets it run, and it is set only once the rows are written.
struct Row {
  // The order of these three members is the column order: value is column 0, hit is 1 and damage
  // is 2, as the switch in fightTrainerAiWazaFuncDataRow spells out. Rows are initialised by
  // position, and the members share one type, so the compiler accepts a hit handler written in the
  // damage place without a word. Moving a member here changes the meaning of each line in kAiRows
  // unless the row macro is changed with it.
  FightTrainerAiWazaFunc value, hit, damage;
};

// clang-format off
#define VASK_WAZA_AI_ROW(value, hit, damage) {value, hit, damage}
// A row's place in this list is its index; the number at the end of a line is only a comment for
// the reader. Adding or dropping a line in the middle shifts the rows after it. The digits in a
// handler's name are not the row number: row 7 uses Hit004 and Damage004, as do rows 52, 53, 126
// and 257. Rows may also share hit and damage handlers yet differ in value: rows 9 and 192 both
// use Hit006 and Damage006, but with ValueTuikaMahi and ValueDenjihou. Rows 0, 355 and 357 name
// the Null handlers in all three places.
const Row kAiRows[] = {
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNull, fightTrainerAiWazaHitNull, fightTrainerAiWazaDamageNull),  // 0
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 1
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihukuAddsub, fightTrainerAiWazaHit043, fightTrainerAiWazaDamage043),  // 2
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit029, fightTrainerAiWazaDamage029),  // 3
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit029, fightTrainerAiWazaDamage029),  // 4
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 5
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit034, fightTrainerAiWazaDamage034),  // 6
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueIryokuHonoo, fightTrainerAiWazaHit004, fightTrainerAiWazaDamage004),  // 7
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaKoori, fightTrainerAiWazaHit005, fightTrainerAiWazaDamage005),  // 8
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaMahi, fightTrainerAiWazaHit006, fightTrainerAiWazaDamage006),  // 9
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 10
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 11
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueItigekihissatu, fightTrainerAiWazaHit038, fightTrainerAiWazaDamage038),  // 12
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKamaitati, fightTrainerAiWazaHit039, fightTrainerAiWazaDamage039),  // 13
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKougekiAppu, fightTrainerAiWazaHit050, fightTrainerAiWazaDamage050),  // 14
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 15
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit149, fightTrainerAiWazaDamage149),  // 16
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 17
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKyouseikoutai, fightTrainerAiWazaHit028, fightTrainerAiWazaDamage028),  // 18
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSorawotobu, fightTrainerAiWazaHit155, fightTrainerAiWazaDamage155),  // 19
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSokubaku, fightTrainerAiWazaHit042, fightTrainerAiWazaDamage042),  // 20
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 21
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 22
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaHirumi, fightTrainerAiWazaHit150, fightTrainerAiWazaDamage150),  // 23
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit044, fightTrainerAiWazaDamage044),  // 24
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 25
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit045, fightTrainerAiWazaDamage045),  // 26
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaHirumi, fightTrainerAiWazaHit031, fightTrainerAiWazaDamage031),  // 27
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMeityuuDaun, fightTrainerAiWazaHit023, fightTrainerAiWazaDamage023),  // 28
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaHirumi, fightTrainerAiWazaHit031, fightTrainerAiWazaDamage031),  // 29
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 30
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit029, fightTrainerAiWazaDamage029),  // 31
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueItigekihissatu, fightTrainerAiWazaHit038, fightTrainerAiWazaDamage038),  // 32
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 33
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaMahi, fightTrainerAiWazaHit006, fightTrainerAiWazaDamage006),  // 34
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSokubaku, fightTrainerAiWazaHit042, fightTrainerAiWazaDamage042),  // 35
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit048, fightTrainerAiWazaDamage048),  // 36
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueAbareru, fightTrainerAiWazaHit027, fightTrainerAiWazaDamage027),  // 37
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit198, fightTrainerAiWazaDamage198),  // 38
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueBougyoDaun, fightTrainerAiWazaHit019, fightTrainerAiWazaDamage019),  // 39
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaDoku, fightTrainerAiWazaHit002, fightTrainerAiWazaDamage002),  // 40
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaDoku, fightTrainerAiWazaHit077, fightTrainerAiWazaDamage077),  // 41
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit029, fightTrainerAiWazaDamage029),  // 42
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueBougyoDaun, fightTrainerAiWazaHit019, fightTrainerAiWazaDamage019),  // 43
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaHirumi, fightTrainerAiWazaHit031, fightTrainerAiWazaDamage031),  // 44
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKougekiDaun, fightTrainerAiWazaHit018, fightTrainerAiWazaDamage018),  // 45
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKyouseikoutai, fightTrainerAiWazaHit028, fightTrainerAiWazaDamage028),  // 46
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNemurare, fightTrainerAiWazaHit001, fightTrainerAiWazaDamage001),  // 47
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit049, fightTrainerAiWazaDamage049),  // 48
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTeiryouDameeji, fightTrainerAiWazaHit130, fightTrainerAiWazaDamage130),  // 49
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKanasibari, fightTrainerAiWazaHit086, fightTrainerAiWazaDamage086),  // 50
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouBougyoDaun, fightTrainerAiWazaHit069, fightTrainerAiWazaDamage069),  // 51
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueIryokuHonoo, fightTrainerAiWazaHit004, fightTrainerAiWazaDamage004),  // 52
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueIryokuHonoo, fightTrainerAiWazaHit004, fightTrainerAiWazaDamage004),  // 53
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSiroikiri, fightTrainerAiWazaHit046, fightTrainerAiWazaDamage046),  // 54
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 55
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 56
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 57
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaKoori, fightTrainerAiWazaHit005, fightTrainerAiWazaDamage005),  // 58
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaKoori, fightTrainerAiWazaHit005, fightTrainerAiWazaDamage005),  // 59
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouKonran, fightTrainerAiWazaHit076, fightTrainerAiWazaDamage076),  // 60
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouSubayasaDaun, fightTrainerAiWazaHit070, fightTrainerAiWazaDamage070),  // 61
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueOororabiimu, fightTrainerAiWazaHit068, fightTrainerAiWazaDamage068),  // 62
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHandou, fightTrainerAiWazaHit080, fightTrainerAiWazaDamage080),  // 63
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 64
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 65
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit048, fightTrainerAiWazaDamage048),  // 66
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit196, fightTrainerAiWazaDamage196),  // 67
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKauntaa, fightTrainerAiWazaHit089, fightTrainerAiWazaDamage089),  // 68
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTeiryouDameeji, fightTrainerAiWazaHit087, fightTrainerAiWazaDamage087),  // 69
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 70
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKyuusyuu, fightTrainerAiWazaHit003, fightTrainerAiWazaDamage003),  // 71
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKyuusyuu, fightTrainerAiWazaHit003, fightTrainerAiWazaDamage003),  // 72
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit084, fightTrainerAiWazaDamage084),  // 73
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTokukouAppu, fightTrainerAiWazaHit013, fightTrainerAiWazaDamage013),  // 74
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihukuAddsub, fightTrainerAiWazaHit043, fightTrainerAiWazaDamage043),  // 75
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSooraabiimu, fightTrainerAiWazaHit151, fightTrainerAiWazaDamage151),  // 76
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueDoku, fightTrainerAiWazaHit066, fightTrainerAiWazaDamage066),  // 77
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit067, fightTrainerAiWazaDamage067),  // 78
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNemurare, fightTrainerAiWazaHit001, fightTrainerAiWazaDamage001),  // 79
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueAbareru, fightTrainerAiWazaHit027, fightTrainerAiWazaDamage027),  // 80
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSubayasaDaun, fightTrainerAiWazaHit020, fightTrainerAiWazaDamage020),  // 81
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTeiryouDameeji, fightTrainerAiWazaHit041, fightTrainerAiWazaDamage041),  // 82
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHonoonouzu, fightTrainerAiWazaHit042, fightTrainerAiWazaDamage042),  // 83
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaMahi, fightTrainerAiWazaHit006, fightTrainerAiWazaDamage006),  // 84
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaMahi, fightTrainerAiWazaHit006, fightTrainerAiWazaDamage006),  // 85
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit067, fightTrainerAiWazaDamage067),  // 86
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaMahi, fightTrainerAiWazaHit152, fightTrainerAiWazaDamage152),  // 87
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 88
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueJisin, fightTrainerAiWazaHit147, fightTrainerAiWazaDamage147),  // 89
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueItigekihissatu, fightTrainerAiWazaHit038, fightTrainerAiWazaDamage038),  // 90
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSorawotobu, fightTrainerAiWazaHit155, fightTrainerAiWazaDamage155),  // 91
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueDoku, fightTrainerAiWazaHit033, fightTrainerAiWazaDamage033),  // 92
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouKonran, fightTrainerAiWazaHit076, fightTrainerAiWazaDamage076),  // 93
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouTokubouDaun, fightTrainerAiWazaHit072, fightTrainerAiWazaDamage072),  // 94
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNemurare, fightTrainerAiWazaHit001, fightTrainerAiWazaDamage001),  // 95
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKougekiAppu, fightTrainerAiWazaHit010, fightTrainerAiWazaDamage010),  // 96
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKousokuidou, fightTrainerAiWazaHit052, fightTrainerAiWazaDamage052),  // 97
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKouPuraioritii, fightTrainerAiWazaHit103, fightTrainerAiWazaDamage103),  // 98
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit081, fightTrainerAiWazaDamage081),  // 99
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNull, fightTrainerAiWazaHit153, fightTrainerAiWazaDamage153),  // 100
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTeiryouDameeji, fightTrainerAiWazaHit087, fightTrainerAiWazaDamage087),  // 101
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRandamuSentaku, fightTrainerAiWazaHit082, fightTrainerAiWazaDamage082),  // 102
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueBougyoDaun, fightTrainerAiWazaHit059, fightTrainerAiWazaDamage059),  // 103
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihirituAppu, fightTrainerAiWazaHit016, fightTrainerAiWazaDamage016),  // 104
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihuku2, fightTrainerAiWazaHit032, fightTrainerAiWazaDamage032),  // 105
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueBougyoAppu, fightTrainerAiWazaHit011, fightTrainerAiWazaDamage011),  // 106
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihirituAppu, fightTrainerAiWazaHit108, fightTrainerAiWazaDamage108),  // 107
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMeityuuDaun, fightTrainerAiWazaHit023, fightTrainerAiWazaDamage023),  // 108
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit049, fightTrainerAiWazaDamage049),  // 109
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueBougyoAppu, fightTrainerAiWazaHit011, fightTrainerAiWazaDamage011),  // 110
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMarukunaru, fightTrainerAiWazaHit156, fightTrainerAiWazaDamage156),  // 111
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueBougyoAppu, fightTrainerAiWazaHit051, fightTrainerAiWazaDamage051),  // 112
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHikarinokabe, fightTrainerAiWazaHit035, fightTrainerAiWazaDamage035),  // 113
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKuroikiri, fightTrainerAiWazaHit025, fightTrainerAiWazaDamage025),  // 114
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRihurekutaa, fightTrainerAiWazaHit065, fightTrainerAiWazaDamage065),  // 115
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit047, fightTrainerAiWazaDamage047),  // 116
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit026, fightTrainerAiWazaDamage026),  // 117
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTokubetuYuusen, fightTrainerAiWazaHit083, fightTrainerAiWazaDamage083),  // 118
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueOomugaesi, fightTrainerAiWazaHit009, fightTrainerAiWazaDamage009),  // 119
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueJibaku, fightTrainerAiWazaHit007, fightTrainerAiWazaDamage007),  // 120
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 121
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaMahi, fightTrainerAiWazaHit006, fightTrainerAiWazaDamage006),  // 122
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaDoku, fightTrainerAiWazaHit002, fightTrainerAiWazaDamage002),  // 123
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaDoku, fightTrainerAiWazaHit002, fightTrainerAiWazaDamage002),  // 124
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaHirumi, fightTrainerAiWazaHit031, fightTrainerAiWazaDamage031),  // 125
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueIryokuHonoo, fightTrainerAiWazaHit004, fightTrainerAiWazaDamage004),  // 126
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 127
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSokubaku, fightTrainerAiWazaHit042, fightTrainerAiWazaDamage042),  // 128
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHittyuu, fightTrainerAiWazaHit017, fightTrainerAiWazaDamage017),  // 129
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRokettoZutuki, fightTrainerAiWazaHit145, fightTrainerAiWazaDamage145),  // 130
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit029, fightTrainerAiWazaDamage029),  // 131
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouSubayasaDaun, fightTrainerAiWazaHit070, fightTrainerAiWazaDamage070),  // 132
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueDowasure, fightTrainerAiWazaHit054, fightTrainerAiWazaDamage054),  // 133
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMeityuuDaun, fightTrainerAiWazaHit023, fightTrainerAiWazaDamage023),  // 134
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihuku2, fightTrainerAiWazaHit157, fightTrainerAiWazaDamage157),  // 135
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit045, fightTrainerAiWazaDamage045),  // 136
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit067, fightTrainerAiWazaDamage067),  // 137
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueYumekui, fightTrainerAiWazaHit008, fightTrainerAiWazaDamage008),  // 138
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueDoku, fightTrainerAiWazaHit066, fightTrainerAiWazaDamage066),  // 139
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit029, fightTrainerAiWazaDamage029),  // 140
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKyuusyuu, fightTrainerAiWazaHit003, fightTrainerAiWazaDamage003),  // 141
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNemurare, fightTrainerAiWazaHit001, fightTrainerAiWazaDamage001),  // 142
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueGoddobaado, fightTrainerAiWazaHit075, fightTrainerAiWazaDamage075),  // 143
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRandamuSentaku, fightTrainerAiWazaHit057, fightTrainerAiWazaDamage057),  // 144
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouSubayasaDaun, fightTrainerAiWazaHit070, fightTrainerAiWazaDamage070),  // 145
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouKonran, fightTrainerAiWazaHit076, fightTrainerAiWazaDamage076),  // 146
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit001, fightTrainerAiWazaDamage001),  // 147
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMeityuuDaun, fightTrainerAiWazaHit023, fightTrainerAiWazaDamage023),  // 148
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTeiryouDameeji, fightTrainerAiWazaHit088, fightTrainerAiWazaDamage088),  // 149
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNull, fightTrainerAiWazaHit085, fightTrainerAiWazaDamage085),  // 150
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueBougyoAppu, fightTrainerAiWazaHit051, fightTrainerAiWazaDamage051),  // 151
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihukuAddsub, fightTrainerAiWazaHit043, fightTrainerAiWazaDamage043),  // 152
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueJibaku, fightTrainerAiWazaHit007, fightTrainerAiWazaDamage007),  // 153
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit029, fightTrainerAiWazaDamage029),  // 154
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit044, fightTrainerAiWazaDamage044),  // 155
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNemuru, fightTrainerAiWazaHit037, fightTrainerAiWazaDamage037),  // 156
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaHirumi, fightTrainerAiWazaHit031, fightTrainerAiWazaDamage031),  // 157
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaHirumi, fightTrainerAiWazaHit031, fightTrainerAiWazaDamage031),  // 158
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKougekiAppu, fightTrainerAiWazaHit010, fightTrainerAiWazaDamage010),  // 159
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRandamuSentaku, fightTrainerAiWazaHit030, fightTrainerAiWazaDamage030),  // 160
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToraiatakku, fightTrainerAiWazaHit036, fightTrainerAiWazaDamage036),  // 161
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueIkarinomaeba, fightTrainerAiWazaHit040, fightTrainerAiWazaDamage040),  // 162
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihukuAddsub, fightTrainerAiWazaHit043, fightTrainerAiWazaDamage043),  // 163
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMigawari, fightTrainerAiWazaHit079, fightTrainerAiWazaDamage079),  // 164
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNull, fightTrainerAiWazaHit048, fightTrainerAiWazaDamage048),  // 165
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNull, fightTrainerAiWazaHit095, fightTrainerAiWazaDamage095),  // 166
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit104, fightTrainerAiWazaDamage104),  // 167
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueDouguUbau, fightTrainerAiWazaHit105, fightTrainerAiWazaDamage105),  // 168
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKoukanKinsi, fightTrainerAiWazaHit106, fightTrainerAiWazaDamage106),  // 169
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRokkuon, fightTrainerAiWazaHit094, fightTrainerAiWazaDamage094),  // 170
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueAkumu, fightTrainerAiWazaHit107, fightTrainerAiWazaDamage107),  // 171
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueJikokaitou, fightTrainerAiWazaHit125, fightTrainerAiWazaDamage125),  // 172
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNemuriKoudou, fightTrainerAiWazaHit092, fightTrainerAiWazaDamage092),  // 173
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNoroi, fightTrainerAiWazaHit109, fightTrainerAiWazaDamage109),  // 174
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit099, fightTrainerAiWazaDamage099),  // 175
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRandamuSentaku, fightTrainerAiWazaHit093, fightTrainerAiWazaDamage093),  // 176
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihukuAddsub, fightTrainerAiWazaHit043, fightTrainerAiWazaDamage043),  // 177
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSubayasaDaun, fightTrainerAiWazaHit060, fightTrainerAiWazaDamage060),  // 178
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit099, fightTrainerAiWazaDamage099),  // 179
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueUrami, fightTrainerAiWazaHit100, fightTrainerAiWazaDamage100),  // 180
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaKoori, fightTrainerAiWazaHit005, fightTrainerAiWazaDamage005),  // 181
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMamoru, fightTrainerAiWazaHit111, fightTrainerAiWazaDamage111),  // 182
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKouPuraioritii, fightTrainerAiWazaHit103, fightTrainerAiWazaDamage103),  // 183
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSubayasaDaun, fightTrainerAiWazaHit060, fightTrainerAiWazaDamage060),  // 184
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHittyuu, fightTrainerAiWazaHit017, fightTrainerAiWazaDamage017),  // 185
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit049, fightTrainerAiWazaDamage049),  // 186
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHaradaiko, fightTrainerAiWazaHit142, fightTrainerAiWazaDamage142),  // 187
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaDoku, fightTrainerAiWazaHit002, fightTrainerAiWazaDamage002),  // 188
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueDorokake, fightTrainerAiWazaHit073, fightTrainerAiWazaDamage073),  // 189
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouMeityuuDaun, fightTrainerAiWazaHit073, fightTrainerAiWazaDamage073),  // 190
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMakibisi, fightTrainerAiWazaHit112, fightTrainerAiWazaDamage112),  // 191
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueDenjihou, fightTrainerAiWazaHit006, fightTrainerAiWazaDamage006),  // 192
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMiyaburu, fightTrainerAiWazaHit113, fightTrainerAiWazaDamage113),  // 193
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMitizure, fightTrainerAiWazaHit098, fightTrainerAiWazaDamage098),  // 194
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit114, fightTrainerAiWazaDamage114),  // 195
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKogoerukaze, fightTrainerAiWazaHit070, fightTrainerAiWazaDamage070),  // 196
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMamoru, fightTrainerAiWazaHit111, fightTrainerAiWazaDamage111),  // 197
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit029, fightTrainerAiWazaDamage029),  // 198
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRokkuon, fightTrainerAiWazaHit094, fightTrainerAiWazaDamage094),  // 199
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueAbareru, fightTrainerAiWazaHit027, fightTrainerAiWazaDamage027),  // 200
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSunaarasi, fightTrainerAiWazaHit115, fightTrainerAiWazaDamage115),  // 201
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKyuusyuu, fightTrainerAiWazaHit003, fightTrainerAiWazaDamage003),  // 202
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKoraeru, fightTrainerAiWazaHit116, fightTrainerAiWazaDamage116),  // 203
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKougekiDaun, fightTrainerAiWazaHit058, fightTrainerAiWazaDamage058),  // 204
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKorogaru, fightTrainerAiWazaHit117, fightTrainerAiWazaDamage117),  // 205
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit101, fightTrainerAiWazaDamage101),  // 206
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueIbaru, fightTrainerAiWazaHit118, fightTrainerAiWazaDamage118),  // 207
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihuku2, fightTrainerAiWazaHit157, fightTrainerAiWazaDamage157),  // 208
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaMahi, fightTrainerAiWazaHit006, fightTrainerAiWazaDamage006),  // 209
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit119, fightTrainerAiWazaDamage119),  // 210
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHaganenotubasa, fightTrainerAiWazaHit138, fightTrainerAiWazaDamage138),  // 211
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKoukanKinsi, fightTrainerAiWazaHit106, fightTrainerAiWazaDamage106),  // 212
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit120, fightTrainerAiWazaDamage120),  // 213
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNemuriKoudou, fightTrainerAiWazaHit097, fightTrainerAiWazaDamage097),  // 214
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueAroma, fightTrainerAiWazaHit102, fightTrainerAiWazaDamage102),  // 215
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit121, fightTrainerAiWazaDamage121),  // 216
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit122, fightTrainerAiWazaDamage122),  // 217
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit123, fightTrainerAiWazaDamage123),  // 218
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit124, fightTrainerAiWazaDamage124),  // 219
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueItamiwake, fightTrainerAiWazaHit091, fightTrainerAiWazaDamage091),  // 220
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueJikokaitou, fightTrainerAiWazaHit125, fightTrainerAiWazaDamage125),  // 221
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueJisin, fightTrainerAiWazaHit126, fightTrainerAiWazaDamage126),  // 222
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueBakuretuPanti, fightTrainerAiWazaHit076, fightTrainerAiWazaDamage076),  // 223
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 224
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaMahi, fightTrainerAiWazaHit006, fightTrainerAiWazaDamage006),  // 225
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueBatontatti, fightTrainerAiWazaHit127, fightTrainerAiWazaDamage127),  // 226
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueAnkooru, fightTrainerAiWazaHit090, fightTrainerAiWazaDamage090),  // 227
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueOiuti, fightTrainerAiWazaHit128, fightTrainerAiWazaDamage128),  // 228
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit129, fightTrainerAiWazaDamage129),  // 229
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihiDaun, fightTrainerAiWazaHit024, fightTrainerAiWazaDamage024),  // 230
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouBougyoDaun, fightTrainerAiWazaHit069, fightTrainerAiWazaDamage069),  // 231
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaKougekiAppu, fightTrainerAiWazaHit139, fightTrainerAiWazaDamage139),  // 232
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueAteminage, fightTrainerAiWazaHit078, fightTrainerAiWazaDamage078),  // 233
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihuku1, fightTrainerAiWazaHit132, fightTrainerAiWazaDamage132),  // 234
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihuku1, fightTrainerAiWazaHit133, fightTrainerAiWazaDamage133),  // 235
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihuku1, fightTrainerAiWazaHit134, fightTrainerAiWazaDamage134),  // 236
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTokubetuYuusen, fightTrainerAiWazaHit135, fightTrainerAiWazaDamage135),  // 237
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihukuAddsub, fightTrainerAiWazaHit043, fightTrainerAiWazaDamage043),  // 238
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaHirumi, fightTrainerAiWazaHit146, fightTrainerAiWazaDamage146),  // 239
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueAmagoi, fightTrainerAiWazaHit136, fightTrainerAiWazaDamage136),  // 240
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNihonbare, fightTrainerAiWazaHit137, fightTrainerAiWazaDamage137),  // 241
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouTokubouDaun, fightTrainerAiWazaHit072, fightTrainerAiWazaDamage072),  // 242
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMiraakooto, fightTrainerAiWazaHit144, fightTrainerAiWazaDamage144),  // 243
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueJikoanji, fightTrainerAiWazaHit143, fightTrainerAiWazaDamage143),  // 244
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKouPuraioritii, fightTrainerAiWazaHit103, fightTrainerAiWazaDamage103),  // 245
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueZennouryokuappu, fightTrainerAiWazaHit140, fightTrainerAiWazaDamage140),  // 246
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouTokubouDaun, fightTrainerAiWazaHit072, fightTrainerAiWazaDamage072),  // 247
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit148, fightTrainerAiWazaDamage148),  // 248
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouBougyoDaun, fightTrainerAiWazaHit069, fightTrainerAiWazaDamage069),  // 249
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSokubaku, fightTrainerAiWazaHit042, fightTrainerAiWazaDamage042),  // 250
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit154, fightTrainerAiWazaDamage154),  // 251
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNekodamasi, fightTrainerAiWazaHit158, fightTrainerAiWazaDamage158),  // 252
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSawagu, fightTrainerAiWazaHit159, fightTrainerAiWazaDamage159),  // 253
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTakuwaeru, fightTrainerAiWazaHit160, fightTrainerAiWazaDamage160),  // 254
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit161, fightTrainerAiWazaDamage161),  // 255
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihuku2, fightTrainerAiWazaHit162, fightTrainerAiWazaDamage162),  // 256
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueIryokuHonoo, fightTrainerAiWazaHit004, fightTrainerAiWazaDamage004),  // 257
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueArare, fightTrainerAiWazaHit164, fightTrainerAiWazaDamage164),  // 258
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRandamuSentaku, fightTrainerAiWazaHit165, fightTrainerAiWazaDamage165),  // 259
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueOdareru, fightTrainerAiWazaHit166, fightTrainerAiWazaDamage166),  // 260
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueOnibi, fightTrainerAiWazaHit167, fightTrainerAiWazaDamage167),  // 261
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMitizure, fightTrainerAiWazaHit168, fightTrainerAiWazaDamage168),  // 262
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit169, fightTrainerAiWazaDamage169),  // 263
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKiaipanti, fightTrainerAiWazaHit170, fightTrainerAiWazaDamage170),  // 264
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKituke, fightTrainerAiWazaHit171, fightTrainerAiWazaDamage171),  // 265
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKonoyubitomare, fightTrainerAiWazaHit172, fightTrainerAiWazaDamage172),  // 266
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSizennotikara, fightTrainerAiWazaHit173, fightTrainerAiWazaDamage173),  // 267
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueJyuuden, fightTrainerAiWazaHit174, fightTrainerAiWazaDamage174),  // 268
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRandamuSentaku, fightTrainerAiWazaHit175, fightTrainerAiWazaDamage175),  // 269
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTedasuke, fightTrainerAiWazaHit176, fightTrainerAiWazaDamage176),  // 270
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValuetorikku, fightTrainerAiWazaHit177, fightTrainerAiWazaDamage177),  // 271
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRandamuSentaku, fightTrainerAiWazaHit178, fightTrainerAiWazaDamage178),  // 272
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit179, fightTrainerAiWazaDamage179),  // 273
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTokubetuYuusen, fightTrainerAiWazaHit180, fightTrainerAiWazaDamage180),  // 274
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit181, fightTrainerAiWazaDamage181),  // 275
    VASK_WAZA_AI_ROW(fightAiValueSoubiItem17, fightTrainerAiWazaHit182, fightTrainerAiWazaDamage182),  // 276
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMajikkukooto, fightTrainerAiWazaHit183, fightTrainerAiWazaDamage183),  // 277
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRisaikuru, fightTrainerAiWazaHit184, fightTrainerAiWazaDamage184),  // 278
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRibenji, fightTrainerAiWazaHit185, fightTrainerAiWazaDamage185),  // 279
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKawarawari, fightTrainerAiWazaHit186, fightTrainerAiWazaDamage186),  // 280
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNemurare, fightTrainerAiWazaHit187, fightTrainerAiWazaDamage187),  // 281
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHatakiotosu, fightTrainerAiWazaHit188, fightTrainerAiWazaDamage188),  // 282
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueGamusyara, fightTrainerAiWazaHit189, fightTrainerAiWazaDamage189),  // 283
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit190, fightTrainerAiWazaDamage190),  // 284
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSukirusuwappu, fightTrainerAiWazaHit191, fightTrainerAiWazaDamage191),  // 285
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit192, fightTrainerAiWazaDamage192),  // 286
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRihuressyu, fightTrainerAiWazaHit193, fightTrainerAiWazaDamage193),  // 287
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMitizure, fightTrainerAiWazaHit194, fightTrainerAiWazaDamage194),  // 288
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueYokodori, fightTrainerAiWazaHit195, fightTrainerAiWazaDamage195),  // 289
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHimitunotikara, fightTrainerAiWazaHit197, fightTrainerAiWazaDamage197),  // 290
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSorawotobu, fightTrainerAiWazaHit155, fightTrainerAiWazaDamage155),  // 291
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit029, fightTrainerAiWazaDamage029),  // 292
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRandamuSentaku, fightTrainerAiWazaHit213, fightTrainerAiWazaDamage213),  // 293
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTokukouAppu, fightTrainerAiWazaHit053, fightTrainerAiWazaDamage053),  // 294
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouTokubouDaun, fightTrainerAiWazaHit072, fightTrainerAiWazaDamage072),  // 295
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouTokukouDaun, fightTrainerAiWazaHit071, fightTrainerAiWazaDamage071),  // 296
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKougekiDaun, fightTrainerAiWazaHit058, fightTrainerAiWazaDamage058),  // 297
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHurahuradansu, fightTrainerAiWazaHit199, fightTrainerAiWazaDamage199),  // 298
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueBureizukikku, fightTrainerAiWazaHit200, fightTrainerAiWazaDamage200),  // 299
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit201, fightTrainerAiWazaDamage201),  // 300
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKorogaru, fightTrainerAiWazaHit117, fightTrainerAiWazaDamage117),  // 301
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaHirumi, fightTrainerAiWazaHit150, fightTrainerAiWazaDamage150),  // 302
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihuku2, fightTrainerAiWazaHit032, fightTrainerAiWazaDamage032),  // 303
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 304
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueDokudokunokiba, fightTrainerAiWazaHit202, fightTrainerAiWazaDamage202),  // 305
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouBougyoDaun, fightTrainerAiWazaHit069, fightTrainerAiWazaDamage069),  // 306
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHandou, fightTrainerAiWazaHit080, fightTrainerAiWazaDamage080),  // 307
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHandou, fightTrainerAiWazaHit080, fightTrainerAiWazaDamage080),  // 308
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaKougekiAppu, fightTrainerAiWazaHit139, fightTrainerAiWazaDamage139),  // 309
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaHirumi, fightTrainerAiWazaHit150, fightTrainerAiWazaDamage150),  // 310
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueUezaabooru, fightTrainerAiWazaHit203, fightTrainerAiWazaDamage203),  // 311
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueAroma, fightTrainerAiWazaHit102, fightTrainerAiWazaDamage102),  // 312
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTokubouDaun, fightTrainerAiWazaHit062, fightTrainerAiWazaDamage062),  // 313
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihukuAddsub, fightTrainerAiWazaHit043, fightTrainerAiWazaDamage043),  // 314
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueOobaahiito, fightTrainerAiWazaHit204, fightTrainerAiWazaDamage204),  // 315
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMiyaburu, fightTrainerAiWazaHit113, fightTrainerAiWazaDamage113),  // 316
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKanarazuSubayasaDaun, fightTrainerAiWazaHit070, fightTrainerAiWazaDamage070),  // 317
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueZennouryokuappu, fightTrainerAiWazaHit140, fightTrainerAiWazaDamage140),  // 318
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTokubouDaun, fightTrainerAiWazaHit062, fightTrainerAiWazaDamage062),  // 319
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNemurare, fightTrainerAiWazaHit001, fightTrainerAiWazaDamage001),  // 320
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKusuguruDaun, fightTrainerAiWazaHit205, fightTrainerAiWazaDamage205),  // 321
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKosumopawaa, fightTrainerAiWazaHit206, fightTrainerAiWazaDamage206),  // 322
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit190, fightTrainerAiWazaDamage190),  // 323
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouKonran, fightTrainerAiWazaHit076, fightTrainerAiWazaDamage076),  // 324
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHittyuu, fightTrainerAiWazaHit017, fightTrainerAiWazaDamage017),  // 325
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikaHirumi, fightTrainerAiWazaHit150, fightTrainerAiWazaDamage150),  // 326
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit207, fightTrainerAiWazaDamage207),  // 327
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueSokubaku, fightTrainerAiWazaHit042, fightTrainerAiWazaDamage042),  // 328
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueItigekihissatu, fightTrainerAiWazaHit038, fightTrainerAiWazaDamage038),  // 329
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouMeityuuDaun, fightTrainerAiWazaHit073, fightTrainerAiWazaDamage073),  // 330
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit029, fightTrainerAiWazaDamage029),  // 331
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHittyuu, fightTrainerAiWazaHit017, fightTrainerAiWazaDamage017),  // 332
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit029, fightTrainerAiWazaDamage029),  // 333
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueBougyoAppu, fightTrainerAiWazaHit051, fightTrainerAiWazaDamage051),  // 334
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKoukanKinsi, fightTrainerAiWazaHit106, fightTrainerAiWazaDamage106),  // 335
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKougekiAppu, fightTrainerAiWazaHit010, fightTrainerAiWazaDamage010),  // 336
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit000, fightTrainerAiWazaDamage000),  // 337
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHandou, fightTrainerAiWazaHit080, fightTrainerAiWazaDamage080),  // 338
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueBirudoAppu, fightTrainerAiWazaHit208, fightTrainerAiWazaDamage208),  // 339
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTobihaneru, fightTrainerAiWazaHit155, fightTrainerAiWazaDamage155),  // 340
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKanarazuSubayasaDaun, fightTrainerAiWazaHit070, fightTrainerAiWazaDamage070),  // 341
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValuePoizunteeru, fightTrainerAiWazaHit209, fightTrainerAiWazaDamage209),  // 342
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueDouguUbau, fightTrainerAiWazaHit105, fightTrainerAiWazaDamage105),  // 343
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit198, fightTrainerAiWazaDamage198),  // 344
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHittyuu, fightTrainerAiWazaHit017, fightTrainerAiWazaDamage017),  // 345
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit210, fightTrainerAiWazaDamage210),  // 346
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueMeisou, fightTrainerAiWazaHit211, fightTrainerAiWazaDamage211),  // 347
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueKaihukuAddsub, fightTrainerAiWazaHit043, fightTrainerAiWazaDamage043),  // 348
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueRyuunomai, fightTrainerAiWazaHit212, fightTrainerAiWazaDamage212),  // 349
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit029, fightTrainerAiWazaDamage029),  // 350
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueHittyuu, fightTrainerAiWazaHit017, fightTrainerAiWazaDamage017),  // 351
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuikouKonran, fightTrainerAiWazaHit076, fightTrainerAiWazaDamage076),  // 352
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueToriaezutukae, fightTrainerAiWazaHit148, fightTrainerAiWazaDamage148),  // 353
    VASK_WAZA_AI_ROW(fightAiValueSoubiItem17, fightTrainerAiWazaHit204, fightTrainerAiWazaDamage204),  // 354
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNull, fightTrainerAiWazaHitNull, fightTrainerAiWazaDamageNull),  // 355
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueTuujouIryoku, fightTrainerAiWazaHit048, fightTrainerAiWazaDamage048),  // 356
    VASK_WAZA_AI_ROW(fightTrainerAiWazaValueNull, fightTrainerAiWazaHitNull, fightTrainerAiWazaDamageNull),  // 357
};
// clang-format on
#undef VASK_WAZA_AI_ROW
// The array is declared without a size, so its length is the number of lines written, and this
// check ties that length to the row count used by the lookup and the fill. The list runs from 0 to
// 357, which makes 358 rows. With fewer lines than WAZA_FUNC_ROWS, the bounds check in the lookup
// would let an index run past the array; with more, the extra rows could not be reached through
// it. Only the count is checked: two swapped lines, or a wrong handler in a line, still compile.
static_assert(sizeof kAiRows / sizeof kAiRows[0] == WAZA_FUNC_ROWS, "one line a row");

}  // namespace

// This has to stand after kAiRows, whose name it uses, and at file scope outside the unnamed
// namespace. VASK_WAZA_AI_ROW is handed over as a bare name: its definition was dropped after the
// list, and without parentheses it would not expand into a row in any case. The name given here
// must therefore stay spelled as it is in the lines of the list, so rename both together.
VASK_DATA_BIND_LIST(waza_func_data, 20, 0, 0, kAiRows, VASK_WAZA_AI_ROW);

extern "C" {

// Gives the handler for one slot by indexing kAiRows and then picking a member by column. kAiRows
// is local to this source file, so this is the way for other code to read a single entry. A null
// result means that the row or column lies outside what the list holds. It is not the same as a
// Null handler, which is a real function with an address: row 0, column 0 gives
// fightTrainerAiWazaValueNull, while row 0, column 3 gives nullptr. Callers that may pass other
// columns have to test the result before calling through it.
FightTrainerAiWazaFunc fightTrainerAiWazaFuncDataRow(u32 row, u32 column) {
  // The check comes before the array is touched. As row is unsigned, one comparison covers both
  // ends: a caller's -1 arrives as 4294967295 and is turned away like any other large number. With
  // 358 rows, 357 is the last index that passes and 358 is the first that gives nullptr.
  if (row >= WAZA_FUNC_ROWS) return nullptr;
  // The members are picked by name and not by treating the struct as an array of three pointers,
  // so the lookup does not depend on how Row is laid out in memory. The case numbers are the slot
  // numbers within a row of waza_func_data, and the fill relies on that when it uses one column
  // number both for the lookup and for the place it writes to.
  switch (column) {
    // For row 12 this gives fightTrainerAiWazaValueItigekihissatu, which the fill puts at index 12
    // * 5 + 0 = 60. Some rows, such as 100, 150, 165 and 166, have the Null handler here and
    // numbered handlers in the other two columns, so a Null value handler does not mean that the
    // whole row is empty.
    case 0: return kAiRows[row].value;
    // For row 12 this gives fightTrainerAiWazaHit038, bound for index 61. Rows 32, 90 and 329 name
    // the same function, so a change made inside a handler reaches all the rows that list it;
    // search the list for its name first.
    case 1: return kAiRows[row].hit;
    // For row 12 this gives fightTrainerAiWazaDamage038, bound for index 62. Hit and damage
    // handlers are listed in pairs with the same number, as with 038 and 038 here, which makes a
    // slip in a line easy to spot by eye.
    case 2: return kAiRows[row].damage;
    // Columns 3 and 4 exist in waza_func_data but have no member in Row, so they end here along
    // with any larger number. The fill gets those two from fightWazaWzxFuncDataAddress and never
    // asks this function for them. The return is also needed so that no path reaches the end of
    // the function without a value.
    default: return nullptr;
  }
}

// Builds the whole table in one pass, row by row and slot by slot, and then records how many rows
// it holds. It takes no arguments and reports nothing back; whether it did any work can only be
// seen from waza_func_data_number having been zero before the call. After a full pass, 358 rows of
// five slots, or 1790 entries, have been written. Code that reads the table in a program relying
// on this fill must run after it.
void fightTrainerAiWazaFuncDataFill(void) {
  // A count other than zero means that the table already has its rows, either from an earlier call
  // or because the program came with them, and they are left as they are. This makes repeated
  // calls harmless: the second one returns here without writing. Without the test, a table that
  // was already filled would have its slots overwritten with the addresses of this program's
  // handlers.
  if (waza_func_data_number != 0) return;
  // The bound is the same constant that the static_assert holds kAiRows to, so each row visited
  // here has a line in the list and passes the bounds check in the lookup. The rows lie one after
  // another in the flat table, each starting at row * 5: row 0 takes indices 0 to 4, row 1 takes 5
  // to 9, and row 357 takes 1785 to 1789. The table must have room for all of them.
  for (u32 row = 0; row < WAZA_FUNC_ROWS; ++row) {
    // Covers the three slots that kAiRows supplies. Both row and column are in range here, so the
    // lookup gives a handler and not its nullptr answer. For row 7 and column 1 the index is 7 * 5
    // + 1 = 36, and the entry becomes the address of fightTrainerAiWazaHit004. The slots hold
    // 32-bit addresses and not native pointers, so the function pointer is first cast to a plain
    // data pointer and then narrowed by kx_addr32. The bound of 3 has to follow the number of
    // members in Row.
    for (u32 column = 0; column < 3; ++column)
      // Handlers live in the game program, linked below 4 GB.
      waza_func_data[row * 5 + column] =
          kx_addr32(reinterpret_cast<const void*>(fightTrainerAiWazaFuncDataRow(row, column)), __FILE__, __LINE__);
    // Covers the remaining two slots, starting where the loop above stopped so that the five slots
    // of a row are each written once. The column number is passed on unchanged, so
    // fightWazaWzxFuncDataAddress is asked for 3 and 4, counted from the start of the full row and
    // not from zero. For row 7 these go to indices 38 and 39. The result is stored as it comes,
    // without kx_addr32, because that function already gives an address in the form the table
    // holds. The 5 here and in the index is the row width, and the two must change together.
    for (u32 column = 3; column < 5; ++column)
      waza_func_data[row * 5 + column] = fightWazaWzxFuncDataAddress(row, column);
  }
  // Set last, so that the count does not announce rows before both inner loops have written them.
  // It is the number of rows, 358, and not the number of slots, 1790. It also closes the guard at
  // the top of the function: from here on, further calls return at once. Setting it before the
  // loops would leave a table that claims to be complete while it still has unwritten slots, and a
  // fill that stopped halfway could not be started again.
  waza_func_data_number = WAZA_FUNC_ROWS;
}

}  // extern "C"
