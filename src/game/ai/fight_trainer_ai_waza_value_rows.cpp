// The rows of the per-move handler table whose value handlers weigh stats, conditions,
// turns, weather, partners and items: each handler with the rows that name it, read into
// the table where the disc's relocation has not filled it.
#include "ai_internal.h"

namespace {

// Pairs one value handler with the rows it serves. The table is written from the handler's side
// because several moves may share a handler, and value_row_handler searches it from the row's
// side.
struct RowList {
  FightTrainerAiWazaFunc handler;
  // A shorter initialiser leaves the remaining cells at 0, and that fill is the end mark. A list
  // of exactly eight, such as the one that starts with 2 and ends with 348, has no 0 at all and
  // ends at the array bound instead. A ninth row does not fit and would be rejected when compiled,
  // so it needs a larger bound or a second entry for the same handler.
  u16 rows[8];  // ends at the first 0 (row 0 is the Null row)
};

// The search takes the first match, so a row entered under two handlers would go to the earlier
// entry without any warning. The row numbers are the same numbers the handlers compare moves with:
// row 268 leads to the handler that skips move 268 in its own scan.
const RowList kRows[] = {
    {fightTrainerAiWazaValueGoddobaado, {143}},
    {fightTrainerAiWazaValueKorogaru, {205, 301}},
    {fightTrainerAiWazaValueTobihaneru, {340}},
    {fightTrainerAiWazaValueSorawotobu, {19, 91, 291}},
    {fightTrainerAiWazaValueAbareru, {37, 80, 200}},
    {fightTrainerAiWazaValueRokettoZutuki, {130}},
    {fightTrainerAiWazaValueKamaitati, {13}},
    {fightTrainerAiWazaValueKauntaa, {68}},
    {fightTrainerAiWazaValueMiraakooto, {243}},
    {fightTrainerAiWazaValueKoraeru, {203}},
    {fightTrainerAiWazaValueSunaarasi, {201}},
    {fightTrainerAiWazaValueArare, {258}},
    {fightTrainerAiWazaValueNihonbare, {241}},
    {fightTrainerAiWazaValueSiroikiri, {54}},
    {fightTrainerAiWazaValueJikoanji, {244}},
    {fightTrainerAiWazaValueAroma, {215, 312}},
    {fightTrainerAiWazaValueRihuressyu, {287}},
    {fightTrainerAiWazaValueRisaikuru, {278}},
    {fightTrainerAiWazaValueKaihukuAddsub, {2, 75, 152, 163, 177, 238, 314, 348}},
    {fightTrainerAiWazaValueKougekiAppu, {14, 96, 159, 336}},
    {fightTrainerAiWazaValueBougyoAppu, {106, 110, 112, 151, 334}},
    {fightTrainerAiWazaValueKousokuidou, {97}},
    {fightTrainerAiWazaValueTokukouAppu, {74, 294}},
    {fightTrainerAiWazaValueDowasure, {133}},
    {fightTrainerAiWazaValueKaihirituAppu, {104, 107}},
    {fightTrainerAiWazaValueKosumopawaa, {322}},
    {fightTrainerAiWazaValueBirudoAppu, {339}},
    {fightTrainerAiWazaValueRyuunomai, {349}},
    {fightTrainerAiWazaValueMeisou, {347}},
    {fightTrainerAiWazaValueMarukunaru, {111}},
    {fightTrainerAiWazaValueHaradaiko, {187}},
    {fightTrainerAiWazaValueBatontatti, {226}},
    {fightTrainerAiWazaValueTakuwaeru, {254}},
    {fightTrainerAiWazaValueJyuuden, {268}},
    {fightTrainerAiWazaValueNoroi, {174}},
    {fightTrainerAiWazaValueZennouryokuappu, {246, 318}},
    {fightTrainerAiWazaValueTuikaKougekiAppu, {232, 309}},
    {fightTrainerAiWazaValueHaganenotubasa, {211}},
    {fightTrainerAiWazaValueKougekiDaun, {45, 204, 297}},
    {fightTrainerAiWazaValueBougyoDaun, {39, 43, 103}},
    {fightTrainerAiWazaValueTokubouDaun, {313, 319}},
    {fightTrainerAiWazaValueSubayasaDaun, {81, 178, 184}},
    {fightTrainerAiWazaValueKanarazuSubayasaDaun, {317, 341}},
    {fightTrainerAiWazaValueKogoerukaze, {196}},
    {fightTrainerAiWazaValueMeityuuDaun, {28, 108, 134, 148}},
    {fightTrainerAiWazaValueKaihiDaun, {230}},
    {fightTrainerAiWazaValueKusuguruDaun, {321}},
    {fightTrainerAiWazaValueDorokake, {189}},
    {fightTrainerAiWazaValueOobaahiito, {315}},
    {fightAiValueSoubiItem17, {276, 354}},
    {fightTrainerAiWazaValueKuroikiri, {114}},
    {fightTrainerAiWazaValueNemurare, {47, 79, 95, 142, 281, 320}},
    {fightTrainerAiWazaValueDoku, {77, 92, 139}},
    {fightTrainerAiWazaValueOnibi, {261}},
    {fightTrainerAiWazaValueAkumu, {171}},
    {fightTrainerAiWazaValueTuikaDoku, {40, 41, 123, 124, 188}},
    {fightTrainerAiWazaValueDokudokunokiba, {305}},
    {fightTrainerAiWazaValuePoizunteeru, {342}},
    {fightTrainerAiWazaValueTuikaMahi, {9, 34, 84, 85, 87, 122, 209, 225}},
    {fightTrainerAiWazaValueDenjihou, {192}},
    {fightTrainerAiWazaValueTuikaKoori, {8, 58, 59, 181}},
    {fightTrainerAiWazaValueIryokuHonoo, {7, 52, 53, 126, 257}},
    {fightTrainerAiWazaValueBureizukikku, {299}},
    {fightTrainerAiWazaValueJikokaitou, {172, 221}},
    {fightTrainerAiWazaValueToraiatakku, {161}},
    {fightTrainerAiWazaValueTuikouKonran, {60, 93, 146, 324, 352}},
    {fightTrainerAiWazaValueBakuretuPanti, {223}},
    {fightTrainerAiWazaValueHurahuradansu, {298}},
    {fightTrainerAiWazaValueIbaru, {207}},
    {fightTrainerAiWazaValueOdareru, {260}},
    {fightTrainerAiWazaValueHimitunotikara, {290}},
    {fightTrainerAiWazaValueMamoru, {182, 197}},
    {fightTrainerAiWazaValueHikarinokabe, {113}},
    {fightTrainerAiWazaValueRihurekutaa, {115}},
    {fightTrainerAiWazaValueKawarawari, {280}},
    {fightTrainerAiWazaValueMakibisi, {191}},
    {fightTrainerAiWazaValueKyouseikoutai, {18, 46}},
    {fightTrainerAiWazaValueKoukanKinsi, {169, 212, 335}},
    {fightTrainerAiWazaValueOiuti, {228}},
    {fightTrainerAiWazaValueHonoonouzu, {83}},
    {fightTrainerAiWazaValueTedasuke, {270}},
    {fightTrainerAiWazaValueKonoyubitomare, {266}},
    {fightTrainerAiWazaValueYokodori, {289}},
    {fightTrainerAiWazaValueSukirusuwappu, {285}},
    {fightTrainerAiWazaValuetorikku, {271}},
    {fightTrainerAiWazaValueHatakiotosu, {282}},
    {fightTrainerAiWazaValueDouguUbau, {168, 343}},
};

}  // namespace

namespace trainer_ai {

// Scans the lists in table order and compares at the full width of the argument, so a row above
// 65535 matches nothing rather than wrapping onto a small one.
FightTrainerAiWazaFunc value_row_handler(u32 row) {
  for (const RowList& list : kRows) {
    for (u16 r : list.rows) {
      // This test has to come before the comparison. Otherwise row 0 would match the zero fill of
      // the first list and get its handler. The break leaves only the inner loop: for row 301 the
      // first list stops at its second cell, and the second list then matches on 301.
      if (r == 0) break;
      if (r == row) return list.handler;
    }
  }
  // Null means that no list names the row, as with 0 or 265, so a caller has to test the result
  // before calling through it.
  return nullptr;
}

}  // namespace trainer_ai
