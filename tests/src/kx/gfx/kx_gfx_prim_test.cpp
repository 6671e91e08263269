// Immediate-mode primitives, vertex assembly, display-list capture and the reader of
// display lists.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_gfx.h"
#include "kpl/archive.h"
#include "gfx_test_support.h"

namespace {

using gfxtest::calls_named;
using gfxtest::Layer;

class Prim : public Layer {
 protected:
  void SetUp() override {
    Layer::SetUp();
    kxgfxState->recordMode = 2;  // act at once
    kxgfxState->drawMask = 0xFFFFFFFFu;
  }
};

std::vector<std::pair<double, double>> positions2f() {
  std::vector<std::pair<double, double>> out;
  for (const GxCall& c : calls_named("GXPosition3f32")) out.emplace_back(c.args[0], c.args[1]);
  return out;
}

TEST_F(Prim, RectanglePairsBecomeQuadsInCornerOrder) {
  gfxSetFlags(1);
  gfxSetPrimitive(7);
  gfxBegin(3);
  ASSERT_EQ(calls_named("GXBegin").size(), 1u);
  EXPECT_EQ(calls_named("GXBegin")[0].args[2], 6.0);  // 3 corners announce 6: pairs double
  gfxtest::gx_calls().clear();
  gfxBegin(3);
  EXPECT_EQ(calls_named("GXBegin")[0].args[0], double(GX_QUADS));
  EXPECT_EQ(calls_named("GXBegin")[0].args[2], 6.0);
  gfxEnd();
  gfxtest::gx_calls().clear();
  gfxBegin(6);  // three pairs
  EXPECT_EQ(calls_named("GXBegin")[0].args[2], 12.0);
  gfxVtxPos(10, 20, 5);
  gfxVtxColor4u8(0, 1, 1, 1, 255);
  gfxVtxPos(30, 40, 5);
  gfxVtxColor4u8(0, 2, 2, 2, 255);
  gfxEnd();
  const std::vector<std::pair<double, double>> want = {{10, 20}, {10, 40}, {30, 40}, {30, 20}};
  EXPECT_EQ(positions2f(), want);
  // Colours: A, A, B, B.
  const auto colours = calls_named("GXColor4u8");
  ASSERT_EQ(colours.size(), 4u);
  const double reds[4] = {1, 1, 2, 2};
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(colours[i].args[0], reds[i]) << i;
}

TEST_F(Prim, AColourBelongsToThePositionBeforeIt) {
  gfxSetFlags(1);
  gfxSetPrimitive(3);
  gfxBegin(3);
  gfxVtxColor4u8(0, 9, 0, 0, 255);  // before the first position: the first vertex's
  gfxVtxPos(1, 0, 0);
  gfxVtxPos(2, 0, 0);  // keeps the colour given last
  gfxVtxColor4u8(0, 7, 0, 0, 255);  // between positions: the earlier one's
  gfxVtxPos(3, 0, 0);
  gfxEnd();
  const auto colours = calls_named("GXColor4u8");
  ASSERT_EQ(colours.size(), 3u);
  EXPECT_EQ(colours[0].args[0], 9.0);
  EXPECT_EQ(colours[1].args[0], 7.0);
  EXPECT_EQ(colours[2].args[0], 7.0);
  // The default description was rebuilt from the flags: position and colour 0.
  const auto descs = calls_named("GXSetVtxDesc");
  ASSERT_EQ(descs.size(), 2u);
  EXPECT_EQ(descs[0].args[0], double(GX_VA_POS));
  EXPECT_EQ(descs[1].args[0], double(GX_VA_CLR0));
}

TEST_F(Prim, BlendModesChooseTheDrawGroup) {
  struct Case {
    u8 type;
    u32 group;
  };
  for (const Case c : {Case{0, 0x10}, Case{1, 0x2000}, Case{3, 0x2000}}) {
    gfxSetBlendMode(c.type, 4, 5);
    EXPECT_EQ(kxgfxState->drawEnable, c.group) << int(c.type);
  }
  gfxSetBlendModeRaw(0);
  EXPECT_EQ(kxgfxState->drawEnable, 0x10u);
  gfxSetBlendModeRaw(6);
  EXPECT_EQ(kxgfxState->drawEnable, 0x2000u);
}

TEST_F(Prim, BooleanSettersKeepOnOtherValues) {
  gfxSetUpdates(1, 1, 1);
  gfxSetUpdates(2, 2, 0);
  EXPECT_EQ(kxgfxState->colorUpdate, 1);
  EXPECT_EQ(kxgfxState->alphaUpdate, 1);
  EXPECT_EQ(kxgfxState->zUpdate, 0);
  gfxSetClipMode(0);
  gfxSetClipMode(1);
  EXPECT_EQ(calls_named("GXSetClipMode").back().args[0], double(GX_CLIP_ENABLE));
  fn_800D9ED8(1);
  fn_800D9ED8(5);
  EXPECT_EQ(kxgfxState->layerCur, 1);
}

TEST_F(Prim, TheMatrixStackRefusesItsSixteenthPush) {
  static const Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  for (u32 i = 0; i < 15; ++i) gfxPushLoadMatrix(id);
  static const Mtx t = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  gfxtest::gx_calls().clear();
  gfxPushLoadMatrix(t);  // the 16th: refused
  EXPECT_TRUE(calls_named("GXLoadPosMtxImm").empty());
  EXPECT_EQ(gfxCurrentMatrix()[0][3], 0.0f);
  gfxPopMatrix();
  EXPECT_EQ(calls_named("GXLoadPosMtxImm").size(), 1u);
}

TEST_F(Prim, ALightMaskComesFromFlagBitsFourToEleven) {
  gfxSetFlags(0x4 | 0x10 | 0x40);
  gfxSetPrimitive(3);
  gfxBegin(3);
  const auto ctrl = calls_named("GXSetChanCtrl");
  ASSERT_FALSE(ctrl.empty());
  EXPECT_EQ(ctrl[0].args[1], 1.0);  // lit
  EXPECT_EQ(ctrl[0].args[4], 0x5);  // lights 0 and 2
  gfxEnd();
}

// A textured, coloured quad as menus draw them, with the default description.
void textured_quad() {
  gfxBegin(4);
  for (u32 i = 0; i < 4; ++i) {
    gfxVtxPos(f32(i), 1, 0);
    gfxVtxColor4u8(0, 255, 255, 255, 255);
    gfxVtxTexCoord(0, 0.5f, 0.5f);
  }
  gfxEnd();
}

// Every primitive sends its set-up, the one after a primitive of the same state too: the
// descriptor first, then the channel and the stages, then the primitive.
TEST_F(Prim, EveryPrimitiveSendsItsSetUpAheadOfItself) {
  gfxClearFlags(0xFFFFFFFFu);
  gfxSetFlags(3);
  gfxSetTevStage(0, 0, 0, 0, 0);
  gfxSetPrimitive(6);
  for (int i = 0; i < 3; ++i) {
    gfxtest::gx_calls().clear();
    textured_quad();
    size_t desc = 0, chan = 0, order = 0, begin = 0;
    for (size_t k = 0; k < gfxtest::gx_calls().size(); ++k) {
      const std::string& name = gfxtest::gx_calls()[k].name;
      if (name == "GXSetVtxDesc" && desc == 0) desc = k + 1;
      if (name == "GXSetChanCtrl" && chan == 0) chan = k + 1;
      if (name == "GXSetTevOrder" && order == 0) order = k + 1;
      if (name == "GXBegin" && begin == 0) begin = k + 1;
    }
    ASSERT_NE(desc, 0u) << i;
    ASSERT_NE(begin, 0u) << i;
    EXPECT_LT(desc, chan) << i;
    EXPECT_LT(desc, order) << i;
    EXPECT_LT(chan, begin) << i;
    EXPECT_LT(order, begin) << i;
    EXPECT_EQ(calls_named("GXBegin")[0].args[2], 4.0) << i;
    EXPECT_EQ(calls_named("GXPosition3f32").size(), 4u) << i;
  }
}

// A stage's colour source names a channel as the console graphics library numbers them;
// the colour-only, alpha-only and combined names of a channel all give the stage that
// channel's rasterised colour and alpha (the message letters name the combined channel 0).
TEST_F(Prim, AStageReadsTheChannelItsSourceNames) {
  struct Case {
    u8 source;
    double channel;
  };
  const Case cases[] = {
      {GX_COLOR0, GX_COLOR0A0},
      {GX_COLOR1, GX_COLOR1A1},
      {GX_ALPHA0, GX_COLOR0A0},
      {GX_ALPHA1, GX_COLOR1A1},
      {GX_COLOR0A0, GX_COLOR0A0},
      {GX_COLOR1A1, GX_COLOR1A1},
      {GX_COLOR_ZERO, GX_COLOR_ZERO},
      {GX_ALPHA_BUMP, GX_ALPHA_BUMP},
      {GX_ALPHA_BUMPN, GX_ALPHA_BUMPN},
      {9, GX_COLOR_NULL},
      {0xFE, GX_COLOR_NULL},
  };
  for (const Case& c : cases) {
    gfxClearFlags(0xFFFFFFFFu);
    gfxSetFlags(3);
    gfxSetTevStage(0, c.source, 0, 0, 0);
    gfxSetPrimitive(6);
    gfxtest::gx_calls().clear();
    textured_quad();
    const auto orders = calls_named("GXSetTevOrder");
    ASSERT_FALSE(orders.empty()) << int(c.source);
    EXPECT_EQ(orders[0].args[0], 0.0) << int(c.source);
    EXPECT_EQ(orders[0].args[3], c.channel) << "source " << int(c.source);
  }
}

TEST_F(Prim, ASetUpWithIndexedDataIsAlwaysSent) {
  static const f32 positions[4][3] = {};
  KXVtxDesc* d = gfxVtxDescAlloc();
  ASSERT_NE(d, nullptr);
  gfxVtxDescSetAttr(d, 1, 1, 1, 4, 0, const_cast<f32*>(&positions[0][0]), 12);  // 8-bit index
  gfxSetVtxDesc(d);
  gfxSetPrimitive(6);
  for (int i = 0; i < 2; ++i) {
    gfxtest::gx_calls().clear();
    gfxBegin(4);
    for (u8 v = 0; v < 4; ++v) gfxVtxPos1x8(v);
    gfxEnd();
    EXPECT_FALSE(calls_named("GXSetVtxDesc").empty()) << i;
  }
  gfxSetVtxDesc(nullptr);
  gfxVtxDescFree(d);
}

// ---- Display lists

class DisplayList : public Prim {
 protected:
  KXVtxDesc* desc_ = nullptr;
  void SetUp() override {
    Prim::SetUp();
    desc_ = gfxVtxDescAlloc();
    ASSERT_NE(desc_, nullptr);
    gfxVtxDescSetAttr(desc_, 1, 0, 1, 4, 0, nullptr, 0);  // direct f32 XYZ positions: 12 bytes
  }
  // 18 vertices of one primitive, then `headers` empty primitives: 3 + 216 + 3 x headers.
  KXgfxDLCapture* capture(u32 size, u32 headers) {
    EXPECT_EQ(KXgfxDLBegin(desc_, size), 1);
    gfxSetPrimitive(3);
    gfxBegin(18);
    for (u32 i = 0; i < 18; ++i) gfxVtxPos(f32(i), 1, 2);
    gfxEnd();
    for (u32 i = 0; i < headers; ++i) gfxBegin(0);
    return KXgfxDLEnd();
  }
};

TEST_F(DisplayList, AListOneByteTooLargeForItsBufferIsDropped) {
  // 219 + 72 = 291 bytes pad to 320.
  EXPECT_EQ(capture(319, 24), nullptr);
  KXgfxDLCapture* kept = capture(320, 24);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->size, 320u);
  EXPECT_EQ(kept->totalPrims, 25u);
  EXPECT_EQ(kept->totalVerts, 18u);
  const u8* d = kept->data;
  EXPECT_EQ(d[0], 0x90 | desc_->vtxFmt);
  EXPECT_EQ(d[1], 0);
  EXPECT_EQ(d[2], 18);
  // The second vertex's x, big-endian 1.0f.
  EXPECT_EQ(d[3 + 12], 0x3F);
  EXPECT_EQ(d[3 + 13], 0x80);
  EXPECT_EQ(d[291], 0);  // padding
  KXgfxDLFree(kept);
}

TEST_F(DisplayList, HeadersNeverPassTheBuffer) {
  ASSERT_EQ(KXgfxDLBegin(desc_, 64), 1);
  for (u32 i = 0; i < 100; ++i) gfxBegin(0);
  EXPECT_EQ(KXgfxDLEnd(), nullptr);
}

TEST_F(DisplayList, BeginWhileAVertexIsPendingCapturesNothing) {
  gfxSetPrimitive(3);
  gfxBegin(3);
  gfxVtxPos(1, 2, 3);
  EXPECT_EQ(KXgfxDLBegin(desc_, 256), 0);
  EXPECT_EQ(kxgfxState->captureActive, 0);
  gfxEnd();
}

// ---- Reading display lists

struct Walk {
  std::vector<u32> kinds, counts, masks;
  std::vector<u32> attrFlags;
  std::vector<const void*> attrData;
  u32 vertices = 0;
};

KXgfxParseCallbackList walk_callbacks() {
  KXgfxParseCallbackList cb{};
  cb.begin = [](u32 kind, u32 count, u32 mask, void* u) {
    auto* w = static_cast<Walk*>(u);
    w->kinds.push_back(kind);
    w->counts.push_back(count);
    w->masks.push_back(mask);
  };
  cb.vertexAttr = [](u32 flags, const void* data, void* u) {
    static_cast<Walk*>(u)->attrFlags.push_back(flags);
    static_cast<Walk*>(u)->attrData.push_back(data);
  };
  cb.endVertex = [](void* u) { static_cast<Walk*>(u)->vertices += 1; };
  return cb;
}

// Big-endian attribute records: position direct s16 XYZ, colour 0 indexed 8-bit RGBA8.
kxtest::Bytes descriptions(u32 colourArray) {
  kxtest::Bytes b;
  b.u32(9).u32(1).u32(1).u32(3).u8(0).u8(0).u16(0).u32(0);
  b.u32(11).u32(2).u32(1).u32(5).u8(0).u8(0).u16(4).u32(colourArray);
  b.u32(0xFF).u32(0).u32(0).u32(0).u8(0).u8(0).u16(0).u32(0);
  return b;
}

// Bytes placed below 4 GB and known to the reader as geometry, as a parsed archive's are.
const u8* geometry(const kxtest::Bytes& b) {
  const u8* p = b.place();
  KPL_ArchiveAddGeometryPC(p, u32(b.size()));
  return p;
}

// Eight RGBA8 colours.
const u8* colour_array() {
  kxtest::Bytes c;
  for (u32 i = 0; i < 8; ++i) c.u32(0x10203000u | i);
  return geometry(c);
}

u32 addr(const u8* p) { return u32(reinterpret_cast<uintptr_t>(p)); }

TEST_F(DisplayList, TheReaderWalksPrimitivesAndResolvesIndices) {
  const u8* colours = colour_array();
  const kxtest::Bytes descs = descriptions(addr(colours));
  kxtest::Bytes list;
  list.u8(0).u8(0x98).u16(2);
  list.u16(1).u16(2).u16(3).u8(5);
  list.u16(4).u16(5).u16(6).u8(7);
  list.u8(0xB8).u16(1).u16(0).u16(0).u16(0).u8(0);
  const u8* d = geometry(descs);
  const u8* l = geometry(list);
  Walk w;
  const KXgfxParseCallbackList cb = walk_callbacks();
  KXgfxParseDisplayList(reinterpret_cast<const KXgfxVtxDescList*>(d), l, u32(list.size()), &cb, &w);
  EXPECT_EQ(w.kinds, (std::vector<u32>{4, 0}));
  EXPECT_EQ(w.counts, (std::vector<u32>{2, 1}));
  EXPECT_EQ(w.masks[0], 0x2u | 0x10u);
  EXPECT_EQ(w.vertices, 3u);
  ASSERT_EQ(w.attrFlags.size(), 6u);
  EXPECT_EQ(w.attrFlags[0], 0x2u | 0x80000u | 0x40000000u);
  EXPECT_EQ(w.attrFlags[1], 0x10u | 0x4000000u | 0x10000000u);
  EXPECT_EQ(w.attrData[0], l + 4);
  EXPECT_EQ(w.attrData[1], colours + 5 * 4);
  EXPECT_EQ(w.attrData[3], colours + 7 * 4);
  // What a callback may read at each value: three s16, one RGBA8 colour.
  EXPECT_EQ(KXgfxParseValueBytes(w.attrFlags[0]), 6u);
  EXPECT_EQ(KXgfxParseValueBytes(w.attrFlags[1]), 4u);
}

TEST_F(DisplayList, ValueSizesFollowTheFlags) {
  struct Case {
    u32 flags, bytes;
  };
  const Case cases[] = {
      {0x1u | 0x10000u | 0x10000000u, 1},  // matrix index
      {0x2u | 0x100000u | 0x40000000u, 12},  // f32 XYZ position
      {0x2u | 0x40000u | 0x20000000u, 4},  // u16 XY position
      {0x4u | 0x20000u | 0x40000000u, 3},  // s8 normal
      {0x10u | 0x200000u | 0x10000000u, 2},  // RGB565 colour
      {0x20u | 0x2000000u | 0x10000000u, 3},  // RGBA6 colour
      {0x80u | 0x100000u | 0x10000000u, 4},  // f32 S coordinate
      {0x80u, 0},  // no format: nothing to read
  };
  for (const Case& c : cases) EXPECT_EQ(KXgfxParseValueBytes(c.flags), c.bytes) << std::hex << c.flags;
}

TEST_F(DisplayList, TheReaderStopsAtWhatItCannotReadAndNeverPassesTheSize) {
  const kxtest::Bytes descs = descriptions(addr(colour_array()));
  struct Case {
    const char* name;
    std::vector<u8> bytes;
    u32 primitives;
  };
  const Case cases[] = {
      {"a register load first", {0x61, 0x28, 0, 0, 0, 0x98, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"a count that runs past", {0x98, 0, 3, 0, 1, 0, 2, 0, 3, 4}, 0},
      {"a header cut short", {0x00, 0x98, 0}, 0},
      {"one whole primitive then a cut one", {0x90, 0, 1, 0, 1, 0, 2, 0, 3, 4, 0x90, 0, 9}, 1},
  };
  const u8* d = geometry(descs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kxtest::Bytes b;
    for (u8 v : c.bytes) b.u8(v);
    const u8* l = geometry(b);
    Walk w;
    const KXgfxParseCallbackList cb = walk_callbacks();
    KXgfxParseDisplayList(reinterpret_cast<const KXgfxVtxDescList*>(d), l, u32(b.size()), &cb, &w);
    EXPECT_EQ(w.kinds.size(), c.primitives);
    for (const void* p : w.attrData)
      if (p >= static_cast<const void*>(l) && p < static_cast<const void*>(l + 4096))
        EXPECT_LT(static_cast<const u8*>(p), l + b.size());
  }
}

// A description list whose attributes are all absent gives vertices of no bytes: a header
// would stand for 65535 of them without moving the walk on, so the walk ends there.
TEST_F(DisplayList, VerticesOfNoBytesEndTheWalk) {
  kxtest::Bytes descs;
  descs.u32(11).u32(0).u32(1).u32(5).u8(0).u8(0).u16(0).u32(0);  // colour 0, not present
  descs.u32(0xFF).u32(0).u32(0).u32(0).u8(0).u8(0).u16(0).u32(0);
  kxtest::Bytes list;
  for (int i = 0; i < 40; ++i) list.u8(0x90).u16(0xFFFF);
  const u8* d = geometry(descs);
  const u8* l = geometry(list);
  Walk w;
  const KXgfxParseCallbackList cb = walk_callbacks();
  KXgfxParseDisplayList(reinterpret_cast<const KXgfxVtxDescList*>(d), l, u32(list.size()), &cb, &w);
  EXPECT_TRUE(w.kinds.empty());
  EXPECT_EQ(w.vertices, 0u);
}

// Descriptions and indexed values come from the model's archive; the reader takes nothing
// from memory no archive holds, however the bytes there look.
TEST_F(DisplayList, TheReaderReadsDescriptionsAndIndexedValuesOnlyInsideAnArchive) {
  kxtest::Bytes list;
  list.u8(0x98).u16(1).u16(1).u16(2).u16(3).u8(1);
  const u8* l = geometry(list);
  {
    // One description known as geometry; its end record lies just past, outside.
    kxtest::Bytes one;
    one.u32(9).u32(1).u32(1).u32(3).u8(0).u8(0).u16(0).u32(0);
    one.u32(0xFF).u32(0).u32(0).u32(0).u8(0).u8(0).u16(0).u32(0);
    const u8* d = one.place();
    KPL_ArchiveAddGeometryPC(d, 24);
    Walk w;
    const KXgfxParseCallbackList cb = walk_callbacks();
    KXgfxParseDisplayList(reinterpret_cast<const KXgfxVtxDescList*>(d), l, u32(list.size()), &cb, &w);
    EXPECT_TRUE(w.kinds.empty());
    EXPECT_TRUE(w.attrData.empty());
  }
  {
    // A colour array of one entry known as geometry; index 1 lies past it.
    kxtest::Bytes c;
    c.u32(0x11223344).u32(0x55667788);
    const u8* colours = c.place();
    KPL_ArchiveAddGeometryPC(colours, 4);
    const u8* d = geometry(descriptions(addr(colours)));
    Walk w;
    const KXgfxParseCallbackList cb = walk_callbacks();
    KXgfxParseDisplayList(reinterpret_cast<const KXgfxVtxDescList*>(d), l, u32(list.size()), &cb, &w);
    ASSERT_EQ(w.attrData.size(), 1u);  // the position; the colour is not handed over
    EXPECT_EQ(w.attrData[0], l + 3);
    EXPECT_EQ(w.vertices, 0u);
  }
}

}  // namespace
