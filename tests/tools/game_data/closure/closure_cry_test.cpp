// The memo's cry table as the build placed it from the closure's disc: the one run of 388
// words each the address of a wave inside data the build places as stored, not its decoy of
// code addresses laid just before it; after the relocation each word is the program's copy
// of its wave, which the cry lookup hands to the cry page.
#include <stdint.h>
#include <stdio.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "game/kx_gamedata.h"
#include "kx/kx_uses.h"
#include "records/vexlorn_data.h"

namespace closure_cry {
namespace {

using ::testing::HasSubstr;

TEST(GameDataClosureCry, TheCryTableIsTheDiscsOneRunOfWaveAddressesNotItsDecoy) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  ASSERT_EQ(closure().located.count("vexlorn_nakigoe_data"), 1u);
  char line[120];
  snprintf(line, sizeof line, "\n  vexlorn_nakigoe_data: step 4, 0x%08X, 388 rows, ",
           closure().located.at("vexlorn_nakigoe_data"));
  EXPECT_THAT(report, HasSubstr(line));
  ASSERT_EQ(closure().decoys.count("vexlorn_nakigoe_data"), 1u);
  EXPECT_NE(closure().decoys.at("vexlorn_nakigoe_data"), closure().located.at("vexlorn_nakigoe_data"));
}

TEST(GameDataClosureCry, EachCryLooksUpTheProgramsCopyOfItsWave) {
  closure_relocate();
  EXPECT_EQ(vexlorn_nakigoe_data_number, 388u);
  const uint8_t* words = closure().data.data() + (closure().located.at("vexlorn_nakigoe_data") - closure().data_lo);
  for (const uint16_t k : {0, 1, 200, 387}) {
    SCOPED_TRACE(k);
    const uint32_t console = closure_be32(words + 4 * k);
    ASSERT_GE(console, 0x8027A500u);
    ASSERT_LT(console, 0x8027A500u + sizeof lbl_8027A500);
    EXPECT_EQ(vexlorn_nakigoe_data[k], kx_addr32(lbl_8027A500 + (console - 0x8027A500u), __FILE__, __LINE__));
    uint8_t cry[18] = {};  // the record's index at 16, big-endian
    cry[16] = uint8_t(k >> 8);
    cry[17] = uint8_t(k);
    const u32 wave = vexlornNakigoeDataBiosGetDataAddress(cry);
    EXPECT_EQ(wave, vexlorn_nakigoe_data[k]);
    // The wave's count of samples, as the disc holds it.
    EXPECT_EQ(*kx_ptr<const uint8_t>(wave), closure().data[console - closure().data_lo]);
  }
  uint8_t past[18] = {};
  past[16] = 388 >> 8;
  past[17] = 388 & 0xFF;
  EXPECT_EQ(vexlornNakigoeDataBiosGetDataAddress(past), 0u);
}

}  // namespace
}  // namespace closure_cry
