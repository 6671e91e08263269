// The per-move AI handlers that rows of the handler table name: expected damage, hit and
// starting value, each taking (trainer, attacker, move, target) and only reading the
// battle. Hit and damage handlers carry the move's AI kind number; value handlers are
// named by the rule they rate. The table itself (358 rows) is filled from the rows listed
// here where the disc's relocation has not filled it.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef s32 (*FightTrainerAiWazaFunc)(FightTrainer* trainer, FightOutVexlorn* attacker, u16 move,
                                      FightOutVexlorn* target);

enum { FIGHT_TRAINER_AI_WAZA_ROWS = 358 };

// The AI kind numbers that name a hit and a damage handler.
#define VASK_AI_KINDS(X) \
  X(000) X(001) X(002) X(003) X(004) X(005) X(006) X(007) X(008) X(009) X(010) X(011) \
  X(013) X(016) X(017) X(018) X(019) X(020) X(023) X(024) X(025) X(026) X(027) X(028) \
  X(029) X(030) X(031) X(032) X(033) X(034) X(035) X(036) X(037) X(038) X(039) X(040) \
  X(041) X(042) X(043) X(044) X(045) X(046) X(047) X(048) X(049) X(050) X(051) X(052) \
  X(053) X(054) X(057) X(058) X(059) X(060) X(062) X(065) X(066) X(067) X(068) X(069) \
  X(070) X(071) X(072) X(073) X(075) X(076) X(077) X(078) X(079) X(080) X(081) X(082) \
  X(083) X(084) X(085) X(086) X(087) X(088) X(089) X(090) X(091) X(092) X(093) X(094) \
  X(095) X(097) X(098) X(099) X(100) X(101) X(102) X(103) X(104) X(105) X(106) X(107) \
  X(108) X(109) X(111) X(112) X(113) X(114) X(115) X(116) X(117) X(118) X(119) X(120) \
  X(121) X(122) X(123) X(124) X(125) X(126) X(127) X(128) X(129) X(130) X(132) X(133) \
  X(134) X(135) X(136) X(137) X(138) X(139) X(140) X(142) X(143) X(144) X(145) X(146) \
  X(147) X(148) X(149) X(150) X(151) X(152) X(153) X(154) X(155) X(156) X(157) X(158) \
  X(159) X(160) X(161) X(162) X(164) X(165) X(166) X(167) X(168) X(169) X(170) X(171) \
  X(172) X(173) X(174) X(175) X(176) X(177) X(178) X(179) X(180) X(181) X(182) X(183) \
  X(184) X(185) X(186) X(187) X(188) X(189) X(190) X(191) X(192) X(193) X(194) X(195) \
  X(196) X(197) X(198) X(199) X(200) X(201) X(202) X(203) X(204) X(205) X(206) X(207) \
  X(208) X(209) X(210) X(211) X(212) X(213)

#define VASK_AI_DECLARE_KIND(n)                                                                                 \
  s32 fightTrainerAiWazaHit##n(FightTrainer* trainer, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target); \
  s32 fightTrainerAiWazaDamage##n(FightTrainer* trainer, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target);
VASK_AI_KINDS(VASK_AI_DECLARE_KIND)
#undef VASK_AI_DECLARE_KIND

s32 fightTrainerAiWazaHitNull(FightTrainer* trainer, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target);
s32 fightTrainerAiWazaDamageNull(FightTrainer* trainer, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target);

// The value handlers, named by the rule they rate.
#define VASK_AI_VALUES(X)                                                                                      \
  X(Null) X(TuujouIryoku) X(Jisin) X(Jibaku) X(Toriaezutukae) X(Oomugaesi) X(Sizennotikara) X(RandamuSentaku)   \
  X(Kanasibari) X(Ankooru) X(Urami) X(Rokkuon) X(Kituke) X(Yumekui) X(Kyuusyuu) X(Gamusyara)     \
  X(TuikouMeityuuDaun) X(TuikouTokubouDaun) X(TuikouTokukouDaun) X(TuikouSubayasaDaun) X(TuikouBougyoDaun)      \
  X(Oororabiimu) X(TuikaHirumi) X(Sokubaku) X(Itamiwake) X(Ikarinomaeba) X(TeiryouDameeji) X(Mitizure)         \
  X(Handou) X(Kiaipanti) X(Itigekihissatu) X(Amagoi) X(Uezaabooru) X(Sooraabiimu) X(Kaihuku1) X(Kaihuku2)      \
  X(Nemuru) X(NemuriKoudou) X(Sawagu) X(Migawari) X(Nekodamasi) X(Ateminage) X(Hittyuu) X(Ribenji)            \
  X(TokubetuYuusen) X(KouPuraioritii) X(Majikkukooto) X(Miyaburu)                                             \
  X(Goddobaado) X(Korogaru) X(Tobihaneru) X(Sorawotobu) X(Abareru) X(RokettoZutuki) X(Kamaitati)               \
  X(Kauntaa) X(Miraakooto) X(Koraeru)                                                                          \
  X(Sunaarasi) X(Arare) X(Nihonbare) X(Siroikiri) X(Jikoanji) X(Aroma) X(Rihuressyu) X(Risaikuru)              \
  X(KaihukuAddsub)                                                                                             \
  X(KougekiAppu) X(BougyoAppu) X(Kousokuidou) X(TokukouAppu) X(Dowasure) X(KaihirituAppu) X(Kosumopawaa)       \
  X(BirudoAppu) X(Ryuunomai) X(Meisou) X(Marukunaru) X(Haradaiko) X(Batontatti) X(Takuwaeru) X(Jyuuden)        \
  X(Noroi) X(Zennouryokuappu) X(TuikaKougekiAppu) X(Haganenotubasa)                                            \
  X(KougekiDaun) X(BougyoDaun) X(TokubouDaun) X(SubayasaDaun) X(KanarazuSubayasaDaun) X(Kogoerukaze)           \
  X(MeityuuDaun) X(KaihiDaun) X(KusuguruDaun) X(Dorokake) X(Oobaahiito) X(Kuroikiri)                          \
  X(Nemurare) X(Doku) X(Onibi) X(Akumu) X(TuikaDoku) X(Dokudokunokiba) X(Poizunteeru) X(TuikaMahi)            \
  X(Denjihou) X(TuikaKoori) X(IryokuHonoo) X(Bureizukikku) X(Jikokaitou) X(Toraiatakku)                       \
  X(TuikouKonran) X(BakuretuPanti) X(Hurahuradansu) X(Ibaru) X(Odareru) X(Himitunotikara)                     \
  X(Mamoru) X(Hikarinokabe) X(Rihurekutaa) X(Kawarawari) X(Makibisi) X(Kyouseikoutai) X(KoukanKinsi) X(Oiuti)  \
  X(Honoonouzu)                                                                                                \
  X(Tedasuke) X(Konoyubitomare) X(Yokodori) X(Sukirusuwappu) X(torikku) X(Hatakiotosu) X(DouguUbau)
#define VASK_AI_DECLARE_VALUE(name) \
  s32 fightTrainerAiWazaValue##name(FightTrainer* trainer, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target);
VASK_AI_VALUES(VASK_AI_DECLARE_VALUE)
#undef VASK_AI_DECLARE_VALUE
// The value of the two attacks that weigh held-item effect 23.
s32 fightAiValueSoubiItem17(FightTrainer* trainer, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target);

// Pre-steps of the simulated damage: they set the power or type of the attacker's fresh move
// record (arguments: trainer, move, attacker, defender as console addresses).
void _fightTrainerAiWazaDamage104SubPre1(u32 trainer, u32 move, u32 attacker, u32 defender);
void _fightTrainerAiWazaDamage104SubPre2(u32 trainer, u32 move, u32 attacker, u32 defender);
void _fightTrainerAiWazaDamage104SubPre3(u32 trainer, u32 move, u32 attacker, u32 defender);
void _fightTrainerAiWazaDamage122SubPre(u32 trainer, u32 move, u32 attacker, u32 defender);
void _fightTrainerAiWazaDamage126SubPre(u32 trainer, u32 move, u32 attacker, u32 defender);
void _fightTrainerAiWazaDamage117SubPre(u32 trainer, u32 move, u32 attacker, u32 defender);
void _fightTrainerAiWazaDamage099SubPre(u32 trainer, u32 move, u32 attacker, u32 defender);
void _fightTrainerAiWazaDamage190SubPre(u32 trainer, u32 move, u32 attacker, u32 defender);
void _fightTrainerAiWazaDamage121SubPre(u32 trainer, u32 move, u32 attacker, u32 defender);
void _fightTrainerAiWazaDamage123SubPre(u32 trainer, u32 move, u32 attacker, u32 defender);
void _fightTrainerAiWazaDamage196SubPre(u32 trainer, u32 move, u32 attacker, u32 defender);
void _fightTrainerAiWazaDamage135SubPre(u32 trainer, u32 move, u32 attacker, u32 defender);
void _fightTrainerAiWazaDamage203SubPre(u32 trainer, u32 move, u32 attacker, u32 defender);

// The value of another move M for the same attacker and target (0 while the AI data turns
// value handlers off).
s32 fn_8023CA9C(FightTrainer* trainer, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target);

// The shared hit check: 1 hits, 0 fails, -1 hits for sure; kind 0 ordinary, 0xFFFF and
// 0xFFFE the reduced checks.
s32 _fightTrainerAiWazaHitCheck(FightTrainer* trainer, FightOutVexlorn* user, u16 move, FightOutVexlorn* target,
                                u32 kind);

// The handler of a row and column (0 value, 1 hit, 2 damage) as the rows list it; null for
// an empty slot or a row past the table.
FightTrainerAiWazaFunc fightTrainerAiWazaFuncDataRow(u32 row, u32 column);
// Fills the handler table (columns 1 to 3 of 358 rows) into low memory and publishes it
// when the disc's relocation has not; answers the table's console address.
u32 fightTrainerAiWazaFuncDataFill(void);

#ifdef __cplusplus
}  // extern "C"
#endif
