// What GX holds for a caller that sends one state before every primitive: the answer, what
// ends it, and a stream that leaves held set-ups out leaving the command processor with the
// same registers at every draw as one that sends them all.
#include <cstring>
#include <map>
#include <sstream>

#include "gx_api_fixture.hpp"

namespace gxapi_test {
namespace {

using GXHold = GXApiTest;

// One state a caller sends before its primitives (the steps below tell states apart by
// which one they point at).
struct State {
  GXTevColorArg d = GX_CC_RASC;
  GXColor konst = {1, 2, 3, 4};
  bool textured = false;
};

void send(const State& s) {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  if (s.textured) GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(s.textured ? 1 : 0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, s.textured ? GX_TEXCOORD0 : GX_TEXCOORD_NULL, s.textured ? GX_TEXMAP0 : GX_TEXMAP_NULL,
                GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, s.d);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevKColor(GX_KCOLOR0, s.konst);
  GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
}

void quad(const State& s, float x) {
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  for (int i = 0; i < 4; ++i) {
    GXPosition3f32(x, float(i), 0.0f);
    if (s.textured) GXTexCoord2f32(0.5f, float(i));
  }
  GXEnd();
}

// The registers the processor holds at each draw, from the loads it decoded (a BP load
// after a mask load is merged under the mask), and the draw itself.
std::vector<std::string> held_at_draws(const std::vector<std::string>& log) {
  std::map<std::string, uint32_t> regs;
  uint32_t mask = 0xFFFFFF;
  std::vector<std::string> out;
  for (const std::string& line : log) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "bp") {
      uint32_t word = 0;
      in >> std::hex >> word;
      const uint32_t reg = word >> 24, value = word & 0xFFFFFF;
      if (reg == 0xFE) {
        mask = value;
        continue;
      }
      const std::string key = fmt::format("bp {:02x}", reg);
      regs[key] = (regs[key] & ~mask) | (value & mask);
      mask = 0xFFFFFF;
    } else if (kind == "cp") {
      std::string address;
      uint32_t value = 0;
      in >> address >> std::hex >> value;
      regs["cp " + address] = value;
    } else if (kind == "xf") {
      uint32_t address = 0, count = 0;
      in >> std::hex >> address >> std::dec >> count;
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t word = 0;
        in >> std::hex >> word;
        regs[fmt::format("xf {:04x}", address + i)] = word;
      }
    } else if (kind == "draw") {
      std::string text = line + " |";
      for (const auto& [key, value] : regs) text += fmt::format(" {}={:06x}", key, value);
      out.push_back(text);
    }
  }
  return out;
}

TEST_F(GXHold, TheSameSetUpLeftOutLeavesTheProcessorWithTheSameRegistersAtEveryDraw) {
  const State plain, lit{GX_CC_KONST, {9, 8, 7, 6}, false}, textured{GX_CC_TEXC, {1, 2, 3, 4}, true};
  alignas(32) static u8 list[64];
  GXBeginDisplayList(list, sizeof list);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ONE, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
  const u32 listSize = GXEndDisplayList();
  // What happens between two primitives of a state.
  struct Step {
    const State* state;
    void (*between)(u32 listSize);
  };
  const Step steps[] = {
      {&plain, nullptr},
      {&plain, nullptr},
      {&plain, nullptr},
      {&lit, nullptr},
      {&lit, nullptr},
      {&plain, nullptr},
      // A load of a register the set-up loads, behind the caller's back.
      {&plain, [](u32) { GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ONE); }},
      {&plain, nullptr},
      // A called list that loads one.
      {&plain, [](u32 size) { GXCallDisplayList(list, size); }},
      {&plain, nullptr},
      // A state change GX sends only with the next primitive.
      {&plain, [](u32) { GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT); }},
      {&textured, nullptr},
      {&textured, nullptr},
      // A list recorded in between, GX not putting its shadow back: the shadow changes, the
      // processor does not.
      {&textured,
       [](u32) {
         alignas(32) static u8 other[64];
         const u8 save = sGXData.dlSaveContext;
         sGXData.dlSaveContext = 0;
         GXBeginDisplayList(other, sizeof other);
         GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ONE, GX_CC_ONE, GX_CC_ZERO, GX_CC_ZERO);
         GXEndDisplayList();
         sGXData.dlSaveContext = save;
       }},
      {&textured, nullptr},
      {&plain, nullptr},
  };
  std::vector<std::string> draws[2];
  size_t bytes[2] = {};
  size_t leftOut = 0;
  for (int leaveOut = 0; leaveOut < 2; ++leaveOut) {
    const State* last = nullptr;
    float x = 0.0f;
    for (const Step& step : steps) {
      if (step.between != nullptr) step.between(listSize);
      if (leaveOut != 0 && last == step.state && DoredoGXStateHeld()) {
        ++leftOut;
      } else {
        send(*step.state);
        DoredoGXHoldState();
        last = step.state;
      }
      quad(*step.state, x++);
    }
    const Bytes stream = take_bytes();
    bytes[leaveOut] = stream.size();
    draws[leaveOut] = held_at_draws(decode(stream));
  }
  ASSERT_EQ(draws[0].size(), std::size(steps));
  EXPECT_EQ(draws[1], draws[0]);
  // Left out: the second and third plain, the second lit, the plain after the first of a
  // run that began after a load and after a called list, and the second of each textured
  // run; none right after a load, a called list, a pending change or a recorded list.
  EXPECT_EQ(leftOut, 7u);
  EXPECT_LT(bytes[1], bytes[0]);
}

// What follows a held primitive, and whether GX still holds its state after it.
TEST_F(GXHold, OnlyPrimitivesKeepTheStateHeld) {
  struct Case {
    const char* what;
    void (*after)();
    bool held;
  };
  const Case cases[] = {
      {"nothing", [] {}, true},
      {"another primitive", [] { quad(State{}, 5.0f); }, true},
      {"a BP load",
       [] {
         GXSetTevColor(GX_TEVREG0, GXColor{1, 1, 1, 1});
       },
       false},
      {"an XF load", [] { GXSetChanCtrl(GX_COLOR1A1, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE); },
       false},
      {"a change sent with the next primitive", [] { GXSetNumTexGens(2); }, false},
      {"a change sent with the next primitive, and that primitive",
       [] {
         GXSetNumTexGens(0);
         quad(State{}, 5.0f);
       },
       false},
      {"bytes thrown away", [] { fifo::clear_buffer(); }, false},
      {"a list recorded, GX's shadow put back",
       [] {
         alignas(32) static u8 list[64];
         GXBeginDisplayList(list, sizeof list);
         GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ONE, GX_CC_ONE, GX_CC_ZERO, GX_CC_ZERO);
         GXEndDisplayList();
       },
       true},
      {"GX's shadow changed without a load", [] { sGXData.tevc[5] ^= 1; }, false},
      {"an indexed primitive",
       [] {
         const u16 indices[3] = {0, 1, 2};
         GXBeginIndexed(GX_VTXFMT0, 3, indices, 3);
         GXEnd();
       },
       false},
      {"uneven vertex data",
       [] {
         GXBegin(GX_QUADS, GX_VTXFMT0, 4);
         GXPosition3f32(0, 0, 0);
         GXPosition1x8(0);
         GXEnd();
       },
       false},
  };
  for (const Case& c : cases) {
    send(State{});
    EXPECT_FALSE(DoredoGXStateHeld()) << c.what;  // nothing asked yet
    DoredoGXHoldState();
    EXPECT_FALSE(DoredoGXStateHeld()) << c.what;  // asked for the next primitive
    quad(State{}, 0.0f);
    EXPECT_TRUE(DoredoGXStateHeld()) << c.what;
    c.after();
    EXPECT_EQ(DoredoGXStateHeld(), c.held ? GX_TRUE : GX_FALSE) << c.what;
    // Once ended, it stays ended until asked again.
    quad(State{}, 1.0f);
    EXPECT_EQ(DoredoGXStateHeld(), c.held ? GX_TRUE : GX_FALSE) << c.what;
    fifo::clear_buffer();
  }
}

TEST_F(GXHold, ListsRecordedAsideKeepNothingAndEndOnlyWhatWasAskedForThem) {
  send(State{});
  DoredoGXHoldState();
  quad(State{}, 0.0f);
  alignas(32) static u8 list[64];
  GXBeginDisplayList(list, sizeof list);
  EXPECT_FALSE(DoredoGXStateHeld());
  quad(State{}, 1.0f);  // into the list
  GXEndDisplayList();
  EXPECT_TRUE(DoredoGXStateHeld());
  // A set-up asked to be held that goes into a list leaves the processor as it was: what
  // was held before is no longer the caller's last set-up.
  GXBeginDisplayList(list, sizeof list);
  send(State{GX_CC_ONE});
  DoredoGXHoldState();
  quad(State{}, 2.0f);
  GXEndDisplayList();
  EXPECT_FALSE(DoredoGXStateHeld());
  quad(State{}, 3.0f);
  EXPECT_FALSE(DoredoGXStateHeld());
}

}  // namespace
}  // namespace gxapi_test
