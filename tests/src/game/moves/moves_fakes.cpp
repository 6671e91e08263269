// Recording fakes of what the move scripts call around them (the move-sequence owners
// and the sequence system, the battle windows' message ids), the scripted generator
// behind KXrand and KXrandf, and the battle fixture's fake controls. Each replaces a whole
// stand-in file of the game library.
#include <gtest/gtest.h>
#include <string.h>

#include <deque>
#include <map>

#include "battle_fakes.h"
#include "moves/move_scripts.h"
#include "msg/kx_msg_text.h"
#include "moves_fakes.h"
#include "pc_lowmem.h"
#include "ws_asm.h"

extern "C" {
u32 __real_KXrand(void);
f32 __real_KXrandf(void);
u32 __wrap_KXrand(void);
f32 __wrap_KXrandf(void);
void __wrap_fightMainWaitFrame(u32 frames);
void __wrap_fightMenuAllFightTrainerCloseStatusMenu(u8 wait);
void __wrap_fightMenuAllFightOutVexlornCloseStatusMenu(u8 wait);
void __wrap_fightMenuCloseMsg(void);
}


namespace wstest {

namespace {
bool g_armed = false;
std::deque<uint32_t> g_values;
std::deque<float> g_floats;
uint32_t g_draws = 0;
}  // namespace

Recorder& recorder() {
  static Recorder r;
  return r;
}

void ScriptedRand::arm(std::vector<uint32_t> values) {
  g_armed = true;
  g_values.assign(values.begin(), values.end());
  g_draws = 0;
}
void ScriptedRand::arm_f(std::vector<float> values) {
  g_armed = true;
  g_floats.assign(values.begin(), values.end());
}
void ScriptedRand::disarm() {
  if (g_armed) {
    EXPECT_TRUE(g_values.empty()) << g_values.size() << " scripted KXrand values left over";
    EXPECT_TRUE(g_floats.empty()) << g_floats.size() << " scripted KXrandf values left over";
  }
  g_armed = false;
  g_values.clear();
  g_floats.clear();
}
uint32_t ScriptedRand::draws() { return g_draws; }

}  // namespace wstest

using namespace battletest;
using wstest::recorder;

extern "C" {

u32 __wrap_KXrand(void) {
  if (!wstest::g_armed) return __real_KXrand();
  ++wstest::g_draws;
  if (wstest::g_values.empty()) {
    ADD_FAILURE() << "unforeseen KXrand draw " << wstest::g_draws;
    return 0;
  }
  const u32 v = wstest::g_values.front();
  wstest::g_values.pop_front();
  return v;
}

f32 __wrap_KXrandf(void) {
  if (!wstest::g_armed) return __real_KXrandf();
  if (wstest::g_floats.empty()) {
    ADD_FAILURE() << "unforeseen KXrandf draw";
    return 0.0f;
  }
  const f32 v = wstest::g_floats.front();
  wstest::g_floats.pop_front();
  return v;
}

// ---- The battle windows and waits: recorded only

void __wrap_fightMainWaitFrame(u32 frames) { recorder().waits.push_back(frames); }
void __wrap_fightMenuAllFightTrainerCloseStatusMenu(u8) { recorder().events.push_back("close trainer menus"); }
void __wrap_fightMenuAllFightOutVexlornCloseStatusMenu(u8) { recorder().events.push_back("close creature menus"); }
void __wrap_fightMenuCloseMsg(void) { recorder().events.push_back("close message"); }

// ---- Message texts: every key names "Ab", so that built trainers have a name, each key
// its own copy, so that a test can tell which text a message value slot holds.

const u16* KXmsgGetKXchar(u32 key) {
  static std::map<u32, u16*> texts;
  u16*& text = texts[key];
  if (text == nullptr) {
    text = static_cast<u16*>(pc_lowmem_alloc(3 * sizeof(u16)));
    const u16 name[3] = {0x4100, 0x6200, 0};  // big-endian game text
    memcpy(text, name, sizeof name);
  }
  return text;
}

// ---- Move-sequence owners and the system

u8 wazaSequenceOwnerLoadWaza(void* owner, u32 id, u32 part, u32 variant) {
  recorder().events.push_back("load");
  recorder().sequences.push_back("load " + recorder().name(owner) + " " + std::to_string(id) + "." +
                                 std::to_string(part) + "." + std::to_string(variant));
  return recorder().loads ? 1 : 0;
}
void wazaSequenceSysInit(u32) {}
void wazaSequenceSysRelease(void) {}
void wazaSequenceSysUpdate(void) {}
void wazaSequenceSysFreeAll(void) { recorder().events.push_back("free sequences"); }
void wazaSequenceSysStartWaza(void* owner, u32 id, u32 part) {
  recorder().events.push_back("start");
  recorder().sequences.push_back("start " + recorder().name(owner) + " " + std::to_string(id) + "." +
                                 std::to_string(part));
}
u8 wazaSequenceSysIsPlayingWaza(void*, u32, u32) {
  if (recorder().playing == 0) return 0;
  --recorder().playing;
  return 1;
}
void wazaSequenceSysStopWaza(void* owner, u32 id, u32 part) {
  recorder().sequences.push_back("stop " + recorder().name(owner) + " " + std::to_string(id) + "." +
                                 std::to_string(part));
}
void* battleCameraWazaGetOwner(void) { return nullptr; }
void battleCameraStartOwner(void*) {}

}  // extern "C"
