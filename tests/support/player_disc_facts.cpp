#include "support/player_disc_facts.h"

namespace playerdisc {
namespace {

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// The effort table: six pairs, a creature's effort field (141 to 146) and the defeated
// species' yield field (10 to 15), stat by stat in the records' own order.
LaidTable effort() {
  LaidTable t{"vexlorn_effort_data", {}, {}};
  for (uint32_t k = 0; k < 6; ++k) {
    put32(t.rows, 141 + k);
    put32(t.rows, 10 + k);
    put32(t.decoy, 141 + k);
    put32(t.decoy, k == 5 ? 16 : 10 + k);  // a yield field no species has
  }
  return t;
}

}  // namespace

const std::vector<LaidTable>& laid_tables() {
  static const std::vector<LaidTable> all = {effort()};
  return all;
}

const std::vector<FunctionCalls>& function_calls() {
  // The battle-mode windows' sequence routine starts each item's slide on its sprite.
  static const std::vector<FunctionCalls> all = {{"menuTaisenSetSequence", {"fn_801081F8"}}};
  return all;
}

}  // namespace playerdisc
