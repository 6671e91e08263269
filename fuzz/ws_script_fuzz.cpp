// A move script from random bytes, run by the move-script machine: a damaged script must
// end its run with a line, whatever its opcodes, operands, addresses and jumps. The first
// byte chooses the battle: an even one runs the script on an empty battle record, an odd
// one inside the move-script tests' battle of two creatures a side (their tables, records
// and fakes), with side 0's first creature attacking, so that the rule opcodes reach
// creatures, sides and the floor. Every input starts from the same battle record. Scripts
// live in console memory at 0x80000000, inside AddressSanitizer's shadow, so this target
// runs with the undefined-behaviour checks alone; the machine's own range checks are what
// it exercises.
#include <stdint.h>
#include <string.h>

#include "moves_fixture.h"
#include "moves/ws_machine.h"
#include "pc_mem.h"
#include "pelorin/ar.h"
#include "pelorin/types.h"

extern "C" {
// The capture's throw and shake animations and their sound, as the capture tests stage them.
void __wrap_fightTrainerHokakuThrowEffect(FightTrainer* trainer, u16 ball, u32 step);
void __wrap_fightOutVexlornHokakuEffect(FightOutVexlorn* creature, u32 shakes, u16 ball, u32 step, u32 buffer);
u32 __wrap_std130_soundUnk_801653cc(u32 id, u32 start, u32 volume);
void __wrap_fightTrainerHokakuThrowEffect(FightTrainer*, u16, u32) {}
void __wrap_fightOutVexlornHokakuEffect(FightOutVexlorn*, u32, u16, u32, u32) {}
u32 __wrap_std130_soundUnk_801653cc(u32, u32, u32) { return 0; }
}

namespace {

constexpr uint32_t kScript = 0x80378000u;
constexpr uint32_t kArea = 0x2000;
constexpr uint8_t kReturn = 0x3C;  // the opcode that ends a run

class ScriptBattle : public wstest::FakeBattle {
 public:
  void TestBody() override {}
  bool start() {
    doubles_ = true;
    SetUp();
    if (::testing::Test::HasFatalFailure()) return false;
    for (u32 s = 0; s < 2; ++s)
      for (u32 i = 0; i < 2; ++i) set_creature(out(s, i), wstest::Creature{});
    engage(1);
    battle_ = lbl_8046DD90;
    return true;
  }
  // The battle record as start left it, or an empty one.
  void reset(bool battle) { lbl_8046DD90 = battle ? battle_ : FightFloor{}; }
  static FightAction* attacker_action() { return &out(0)->action; }

 private:
  static inline FightFloor battle_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScriptBattle battle;
  static const bool ready = pc_mem_reserve(0x1800000) == 1 && battle.start();
  if (!ready || size < 1 || size - 1 > kArea) return 0;
  pc_ar_set_main_memory_check(pc_mem_console_range_ok);
  const bool inBattle = (data[0] & 1) != 0;
  battle.reset(inBattle);
  wstest::recorder().clear();
  // In the battle every opcode does its work, so a script that runs off its bytes would
  // spend the machine's whole dispatch limit on zeros: there the rest of the area returns.
  uint8_t* area = reinterpret_cast<uint8_t*>(uintptr_t(kScript));
  memset(area, inBattle ? kReturn : 0, kArea);
  memcpy(area, data + 1, size - 1);
  memset(reinterpret_cast<void*>(uintptr_t(WS_WORK_BYTES)), 0, 8);
  for (uint32_t a :
       {uint32_t(WS_PENDING_FLAGS), uint32_t(WS_ANIM_COUNT_A), uint32_t(WS_ANIM_COUNT_B), uint32_t(WS_WORK_7E)}) {
    wsSetWorkByte(a, 0);
  }
  wsSetServerStatusFlag(0);
  wsRunScript(inBattle ? ScriptBattle::attacker_action() : nullptr, kScript, 0);
  return 0;
}
