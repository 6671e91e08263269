// Move-effect scripts read from writer-made files: the header forms, the entry walk and
// its refusals, the effect records, the time points the reader fills, and the timing of
// a script against the user's time points.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <memory>

#include "studio/core/model_test_support.h"
#include "support/game_disc_writer.h"
#include "support/particle_emitter_writer.h"
#include "support/scoped_env.h"
#include "support/wzx_writer.h"

namespace wzx_test {
namespace {

using wzxw::Bytes;

// Frees the script through the library, also when a failed ASSERT leaves a test early.
struct WzxFree {
  void operator()(VaskWzx* w) const { vask_wzx_free(w); }
};
using WzxPtr = std::unique_ptr<VaskWzx, WzxFree>;

// A refused file gives an empty pointer, which the tests check as false. Many callers pass a
// temporary buffer that is gone after the statement, so the returned script must not depend on
// these bytes.
WzxPtr read(const Bytes& b) { return WzxPtr(vask_wzx_read(b.data(), b.size())); }

// Fields not set here keep the writer's defaults; tests change them on the returned entry before
// writing the file.
wzxw::Entry entry(int32_t type, wzxw::Payload payload, int32_t key = 0) {
  wzxw::Entry e;
  e.type = type;
  e.key = key;
  e.payload = std::move(payload);
  return e;
}

wzxw::File one(wzxw::Entry e) {
  wzxw::File f;
  f.entries.push_back(std::move(e));
  return f;
}

// A file without entries is written as 160 bytes, but the reader needs just the first 136 of them:
// 135 are refused and 136 read with a count of 0.
TEST(StudioWzx, ShortInputsAndCounts) {
  wzxw::File empty;
  const Bytes bytes = wzxw::write(empty);
  ASSERT_EQ(bytes.size(), 160u);
  EXPECT_FALSE(read(Bytes(bytes.begin(), bytes.begin() + 135)));
  const WzxPtr w = read(Bytes(bytes.begin(), bytes.begin() + 136));
  ASSERT_TRUE(w);
  VaskWzxHeader h{};
  ASSERT_TRUE(vask_wzx_header(w.get(), &h));
  EXPECT_EQ(h.count, 0);
  EXPECT_EQ(vask_wzx_read(nullptr, 500), nullptr);
  // Word 0 is refused although a file without entries reads with a count of 0, so the stored word
  // is not the count itself.
  for (int32_t count_word : {0, 4098, 0x7FFFFFFF}) {
    wzxw::File f;
    f.count_word = count_word;
    EXPECT_FALSE(read(wzxw::write(f))) << count_word;
  }
  EXPECT_FALSE(vask_wzx_header(nullptr, &h));
  EXPECT_FALSE(vask_wzx_header(w.get(), nullptr));
}

// In modes 1 and 2 the first entry follows 16 or 20 bytes after 0x6C, or after 0x70 when the lead
// form is 0. In the other modes tried it starts at 160 plus the camera size rounded up to 32: 40
// and 33 both take 64 bytes, which gives 224. A negative size counts as 0.
TEST(StudioWzx, HeaderPlacesTheFirstEntry) {
  struct Case {
    uint32_t lead_form;
    int32_t mode, camera;
    size_t first;
    int32_t camera_size;
  } cases[] = {
      {1, 3, 0, 160, 0},       {0, 3, 0, 160, 0},       {1, 1, 0, 0x6C + 16, 0},
      {0, 1, 0, 0x70 + 16, 0}, {0, 2, 0, 0x70 + 20, 0}, {1, 2, 0, 0x6C + 20, 0},
      {0, 0, 40, 224, 40},     {0, 0, -8, 160, 0},      {0, 6, 33, 224, 33},
  };
  for (const Case& c : cases) {
    // In mode 1 the first entry's key is the header's mode word.
    const int32_t key = c.mode == 1 ? 1 : 9;
    wzxw::File f = one(entry(6, wzxw::control(77), key));
    f.lead_form = c.lead_form;
    f.mode = c.mode;
    f.camera_size = c.camera;
    std::vector<size_t> at;
    Bytes b = wzxw::write(f, &at);
    if (c.camera < 0) {  // the writer lays no archive; the word is what the reader sees
      ASSERT_EQ(at[0], 160u);
    }
    ASSERT_EQ(at[0], c.first) << c.mode;
    const WzxPtr w = read(b);
    ASSERT_TRUE(w) << c.mode << " " << c.camera;
    VaskWzxHeader h{};
    vask_wzx_header(w.get(), &h);
    EXPECT_EQ(h.mode, c.mode);
    // The size comes back unrounded: 33 stays 33 although it takes up 64 bytes.
    EXPECT_EQ(h.camera_size, c.camera_size);
    EXPECT_EQ(h.count, 1);
    VaskWzxEntry e{};
    ASSERT_TRUE(vask_wzx_entry(w.get(), 0, &e));
    EXPECT_EQ(e.key, key);
    EXPECT_EQ(e.type, 6);
    // The 77 can be read only if the reader places the entry where the writer put it.
    EXPECT_EQ(e.control, 77);
  }
}

// With every bit set, modes up to 5 lose bits 15 to 20, which turns 0xFFFFFFFF into 0xFFE07FFF,
// and mode 6 keeps them all. With no bit set, modes 0 and 3 gain 0x78 and modes 4 and 7 gain
// nothing.
TEST(StudioWzx, FlagsByMode) {
  struct Case {
    uint32_t word;
    int32_t mode;
    uint32_t flags;
  } cases[] = {
      {0xFFFFFFFF, -1, 0xFFE07FFF},
      {0xFFFFFFFF, 0, 0xFFE07FFF},
      {0xFFFFFFFF, 3, 0xFFE07FFF},
      {0xFFFFFFFF, 5, 0xFFE07FFF},
      {0xFFFFFFFF, 6, 0xFFFFFFFF},
      {0, 0, 0x78},
      {0, 3, 0x78},
      {0, 4, 0},
      {0, 7, 0},
  };
  for (const Case& c : cases) {
    wzxw::File f;
    f.flags = c.word;
    f.mode = c.mode;
    const WzxPtr w = read(wzxw::write(f));
    ASSERT_TRUE(w);
    VaskWzxHeader h{};
    vask_wzx_header(w.get(), &h);
    EXPECT_EQ(h.flags, c.flags) << c.mode;
  }
}

TEST(StudioWzx, RefusedEntries) {
  // Types run from 1 to 6; 0 and 7 are the nearest values outside.
  EXPECT_FALSE(read(wzxw::write(one(entry(0, wzxw::control(0))))));
  EXPECT_FALSE(read(wzxw::write(one(entry(7, wzxw::control(0))))));
  // A block that does not fit.
  wzxw::File two = one(entry(6, wzxw::control(0)));
  // Only one entry is written, so the raised word sends the walk past the end of the data.
  two.count_word = 3;
  EXPECT_FALSE(read(wzxw::write(two)));
  // A last entry that ends beyond the size aligned to 32.
  Bytes model = wzxw::write(one(entry(2, wzxw::model(0, Bytes(64, 1)))));
  // The cut is 40 bytes because the check rounds the file's size up to 32; a loss smaller than one
  // such step could go unnoticed.
  model.resize(model.size() - 40);
  EXPECT_FALSE(read(model));
  // An environment map and a blur of forms without an end.
  EXPECT_FALSE(read(wzxw::write(one(entry(4, wzxw::envmap(30, 0, 0, {}, 3))))));
  EXPECT_FALSE(read(wzxw::write(one(entry(4, wzxw::blur(30, 4, {}))))));
  // An effect whose negative size word puts its end at the file's start, as against one
  // that puts it anywhere else: the only entry's payload starts at 160 + 112 and its file
  // at 320, so a size of -320 ends it at 0.
  for (const auto& [size, reads] : {std::pair{-320, false}, std::pair{-288, true}}) {
    wzxw::Payload trace = wzxw::effect(4, 20);
    // Word 7 of the payload is its size. With the data at 320, -320 ends it at 0 and is refused,
    // while -288 ends it at 32 and is accepted.
    trace[7] = wzxw::wi(size);
    EXPECT_EQ(bool(read(wzxw::write(one(entry(4, trace))))), reads) << size;
  }
  // A particle bank that does not fit.
  Bytes bank = gamedisc::particle_file(0, 0, {gamedisc::emitter_record(1, 0, {})}, {});
  Bytes cut = wzxw::write(one(entry(3, wzxw::particles(0, 0, bank))));
  // Taking off exactly 32 bytes always lowers the rounded size by one step.
  cut.resize(cut.size() - 32);
  EXPECT_FALSE(read(cut));
  // Every entry kind and effect form in one file reads.
  wzxw::File all;
  // The indexes used below follow from this order: value 0, model 1, particles 2, sounds 3 and 4,
  // control 5, the seven plain effects 6 to 12, environment map 13, blur 14, warps 15 and 16, and
  // the closing control 17.
  all.entries = {entry(1, wzxw::value(3, 2, {1, 2, 3, 4})),
                 entry(2, wzxw::model(0, {})),
                 entry(3, wzxw::particles(4, 1, bank, true)),
                 entry(5, wzxw::sound(7, 1)),
                 entry(5, wzxw::sound(8, 0, 1)),
                 entry(6, wzxw::control(3))};
  for (int kind : {2, 3, 4, 6, 7, 10, 13}) all.entries.push_back(entry(4, wzxw::effect(kind, 20)));
  all.entries.push_back(entry(4, wzxw::envmap(30, 1, 2, {}, 1, 0.5f)));
  all.entries.push_back(entry(4, wzxw::blur(30, 1, {}, 0, 0.25f)));
  all.entries.push_back(entry(4, wzxw::warp(30, 1, 1, 2, 0)));
  all.entries.push_back(entry(4, wzxw::warp(30, 2, 1, 2, 3)));
  all.entries.push_back(entry(6, wzxw::control(99)));
  const WzxPtr w = read(wzxw::write(all));
  ASSERT_TRUE(w);
  VaskWzxEntry last{};
  ASSERT_TRUE(vask_wzx_entry(w.get(), int(all.entries.size()) - 1, &last));
  // The last entry is found only if the walk took the right size for each of the 17 before it, so
  // this one check covers all the forms.
  EXPECT_EQ(last.control, 99);
  VaskWzxEntry e{};
  vask_wzx_entry(w.get(), 0, &e);
  EXPECT_EQ(e.value_kind, 3);
  EXPECT_EQ(e.value, 2);
  vask_wzx_entry(w.get(), 2, &e);
  EXPECT_EQ(e.emitter, 4);
  EXPECT_EQ(e.has_bank, 1);
  EXPECT_NE(vask_wzx_bank(w.get(), 2), nullptr);
  // Entry 1 is a model; asking it for a bank gives null.
  EXPECT_EQ(vask_wzx_bank(w.get(), 1), nullptr);
  VaskWzxEnvMap env{};
  ASSERT_TRUE(vask_wzx_envmap(w.get(), 13, &env));
  // The entry was written without a key list, yet it reads as three keys, the first running 10
  // ticks up to the 0.5 passed to the writer.
  EXPECT_EQ(env.count, 3);
  EXPECT_EQ(env.key[0].ticks, 10);
  EXPECT_FLOAT_EQ(env.key[0].to, 0.5f);
  VaskWzxBlur blur{};
  ASSERT_TRUE(vask_wzx_blur(w.get(), 14, &blur));
  EXPECT_EQ(blur.screen, 1);
  EXPECT_FLOAT_EQ(blur.key[1].from, 0.25f);
  VaskWzxWarp warp{};
  ASSERT_TRUE(vask_wzx_warp(w.get(), 16, &warp));
  // Which value is the peak depends on the form: form 2 with 1, 2 and 3 gives 3, form 1 with 1, 2
  // and 0 gives 1.
  EXPECT_FLOAT_EQ(warp.peak, 3.0f);
  ASSERT_TRUE(vask_wzx_warp(w.get(), 15, &warp));
  EXPECT_FLOAT_EQ(warp.peak, 1.0f);
  EXPECT_EQ(warp.tex_rgba, nullptr);
  EXPECT_FALSE(vask_wzx_entry(w.get(), int(all.entries.size()), &e));
  EXPECT_FALSE(vask_wzx_entry(w.get(), -1, &e));
}

TEST(StudioWzx, FadeRecords) {
  const wzxw::FadeKey k1{{0x44, 0x33, 0x22, 0x11}, {0, 0, 0, 0}, 10};  // stored 11 22 33 44
  // The negative length marks a hold key. The channel sums are odd in two places, which shows how
  // the midpoint is rounded.
  const wzxw::FadeKey k2{{0, 100, 200, 10}, {100, 0, 201, 255}, -5};
  std::vector<wzxw::FadeKey> twenty(20, k1);
  twenty[1] = k2;
  wzxw::File f;
  f.entries = {entry(4, wzxw::fade(0, 9, twenty, 0, 0x5)), entry(6, wzxw::control(42)),
               entry(4, wzxw::fade(0, 0, {k1}, 1, 0)), entry(4, wzxw::fade(0, 3, {k1}, 0, 0x0))};
  const Bytes bytes = wzxw::write(f);
  const uint8_t stored[4] = {0x11, 0x22, 0x33, 0x44};
  ASSERT_NE(std::search(bytes.begin(), bytes.end(), stored, stored + 4), bytes.end());
  const WzxPtr w = read(bytes);
  ASSERT_TRUE(w);
  VaskWzxEntry after{};
  vask_wzx_entry(w.get(), 1, &after);
  EXPECT_EQ(after.control, 42);  // the next entry begins after all 20 keys
  VaskWzxFade fade{};
  ASSERT_TRUE(vask_wzx_fade(w.get(), 0, &fade));
  // At most 16 keys are reported. The other four still count towards the entry's size, as the
  // control entry after it shows.
  EXPECT_EQ(fade.count, 16);
  EXPECT_EQ(fade.target, 9);
  EXPECT_EQ(fade.use_alpha, 1);
  EXPECT_EQ(fade.ignore_rgb, 1);
  const uint8_t reversed[4] = {0x44, 0x33, 0x22, 0x11};
  EXPECT_EQ(memcmp(fade.key[0].from, reversed, 4), 0);
  // A negative length is reported as -1, whatever its value; here it was -5.
  EXPECT_EQ(fade.key[1].len, -1);
  // The midpoint of the stored bytes (alpha, blue, green, red reversed into r, g, b, a).
  const uint8_t mid[4] = {50, 50, 200, 132};
  EXPECT_EQ(memcmp(fade.key[1].from, mid, 4), 0);
  EXPECT_EQ(memcmp(fade.key[1].to, mid, 4), 0);
  ASSERT_TRUE(vask_wzx_fade(w.get(), 2, &fade));
  // Alpha is in use here although the flag word is 0, because the argument before it is 1. The
  // next fade has 0 for both and uses none.
  EXPECT_EQ(fade.use_alpha, 1);
  EXPECT_EQ(fade.ignore_rgb, 0);
  ASSERT_TRUE(vask_wzx_fade(w.get(), 3, &fade));
  EXPECT_EQ(fade.use_alpha, 0);
  EXPECT_EQ(fade.ignore_rgb, 0);
  // Entry 1 is a control entry, so it has no fade record.
  EXPECT_FALSE(vask_wzx_fade(w.get(), 1, &fade));
  EXPECT_FALSE(vask_wzx_fade(nullptr, 0, &fade));
}

TEST(StudioWzx, LeavesBlursMapsAndBillboards) {
  wzxw::LeavesParams many;
  // More than the 32 leaves the reader reports at most.
  many.count = 100;
  wzxw::LeavesParams low;
  // Only the low 16 bits count: 0x00010005 gives 5 leaves. The frame word 0x10046 below is cut to
  // 0x46 in the same way.
  low.count = 0x00010005;
  wzxw::File f;
  f.entries = {entry(4, wzxw::leaves(70, many, Bytes(40, 3))),
               entry(4, wzxw::leaves(0x10046, low)),
               entry(4, wzxw::blur(0, 3, {{0.5f, 1.0f, -3}}, 0)),
               entry(4, wzxw::envmap(0, 4, 5, {{1, 2, -3}})),
               entry(4, wzxw::billboard(0, 1, 2, 1)),
               entry(4, wzxw::billboard(0, 3, 0x10004, 1, Bytes(50, 1)))};
  const WzxPtr w = read(wzxw::write(f));
  ASSERT_TRUE(w);
  VaskWzxLeaves l{};
  ASSERT_TRUE(vask_wzx_leaves(w.get(), 0, &l));
  EXPECT_EQ(l.count, 32);
  EXPECT_EQ(l.frames, 70);
  EXPECT_EQ(l.fade_start, 40);
  EXPECT_EQ(l.attach, 16);
  EXPECT_FLOAT_EQ(l.speed, 0.05f);
  VaskWzxEntry e{};
  vask_wzx_entry(w.get(), 0, &e);
  // The model's size is the exact 40 bytes, without any padding.
  EXPECT_EQ(e.model_size, 40);
  ASSERT_TRUE(vask_wzx_leaves(w.get(), 1, &l));
  EXPECT_EQ(l.count, 5);
  EXPECT_EQ(l.frames, 0x46);
  VaskWzxBlur blur{};
  ASSERT_TRUE(vask_wzx_blur(w.get(), 2, &blur));
  EXPECT_EQ(blur.screen, 0);
  EXPECT_EQ(blur.count, 1);
  // A blur key's negative length becomes 0, whereas the environment map's key below keeps its -3.
  EXPECT_EQ(blur.key[0].ticks, 0);
  VaskWzxEnvMap env{};
  ASSERT_TRUE(vask_wzx_envmap(w.get(), 3, &env));
  EXPECT_EQ(env.mode, 4);
  EXPECT_EQ(env.type, 5);
  EXPECT_EQ(env.key[0].ticks, -3);
  VaskWzxBillboard bb{};
  // Without model data a billboard has no record to give, although the entry itself still reads,
  // with a model size of 0.
  EXPECT_FALSE(vask_wzx_billboard(w.get(), 4, &bb));
  vask_wzx_entry(w.get(), 4, &e);
  EXPECT_EQ(e.model_size, 0);
  ASSERT_TRUE(vask_wzx_billboard(w.get(), 5, &bb));
  EXPECT_EQ(bb.anim, 3);
  // Again the low half of the word: 0x10004 gives 4.
  EXPECT_EQ(bb.subid, 4);
  EXPECT_EQ(bb.loop, 1);
  vask_wzx_entry(w.get(), 5, &e);
  EXPECT_EQ(e.model_size, 50);
}

TEST(StudioWzx, BoltAndWarpTextures) {
  const Bytes tex =
      gamedisc::texture_file(8, 4, 144, gamedisc::rgb5a3_texels(8, 4, [](int x, int) { return uint16_t(0x8000 | x); }));
  wzxw::BoltParams p;
  // One word carries two numbers: the high half is the depth, 2, and the low half the count, 3.
  p.count = 0x00020003;
  wzxw::File f;
  f.entries = {entry(4, wzxw::bolt(0x10020, p, tex)), entry(4, wzxw::bolt(20, p)),
               entry(4, wzxw::warp(9, 1, 1, 2, 0, tex))};
  const WzxPtr w = read(wzxw::write(f));
  ASSERT_TRUE(w);
  VaskWzxBolt b{};
  ASSERT_TRUE(vask_wzx_bolt(w.get(), 0, &b));
  EXPECT_EQ(b.count, 3);
  EXPECT_EQ(b.depth, 2);
  // The high half of the frame word 0x10020 is dropped.
  EXPECT_EQ(b.frames, 0x20);
  EXPECT_FLOAT_EQ(b.height, 10.0f);
  EXPECT_FLOAT_EQ(b.step[1], -1.0f);
  EXPECT_EQ(b.rgba[0], 200);
  EXPECT_EQ(b.rgba[3], 255);
  EXPECT_EQ(b.tex_width, 8);
  EXPECT_EQ(b.tex_height, 4);
  ASSERT_NE(b.tex_rgba, nullptr);
  ASSERT_TRUE(vask_wzx_bolt(w.get(), 1, &b));
  // A bolt without a texture is still valid; it reports a width of 0 and null pixels, so callers
  // have to check before they draw.
  EXPECT_EQ(b.tex_width, 0);
  EXPECT_EQ(b.tex_rgba, nullptr);
  VaskWzxWarp warp{};
  ASSERT_TRUE(vask_wzx_warp(w.get(), 2, &warp));
  EXPECT_EQ(warp.tex_width, 8);
  EXPECT_EQ(warp.particles, 1);
  EXPECT_EQ(warp.frames, 9);
}

TEST(StudioWzx, LengthTimePoints) {
  auto file = [](int32_t preset) {
    wzxw::Entry e = entry(4, wzxw::effect(2, 0x10019));
    // The index counts from 1: 3 fills timing[2], 16 fills timing[15] and 1 fills timing[0].
    e.length_index = 3;
    e.timing[2] = preset;
    // The length is the plain sum of the keys, the hold key's -1 included: 10 - 1 + 20 = 29.
    wzxw::Entry fade = entry(4, wzxw::fade(0, 0, {{{0}, {0}, 10}, {{0}, {0}, -1}, {{0}, {0}, 20}}));
    fade.length_index = 16;
    // This billboard has no model, so its time point stays 0 despite the 30 passed to the writer.
    wzxw::Entry billboard = entry(4, wzxw::billboard(30, 0, 0, 0));
    billboard.length_index = 1;
    wzxw::File f;
    f.entries = {e, fade, billboard};
    return wzxw::write(f);
  };
  struct Case {
    int32_t preset;
    bool nofill;
    // A time point already set is kept: the preset 7 wins over the effect's 0x19 frames, while the
    // fade in the same file is still filled.
    int32_t kind2, fade;
  } cases[] = {{0, false, 0x19, 29}, {0, true, 0, 0}, {7, false, 7, 29}};
  for (const Case& c : cases) {
    vasktest::ScopedEnv env;
    // An empty value also turns the filling off, since what counts is whether the variable is set.
    // It has to be set before the read, which is when the time points are filled.
    env.set("VASK_WZX_NOFILL", c.nofill ? "" : nullptr);
    const WzxPtr w = read(file(c.preset));
    ASSERT_TRUE(w);
    VaskWzxEntry e{};
    vask_wzx_entry(w.get(), 0, &e);
    EXPECT_EQ(e.timing[2], c.kind2);
    vask_wzx_entry(w.get(), 1, &e);
    EXPECT_EQ(e.timing[15], c.fade);
    vask_wzx_entry(w.get(), 2, &e);
    EXPECT_EQ(e.timing[0], 0);
  }
}

// Builds the smallest model these tests need: one joint, one triangle and one animation. The
// length is stored as given, so a caller can pass a fraction, a huge number or NAN.
Bytes animated_model(float frames) {
  modeltest::Builder B;
  const int root = B.joint(-1, {});
  kpltest::DisplayList dl;
  dl.prim(modeltest::kTriangles, 3);
  for (int i = 0; i < 3; ++i) dl.f32(float(i)).f32(0).f32(0);
  B.dobj(root, 0, {B.pobj({{modeltest::kPos, modeltest::kDirect, 1, modeltest::kF32, 0, 0, 0}}, dl)});
  kpltest::Curve c;
  c.type = 5;
  c.keys = kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpLinear, {0, 3}, 10));
  B.anims.push_back(B.joint_anim(frames, {{root, {c}}}));
  return B.finish();
}

TEST(StudioWzx, EmbeddedModels) {
  const Bytes model = animated_model(40.7f);
  wzxw::Entry m = entry(2, wzxw::model(5, model));
  m.length_index = 2;
  wzxw::Entry none = entry(2, wzxw::model(0, {}));
  none.length_index = 1;
  wzxw::File f;
  f.entries = {m, none};
  const Bytes bytes = wzxw::write(f);
  const WzxPtr w = read(bytes);
  ASSERT_TRUE(w);
  VaskWzxEntry e{};
  vask_wzx_entry(w.get(), 0, &e);
  // The length 40.7 is cut to 40.
  EXPECT_EQ(e.timing[1], 40);  // animation 5 does not exist: animation 0
  // The number from the file is reported unchanged, even though animation 0 supplied the length.
  EXPECT_EQ(e.model_anim, 5);
  EXPECT_EQ(e.model_size, int32_t(model.size()));
  vask_test::Model parsed;
  ASSERT_TRUE(vask_wzx_model(w.get(), 0, parsed.get()));
  EXPECT_EQ(parsed->animation_count, 1);
  VaskModel untouched{};
  // The 77 is a mark: if it survives, the refused calls below have not written to the caller's
  // struct.
  untouched.mesh_count = 77;
  EXPECT_FALSE(vask_wzx_model(w.get(), 1, &untouched));
  EXPECT_FALSE(vask_wzx_model(w.get(), 2, &untouched));
  // A model lying partly beyond the file.
  wzxw::Entry big = entry(2, wzxw::model(0, model));
  wzxw::File g;
  g.entries = {big};
  Bytes cut = wzxw::write(g);
  // A size one byte past the file whose end still rounds to the file's rounded size.
  const size_t size_word = 160 + 112 + 28, model_at = 320;
  size_t size = model.size() + 2;
  // The size and the size less one must round up to the same multiple of 32. That fails only for a
  // remainder of 1: 64 stays 64 but 65 becomes 96. One more byte gives 65 and 66, which both
  // become 96.
  if (size % 32 == 1) ++size;
  wzxw::put32(cut, size_word, uint32_t(size));
  cut.resize(model_at + size - 1);
  // The rounded check lets the script through, so the model getter has to compare the exact size
  // itself.
  const WzxPtr v = read(cut);
  ASSERT_TRUE(v);
  EXPECT_FALSE(vask_wzx_model(v.get(), 0, &untouched));
  EXPECT_EQ(untouched.mesh_count, 77);
}

// A damaged model may claim any length: one beyond every integer fills its time point with
// the largest (the console's conversion saturates), one that is not a number with 0, and
// the timing of a script that starts it stops at its tick limit.
TEST(StudioWzx, AnAnimationLengthBeyondAnyIntegerSaturates) {
  struct Case {
    float frames;
    int32_t time;
  } cases[] = {{1.06e38f, INT32_MAX}, {NAN, 0}, {-1.0e20f, 0}};
  // The negative case gives 0, not the smallest integer: saturation applies at the top, and below
  // zero the time is 0.
  for (const Case& c : cases) {
    wzxw::Entry m = entry(2, wzxw::model(0, animated_model(c.frames)));
    m.length_index = 2;
    const WzxPtr w = read(wzxw::write(one(m)));
    ASSERT_TRUE(w) << c.frames;
    VaskWzxEntry e{};
    ASSERT_TRUE(vask_wzx_entry(w.get(), 0, &e));
    EXPECT_EQ(e.timing[1], c.time) << c.frames;
    EXPECT_LE(vask_wzx_run_ticks(w.get(), nullptr, 240), 240) << c.frames;
  }
}

TEST(StudioWzx, BankLinks) {
  const Bytes bank = gamedisc::particle_file(0, 0, {gamedisc::emitter_record(1, 0, {})}, {});
  // Makes an entry that names another entry's key in place of using a bank of its own. The reader
  // searches only the entries before it and takes the first whose key matches.
  auto linked = [&](int32_t link) {
    wzxw::Entry e = entry(3, wzxw::particles(0, 0, bank, false, true));
    e.form = 2;
    e.bank_link = link;
    return e;
  };
  wzxw::File f;
  f.entries = {linked(7),
               entry(3, wzxw::particles(0, 0, bank), 7),
               entry(3, wzxw::particles(0, 0, bank), 7),
               linked(7),
               entry(3, wzxw::particles(0, 0, Bytes(64, 0xEE)), 8),
               linked(8)};
  const WzxPtr w = read(wzxw::write(f));
  ASSERT_TRUE(w);
  EXPECT_EQ(vask_wzx_bank(w.get(), 0), nullptr);  // the key occurs only later
  EXPECT_NE(vask_wzx_bank(w.get(), 1), nullptr);
  EXPECT_EQ(vask_wzx_bank(w.get(), 3), vask_wzx_bank(w.get(), 1));  // the first entry with the key
  // Entries 1 and 2 share key 7 and hold equal bytes, but their banks are separate objects.
  // Without that the comparison above could not tell which one was chosen.
  EXPECT_NE(vask_wzx_bank(w.get(), 2), vask_wzx_bank(w.get(), 1));
  VaskWzxEntry e{};
  vask_wzx_entry(w.get(), 3, &e);
  EXPECT_EQ(e.bank_link, 7);
  // The field speaks only of the entry's own bank, so it is 0 here although the bank getter
  // returns the linked one.
  EXPECT_EQ(e.has_bank, 0);
  vask_wzx_entry(w.get(), 4, &e);
  EXPECT_EQ(e.has_bank, 0);  // a rejected bank is no refusal
  // The link finds key 8, but that entry's bank was rejected, so there is nothing to share.
  EXPECT_EQ(vask_wzx_bank(w.get(), 5), nullptr);
  EXPECT_EQ(vask_wzx_bank(nullptr, 0), nullptr);
  EXPECT_EQ(vask_wzx_bank(w.get(), 6), nullptr);
}

// ---- Timing ---------------------------------------------------------------------------

wzxw::Entry timed(int32_t type, int32_t base, int32_t own_index = 0, int32_t own = 0, int32_t key = 0,
                  int32_t link = 0) {
  wzxw::Entry e = entry(type, type == 6 ? wzxw::control(0) : wzxw::effect(2, 0), key);
  e.base_index = base;
  e.own_index = own_index;
  // Stores the value where the reader will look after clamping the index to 0 to 15: index 17 goes
  // to timing[15] and -1 to timing[0].
  e.timing[own_index < 0 ? 0 : own_index > 15 ? 15 : own_index] = own;
  e.link_key = link;
  return e;
}

// Starts are listed by entry; order lists entry indexes from first to last. Starts of 10 and 5
// give the order 1, 0.
struct Schedule {
  std::vector<int32_t> starts, order;
  int lead_in = 0;
};

Schedule schedule(const std::vector<wzxw::Entry>& entries, const int32_t* tp) {
  wzxw::File f;
  f.entries = entries;
  const WzxPtr w = read(wzxw::write(f));
  Schedule s;
  // An unreadable script returns empty lists, so the caller's comparison fails without a null
  // script being used.
  if (!w) return s;
  s.starts.resize(entries.size());
  s.order.resize(entries.size());
  EXPECT_EQ(vask_wzx_schedule(w.get(), tp, s.starts.data(), s.order.data()), int(entries.size()));
  s.lead_in = vask_wzx_lead_in(w.get(), tp);
  return s;
}

// An unlinked entry starts at the user's time point at its base index minus its own time point. If
// the earliest start is negative, all are moved up by that amount, which is the lead-in. In the
// clamped case the raw starts are 0 - 20 = -20 and 5 + 4 = 9; moved by 20 they become 0 and 29.
TEST(StudioWzxTiming, OrderAndStarts) {
  const int32_t tp[16] = {5, 10, -12, 0, 30, 3, 8};
  struct Case {
    const char* name;
    std::vector<wzxw::Entry> entries;
    std::vector<int32_t> starts, order;
    int lead_in;
  } cases[] = {
      {"control among equals", {timed(4, 0), timed(4, 1), timed(4, 1), timed(6, 1)}, {5, 10, 10, 10}, {0, 1, 3, 2}, 0},
      {"control at the head", {timed(4, 0), timed(4, 0), timed(6, 0)}, {5, 5, 5}, {2, 0, 1}, 0},
      {"negative starts", {timed(4, 2), timed(4, 3), timed(4, 4)}, {0, 12, 42}, {0, 1, 2}, 12},
      {"positive starts", {timed(4, 5), timed(4, 6)}, {3, 8}, {0, 1}, 0},
      {"later sorts first", {timed(4, 1), timed(4, 0)}, {10, 5}, {1, 0}, 0},
      {"link to an earlier key", {timed(4, 1, 0, 0, 4), timed(4, 2, 0, 0, 0, 4)}, {10, 10}, {0, 1}, 0},
      {"link to a later key", {timed(4, 0, 0, 0, 0, 4), timed(4, 1, 0, 0, 4)}, {5, 10}, {0, 1}, 0},
      {"clamped indices", {timed(4, 17, 17, 20), timed(4, -1, -1, -4)}, {0, 29}, {0, 1}, 20},
  };
  for (const Case& c : cases) {
    const Schedule s = schedule(c.entries, tp);
    EXPECT_EQ(s.starts, c.starts) << c.name;
    EXPECT_EQ(s.order, c.order) << c.name;
    EXPECT_EQ(s.lead_in, c.lead_in) << c.name;
  }
  // Linked: the anchor is the linked entry's start plus its time point at base_index.
  wzxw::Entry anchor = timed(4, 1, 0, 0, 4);
  anchor.timing[3] = 7;
  // The user's value at index 3 is 0 and plays no part: the linked entry starts at 10 + 7 = 17.
  const Schedule s = schedule({anchor, timed(4, 3, 0, 0, 0, 4)}, tp);
  EXPECT_EQ(s.starts, (std::vector<int32_t>{10, 17}));
  // Missing time points count as 0, so the raw start is 0 - 2 = -2 and the lead-in is 2.
  const Schedule none = schedule({timed(4, 3, 0, 2)}, nullptr);
  EXPECT_EQ(none.lead_in, 2);
  EXPECT_EQ(vask_wzx_schedule(nullptr, tp, nullptr, nullptr), 0);
  EXPECT_EQ(vask_wzx_lead_in(nullptr, tp), 0);
}

// The result is a factor for the size times one for the move and part. Size -2 gives 0.5, and move
// 281 in part 3 gives 0.667. Size 5 gives a factor of 1, and the part matters: move 143 gives 1 in
// part 1 but 0.6 in part 2.
TEST(StudioWzxTiming, EffectScale) {
  struct Case {
    int size, move, part;
    float scale;
  } cases[] = {
      {1, 196, 1, 1.3333f * 0.4f}, {5, 10, 1, 1.0f},    {-2, 281, 3, 0.5f * 0.667f},  {3, 177, 9, 3.25f * 0.5f},
      {0, 143, 1, 1.0f},           {0, 143, 2, 0.6f},   {-1, 250, 2, 0.75f * 0.615f}, {2, 329, 2, 2.0f * 0.714f},
      {2, 354, 3, 2.0f},           {0, 323, 2, 0.555f}, {0, 307, 2, 0.667f},          {0, 315, 1, 1.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(vask_wzx_effect_scale(c.size, c.move, c.part), c.scale) << c.move;
}

TEST(StudioWzxTiming, FadeColourAndMapValue) {
  VaskWzxFade f{};
  f.count = 2;
  f.use_alpha = 0;
  // Half way, at tick 5, 255 * 5 / 10 is 127.5, which is cut to 127. The alpha is 255 throughout
  // until it is put in use below.
  f.key[0] = {{0, 0, 0, 0}, {255, 255, 255, 255}, 10};
  f.key[1] = {{10, 20, 30, 40}, {10, 20, 30, 40}, 20};
  struct Case {
    int ticks;
    int ok;
    uint8_t rgba[4];
  } cases[] = {{0, 1, {0, 0, 0, 255}},
               {5, 1, {127, 127, 127, 255}},
               {10, 1, {10, 20, 30, 255}},
               {29, 1, {10, 20, 30, 255}},
               {30, 0, {}},
               {-1, 0, {}}};
  for (const Case& c : cases) {
    uint8_t rgba[4] = {};
    ASSERT_EQ(vask_wzx_fade_colour(&f, c.ticks, rgba), c.ok) << c.ticks;
    if (c.ok) EXPECT_EQ(memcmp(rgba, c.rgba, 4), 0) << c.ticks;
  }
  f.use_alpha = 1;
  uint8_t rgba[4];
  ASSERT_TRUE(vask_wzx_fade_colour(&f, 5, rgba));
  EXPECT_EQ(rgba[3], 127);
  f.ignore_rgb = 1;
  // A length of -1 holds the key without end, so tick 1000 still has a colour. With the colour
  // channels ignored they read 127, and the alpha is the key's starting 0.
  f.key[0].len = -1;
  ASSERT_TRUE(vask_wzx_fade_colour(&f, 1000, rgba));
  EXPECT_EQ(rgba[0], 127);
  EXPECT_EQ(rgba[3], 0);
  f.count = 0;
  EXPECT_FALSE(vask_wzx_fade_colour(&f, 0, rgba));
  EXPECT_FALSE(vask_wzx_fade_colour(nullptr, 0, rgba));

  VaskWzxEnvMap e{};
  e.count = 3;
  e.key[0] = {0.0f, 1.0f, 10};
  // Traced at tick 15: 15 - 10 = 5 is left for this key, and 5 + 4 = 9 for the next, which is then
  // nine tenths done.
  e.key[1] = {1.0f, 1.0f, -4};
  e.key[2] = {2.0f, 4.0f, 10};
  float v = 0;
  ASSERT_TRUE(vask_wzx_envmap_value(&e, 5, &v));
  EXPECT_FLOAT_EQ(v, 0.5f);
  ASSERT_TRUE(vask_wzx_envmap_value(&e, 15, &v));  // the key of -4 ticks makes r larger
  EXPECT_FLOAT_EQ(v, 2.0f + 2.0f * 0.9f);
  // The output may be null; the result still tells whether the map is active at that tick.
  EXPECT_TRUE(vask_wzx_envmap_value(&e, 5, nullptr));
  EXPECT_FALSE(vask_wzx_envmap_value(&e, 30, &v));
  // Exactly -1 holds the value for good, unlike the -4 before, which was merely subtracted.
  e.key[1].ticks = -1;
  ASSERT_TRUE(vask_wzx_envmap_value(&e, 500, &v));
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_FALSE(vask_wzx_envmap_value(&e, -1, &v));
}

}  // namespace

// The run ends when the last effect does: 5 + 10 + 20 = 35 for the fade, 3 + 12 = 15 for the plain
// effect. A hold key adds nothing here, whereas it takes 1 from the length stored as a time point.
// The model's 83 is its start at 3 plus 80 ticks, about two for each frame.
TEST(StudioWzxTiming, RunTicks) {
  wzxw::FadeKey k10{{0, 0, 0, 0}, {255, 255, 255, 255}, 10}, k20{{0, 0, 0, 0}, {9, 9, 9, 9}, 20},
      hold{{1, 1, 1, 1}, {1, 1, 1, 1}, -1};
  const int32_t tp5[16] = {5}, tp3[16] = {3};
  struct Case {
    const char* what;
    std::vector<wzxw::Entry> entries;
    const int32_t* tp;
    int max_ticks;
    int ticks;
  } cases[] = {
      {"a fade of keys 10 and 20 from tick 5", {entry(4, wzxw::fade(0, 0, {k10, k20}))}, tp5, 600, 35},
      {"a hold key adds nothing", {entry(4, wzxw::fade(0, 0, {k10, hold, k20}))}, tp5, 600, 35},
      {"no ticks", {entry(4, wzxw::fade(0, 0, {k10, k20}))}, tp5, 0, 0},
      {"the limit", {entry(4, wzxw::fade(0, 0, {k10, k20}))}, tp5, 20, 20},
      {"an effect's frames", {entry(4, wzxw::effect(2, 12))}, tp3, 600, 15},
      {"a 40.7-frame model from tick 3", {entry(2, wzxw::model(0, animated_model(40.7f)))}, tp3, 600, 83},
  };
  for (const Case& c : cases) {
    wzxw::File f;
    f.entries = c.entries;
    for (wzxw::Entry& e : f.entries) e.length_index = 9;  // the filled time point is not the start's
    const WzxPtr w = read(wzxw::write(f));
    ASSERT_TRUE(w) << c.what;
    EXPECT_EQ(vask_wzx_run_ticks(w.get(), c.tp, c.max_ticks), c.ticks) << c.what;
  }
  EXPECT_EQ(vask_wzx_run_ticks(nullptr, nullptr, 100), 0);
  // A script without entries has finished before its first tick.
  const WzxPtr empty = read(wzxw::write(wzxw::File{}));
  EXPECT_EQ(vask_wzx_run_ticks(empty.get(), nullptr, 100), 0);
}

TEST(StudioWzxTiming, RunTicksFollowsParticles) {
  // An emitter that emits for 10 frames particles of 20 frames, and one that never ends.
  auto record = [](uint16_t gen_life) {
    Bytes r = gamedisc::emitter_record(0, 0, {});
    // The word at 4 is how long the emitter runs, where 0 means without end; the word at 6 is how
    // long a particle lives.
    gamedisc::be16(r, 4, gen_life);
    gamedisc::be16(r, 6, 20);
    return r;
  };
  const Bytes bank = gamedisc::particle_file(0, 0, {record(10), record(0)}, {});
  wzxw::File f;
  f.entries = {entry(3, wzxw::particles(0, 0, bank))};
  const WzxPtr w = read(wzxw::write(f));
  ASSERT_TRUE(w);
  const int ticks = vask_wzx_run_ticks(w.get(), nullptr, 600);
  // The last particles come at tick 9 and live 20 updates: the effect ends at 29.
  EXPECT_EQ(ticks, 29);
  // Emitter 1 is the second record, the endless one, so the run stops only at the limit of 240.
  f.entries = {entry(3, wzxw::particles(1, 0, bank))};
  const WzxPtr endless = read(wzxw::write(f));
  ASSERT_TRUE(endless);
  EXPECT_EQ(vask_wzx_run_ticks(endless.get(), nullptr, 240), 240);
}

TEST(StudioWzxTiming, AHugeRateOfAShapeThatEmitsNothingRunsAsAnyOther) {
  // A bank from a damaged script: an emitter of shape 15 that lives 10 frames at a rate of
  // the largest floats a frame. Its run ends as the same emitter's at one a frame does.
  auto script = [](float random) {
    ptcl::Emitter e;
    e.type = 15;
    e.gen_life = 10;
    e.random = random;
    const Bytes bank = gamedisc::particle_file(0, 0, {ptcl::record(e)}, {});
    wzxw::File f;
    f.entries = {entry(3, wzxw::particles(0, 0, bank))};
    return read(wzxw::write(f));
  };
  const WzxPtr one_a_frame = script(-1.0f);
  ASSERT_TRUE(one_a_frame);
  const int ticks = vask_wzx_run_ticks(one_a_frame.get(), nullptr, 240);
  // Both runs have to end by themselves. Had this one reached the limit, the equal counts below
  // would prove nothing.
  EXPECT_LT(ticks, 240);
  // The sign is negative as in the run of one a frame; the rate lies in the magnitude, here close
  // to the float limit and then infinite.
  for (float random : {-2.5e38f, -INFINITY}) {
    const WzxPtr w = script(random);
    ASSERT_TRUE(w);
    EXPECT_EQ(vask_wzx_run_ticks(w.get(), nullptr, 240), ticks) << random;
  }
}

}  // namespace wzx_test
