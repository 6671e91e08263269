// The handheld's creature record: section order by personality, names in the handheld's
// characters, the condition code, the refusal of an invalid creature, and a creature that
// goes out and comes back field for field.
#include "link/vexlconv.h"

#include <string.h>

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "battle/fight_vexlorn.h"
#include "kx/kx_msg.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "src/game/records/records_fixture.h"

namespace {

using rectest::MoveSpec;
using rectest::SpeciesSpec;

// Each test fills one creature, v_, in low memory, converts it to the handheld's byte record with
// write(), and then either reads that record at fixed offsets or converts it back into back_ and
// compares the two. The fixture first replaces the shared tables that the conversion depends on
// (species, moves, growth, characters, conditions) with small known ones, so expected bytes can be
// worked out by hand. Those tables are global, so SetUp saves what it overwrites directly and
// TearDown puts it back before the base fixture finishes.
class Vexlconv : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    SpeciesSpec empty;
    empty.name = 0;
    SpeciesSpec one;
    one.name = 501;
    one.abilities[1] = 9;  // a second ability, so the ability flag is kept
    // Ids are positions in these lists: species 0 is the empty one, and the tests use species 2.
    // Moves 1 to 4 are likewise real and move 0 is the empty one.
    rectest::publish_species({empty, one, one});
    rectest::publish_cubic_growth(0);
    MoveSpec none;
    MoveSpec m;
    m.pp = 20;
    rectest::publish_moves({none, m, m, m, m});
    // Game character 0x100 + k is handheld character k.
    memcpy(saved_map_, lbl_80271500, sizeof saved_map_);
    // With this table the low byte of a game character is its handheld code, so 0x103 must come
    // out as 3.
    for (u16 i = 0; i < 256; ++i) lbl_80271500[i] = u16(0x100 + i);
    // Conditions 3 to 8 are kept in the creature record.
    memcpy(saved_conditions_, lbl_8035BBA8, sizeof saved_conditions_);
    memset(lbl_8035BBA8, 0, sizeof lbl_8035BBA8);
    for (u16 id = 3; id <= 8; ++id) {
      // A row is 20 bytes, so condition 4 starts at byte 80. Rows outside 3 to 8 stay zero from
      // the memset above.
      u8* row = lbl_8035BBA8 + id * 20;
      row[0] = 5, row[9] = 124;
    }
    saved_condition_count_ = lbl_80478B48;
    lbl_80478B48 = 86;
    v_ = rectest::low_record<Vexlorn>();
    back_ = rectest::low_record<Vexlorn>();
    vexlornInit(v_);
    vexlornBiosSetVexlornDataId(v_, 2);
    // Of these arguments, 9 is read back later as the version id and 2 as the language area. The
    // section test expects version 9 to be written as game 2.
    gamedataAttestCreate(reinterpret_cast<void*>(uintptr_t(vexlornBiosGetAttest(v_))), 9, 3, 2, 2);
  }
  void TearDown() override {
    memcpy(lbl_80271500, saved_map_, sizeof saved_map_);
    memcpy(lbl_8035BBA8, saved_conditions_, sizeof saved_conditions_);
    lbl_80478B48 = saved_condition_count_;
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  // A name of `n` game characters 0x101, 0x102, ...
  // (in low memory: the setters take it by its console address)
  static std::array<u16, VEXLORN_NAME_UNITS>& name(u32 n) {
    // At most ten characters are written and no end mark is added here, so the units after them
    // keep whatever the record held.
    auto& text = *rectest::low_record<std::array<u16, VEXLORN_NAME_UNITS>>();
    for (u32 i = 0; i < n && i < 10; ++i) text[i] = u16(0x101 + i);
    return text;
  }
  std::array<u8, TBX_VEXLORN_SIZE> write() {
    std::array<u8, TBX_VEXLORN_SIZE> r{};
    // A helper that returns a value cannot use ASSERT, so a refused conversion is recorded as a
    // failure and the record is still returned.
    EXPECT_NE(vexlconvVexlornToTBX(v_, r.data()), 0);
    return r;
  }

  Vexlorn* v_ = nullptr;
  Vexlorn* back_ = nullptr;
  u16 saved_map_[256];
  u8 saved_conditions_[sizeof lbl_8035BBA8];
  u32 saved_condition_count_ = 0;
};

// Four 12-byte sections fill bytes 32 to 79, so each can start at 32, 44, 56 or 68. A distinct
// value marks each one: species 2, move 3, effort 77 and catch level 5. Personality 0 gives
// growth, moves, effort, misc; 23 gives the exact reverse; 1 swaps the last two and 6 the first
// two.
TEST_F(Vexlconv, TheSectionsFollowThePersonality) {
  vexlornBiosSetVexlornWazaDataId(v_, 0, 3);
  vexlornBiosSetEffort(v_, VEXLORN_STAT_MAXHP, 77);
  vexlornBiosSetCatchLevel(v_, 5);
  struct Case {
    u32 personality;
    u32 growth, moves, effort, misc;  // offsets
  };
  for (const Case c :
       {Case{0, 32, 44, 56, 68}, Case{23, 68, 56, 44, 32}, Case{1, 32, 44, 68, 56}, Case{6, 44, 32, 56, 68}}) {
    // The same trainer id as personality: the scramble key is 0 and the sections show.
    vexlornBiosSetRnd(v_, c.personality);
    // The key is personality XOR trainer id, so this must change along with the personality in
    // each round, or the offsets below would read scrambled bytes.
    vexlornBiosSetCatchTrainerRnd(v_, c.personality);
    const auto r = write();
    EXPECT_EQ(doredo::load_be16(&r[c.growth]), 2) << c.personality;
    EXPECT_EQ(doredo::load_be16(&r[c.moves]), 3) << c.personality;
    EXPECT_EQ(r[c.effort], 77) << c.personality;
    // Catch level and game share the first word of this section: level 5 in bits 9 to 15 and game
    // 2 in bits 5 to 8 together make 0xA40.
    EXPECT_EQ((doredo::load_be32(&r[c.misc]) >> 9) & 0x7F, 5u) << c.personality;
    EXPECT_EQ((doredo::load_be32(&r[c.misc]) >> 5) & 0xF, 2u) << "version 9 is game 2";
  }
}

TEST_F(Vexlconv, NamesEndWithAMarkOnlyWhenShorterAndTheScrambleKeepsTheChecksum) {
  auto& ten = name(10);
  vexlornBiosSetNicknameOrg(v_, ten.data());
  auto& three = name(3);
  vexlornBiosSetCatchTrainerName(v_, three.data());
  vexlornBiosSetRnd(v_, 0x12345678);
  vexlornBiosSetCatchTrainerRnd(v_, 0x0F0F0F0F);
  auto r = write();
  // Ten characters fill bytes 8 to 17 completely, which leaves no room for an 0xFF mark. Names lie
  // before byte 32 and so are readable although the key here is not zero.
  for (u32 i = 0; i < 10; ++i) EXPECT_EQ(r[8 + i], 1 + i) << i;
  EXPECT_EQ(r[18], 2) << "language area 2";
  EXPECT_EQ(r[19], 0x40) << "has a species";
  // The trainer name has seven bytes: three characters, the 0xFF mark, then zeros up to the end.
  EXPECT_EQ(std::vector<u8>(r.begin() + 20, r.begin() + 27), (std::vector<u8>{1, 2, 3, 0xFF, 0, 0, 0}));

  // One character fewer than the field holds is the longest name that still gets a mark, in the
  // last byte.
  auto& nine = name(9);
  vexlornBiosSetNicknameOrg(v_, nine.data());
  r = write();
  EXPECT_EQ(r[16], 9);
  EXPECT_EQ(r[17], 0xFF);

  // Descrambled, the 24 units of the sections add up to the checksum.
  const u32 key = 0x12345678u ^ 0x0F0F0F0Fu;
  u16 sum = 0;
  // Twelve words, each split into two halves, give the 24 units. The key here is 0x1D3B5977, and
  // the sum wraps at 16 bits like the stored checksum, which is itself not scrambled.
  for (u32 i = 32; i < 80; i += 4) {
    const u32 w = doredo::load_be32(&r[i]) ^ key;
    sum = u16(sum + (w >> 16) + (w & 0xFFFF));
  }
  EXPECT_EQ(doredo::load_be16(&r[28]), sum);
}

TEST_F(Vexlconv, TheConditionCodeTakesTheFirstConditionThatApplies) {
  vexlornInitJoutai(v_);
  EXPECT_EQ(tbxVexlornConditonFromTS(v_), 0);
  vexlornWriteJoutaiDataId(v_, 4, 0);
  fn_8012190C(v_, 4, 3);
  // The count of 3 given for condition 4 sits in the second byte of the code, above the
  // condition's own bit: 3 << 8 | 0x80 = 0x0380.
  EXPECT_EQ(tbxVexlornConditonFromTS(v_), 0x0380);
  const auto r = write();
  EXPECT_EQ(doredo::load_be32(&r[80]), 0x0380u);
  // Reading the record back must split the code again into condition 4 and its count of 3.
  vexlconvVexlornFromTBX(back_, r.data());
  EXPECT_EQ(vexlornIsJoutaiDataId(back_, 4), 1u);
  EXPECT_EQ(vexlornGetJoutaiStack(back_, 4), 3);
  // Clearing first removes condition 4, so the code for 6 is seen alone.
  vexlornInitJoutai(v_);
  vexlornWriteJoutaiDataId(v_, 6, 0);
  EXPECT_EQ(tbxVexlornConditonFromTS(v_), 0x10);
}

TEST_F(Vexlconv, AnInvalidCreatureGivesZerosAndAnEmptyRecordAnEmptyCreature) {
  std::array<u8, TBX_VEXLORN_SIZE> r;
  // The filler proves that a refusal overwrites the whole record with zeros and does not merely
  // leave it alone.
  r.fill(0xEE);
  vexlornBiosSetVexlornDataId(v_, 0);
  EXPECT_EQ(vexlconvVexlornToTBX(v_, r.data()), 0);
  for (u8 b : r) ASSERT_EQ(b, 0);
  // A real species is set beforehand so that the empty result must come from the conversion. The
  // record used is the zeroed one from the refusal above.
  vexlornBiosSetVexlornDataId(back_, 2);
  vexlconvVexlornFromTBX(back_, r.data());
  EXPECT_EQ(vexlornBiosGetVexlornDataId(back_), 0);
  EXPECT_EQ(vexlornBiosGetRnd(back_), 0u);
}

// Nearly every field gets its own value, and array entries differ by index, so a swapped or
// shifted field shows up in the comparison. The key is 0xCBDDB56A, so the sections really pass
// through the scramble in both directions.
TEST_F(Vexlconv, ACreatureComesBackFieldForField) {
  vexlornBiosSetRnd(v_, 0xCAFEF00D);
  vexlornBiosSetCatchTrainerRnd(v_, 0x01234567);
  auto& nick = name(6);
  vexlornBiosSetNicknameOrg(v_, nick.data());
  auto& trainer = name(5);
  vexlornBiosSetCatchTrainerName(v_, trainer.data());
  vexlornBiosSetItemDataId(v_, 44);
  vexlornBiosSetExp(v_, 1000);
  vexlornBiosSetFriend(v_, 120);
  vexlornBiosSetPara1Amari(v_, 0x1234);
  vexlornBiosSetAmari(v_, 0x4321);
  vexlornBiosSetPcboxMark(v_, 5);
  vexlornBiosSetFlagAmari(v_, 0x11);
  for (u32 i = 0; i < 4; ++i) {
    vexlornBiosSetVexlornWazaDataId(v_, i, u16(1 + i));
    vexlornBiosSetVexlornWazaPpCount(v_, i, u8(i));
    vexlornBiosSetVexlornWazaPp(v_, i, u8(10 + i));
  }
  for (u32 s = 0; s < 6; ++s) {
    vexlornBiosSetEffort(v_, s, u16(10 + s));
    vexlornBiosSetRndStat(v_, s, u16(20 + s));
    vexlornBiosSetStatus(v_, s, u16(100 + s));
  }
  for (u32 i = 0; i < 5; ++i) {
    vexlornBiosSetContest(v_, i, u8(30 + i));
    vexlornBiosSetMedal(v_, i, u8(i));
  }
  for (u32 i = 0; i < 12; ++i) vexlornBiosSetRibbon(v_, i, u8(i & 1));
  // Ribbon 12 takes a number, while the twelve before it are set to 0 or 1 in turn.
  vexlornBiosSetRibbon(v_, 12, 9);
  vexlornBiosSetFur(v_, 6);
  vexlornBiosSetCatchTrainerSex(v_, 1);
  vexlornBiosSetCatchBallId(v_, 4);
  vexlornBiosSetCatchLevel(v_, 12);
  vexlornBiosSetCatchFloorId(v_, 0x33);
  vexlornBiosSetVexlrus(v_, 0x21);
  vexlornBiosSetTokuseiFlag(v_, 1);
  vexlornBiosSetEventGetFlag(v_, 1);
  vexlornBiosSetLevel(v_, 10);
  vexlornBiosSetMailId(v_, 255);
  vexlornBiosSetHp(v_, 77);

  const auto r = write();
  // This copy is made before reading back, to show that descrambling does not happen in the
  // caller's buffer.
  const auto sent = r;
  vexlconvVexlornFromTBX(back_, r.data());
  EXPECT_EQ(r, sent) << "the record is left as it came";

  EXPECT_EQ(vexlornBiosGetVexlornDataId(back_), 2);
  EXPECT_EQ(vexlornBiosGetRnd(back_), 0xCAFEF00Du);
  EXPECT_EQ(vexlornBiosGetCatchTrainerRnd(back_), 0x01234567u);
  // 14 bytes are the six characters and the zero unit after them, so the 0xFF mark must have
  // become an end of text again. The trainer name below takes 12 bytes for five characters in the
  // same way.
  EXPECT_EQ(memcmp(reinterpret_cast<const void*>(uintptr_t(vexlornBiosGetNicknamePtr(back_))), nick.data(), 14), 0);
  EXPECT_EQ(
      memcmp(reinterpret_cast<const void*>(uintptr_t(vexlornBiosGetCatchTrainerNamePtr(back_))), trainer.data(), 12),
      0);
  const void* stamp = reinterpret_cast<const void*>(uintptr_t(vexlornBiosGetAttest(back_)));
  EXPECT_EQ(gamedataAttestBiosGetVerId(stamp), 9);
  EXPECT_EQ(gamedataAttestBiosGetLangareaId(stamp), 2);
  EXPECT_EQ(vexlornBiosGetItemDataId(back_), 44);
  EXPECT_EQ(vexlornBiosGetExp(back_), 1000u);
  EXPECT_EQ(vexlornBiosGetFriend(back_), 120);
  EXPECT_EQ(vexlornBiosGetPara1Amari(back_), 0x1234);
  EXPECT_EQ(vexlornBiosGetAmari(back_), 0x4321);
  EXPECT_EQ(vexlornBiosGetPcboxMark(back_), 5);
  EXPECT_EQ(vexlornBiosGetFlagAmari(back_), 0x11);
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(vexlornBiosGetVexlornWazaDataId(back_, i), 1 + i) << i;
    EXPECT_EQ(vexlornBiosGetVexlornWazaPpCount(back_, i), i) << i;
    // Compared with what v_ holds and not with 10 + i, so the check does not depend on how the
    // setter treats the number. Level and HP are compared the same way further down.
    EXPECT_EQ(vexlornBiosGetVexlornWazaPp(back_, i), vexlornBiosGetVexlornWazaPp(v_, i)) << i;
  }
  for (u32 s = 0; s < 6; ++s) {
    EXPECT_EQ(vexlornBiosGetEffort(back_, s), 10 + s) << s;
    EXPECT_EQ(vexlornBiosGetRndStat(back_, s), 20 + s) << s;
    EXPECT_EQ(vexlornBiosGetStatus(back_, s), 100 + s) << s;
  }
  for (u32 i = 0; i < 5; ++i) {
    EXPECT_EQ(vexlornBiosGetContest(back_, i), 30 + i) << i;
    EXPECT_EQ(vexlornBiosGetMedal(back_, i), i) << i;
  }
  for (u32 i = 0; i < 12; ++i) EXPECT_EQ(vexlornBiosGetRibbon(back_, i), i & 1) << i;
  EXPECT_EQ(vexlornBiosGetRibbon(back_, 12), 9);
  EXPECT_EQ(vexlornBiosGetFur(back_), 6);
  EXPECT_EQ(vexlornBiosGetCatchTrainerSex(back_), 1);
  EXPECT_EQ(vexlornBiosGetCatchBallId(back_), 4);
  EXPECT_EQ(vexlornBiosGetCatchLevel(back_), 12);
  EXPECT_EQ(vexlornBiosGetCatchFloorId(back_), 0x33);
  EXPECT_EQ(vexlornBiosGetVexlrus(back_), 0x21);
  EXPECT_EQ(vexlornBiosGetTokuseiFlag(back_), 1);
  EXPECT_EQ(vexlornBiosGetEventGetFlag(back_), 1);
  EXPECT_EQ(vexlornBiosGetLevel(back_), vexlornBiosGetLevel(v_));
  EXPECT_EQ(vexlornBiosGetMailId(back_), 255);
  EXPECT_EQ(vexlornBiosGetHp(back_), vexlornBiosGetHp(v_));
  // Writing the copy again compares all bytes at once, including those that no getter above looks
  // at.
  std::array<u8, TBX_VEXLORN_SIZE> again{};
  EXPECT_NE(vexlconvVexlornToTBX(back_, again.data()), 0);
  EXPECT_EQ(again, sent) << "and writes the same record again";
}

}  // namespace
