// The memo's cry table as a player's disc holds it: 388 words, each the console address of
// a cry's wave (a count of samples, then the samples) in the game data, here in the large
// run of plain data at its console address; the decoy's words are addresses of the code,
// where no wave lies.
#include "support/player_disc_facts.h"

namespace playerdisc {
namespace {

constexpr uint32_t kCries = 388;
constexpr uint32_t kWaves = 0x8027A500;  // the large plain run of the game data
constexpr uint32_t kCode = 0x80003100;

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

}  // namespace

std::vector<LaidTable> cry_laid_tables() {
  LaidTable t{"vexlorn_nakigoe_data", {}, {}};
  for (uint32_t k = 0; k < kCries; ++k) {
    put32(t.rows, kWaves + 0x40 * k);
    put32(t.decoy, kCode + 0x40 * k);
  }
  return {t};
}

}  // namespace playerdisc
