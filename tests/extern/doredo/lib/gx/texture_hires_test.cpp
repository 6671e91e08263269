// High-resolution textures without a device: a registered picture stands in for the game
// texture at its address, and registration from another thread while draws resolve is
// safe (run under ThreadSanitizer with -DVASK_TSAN=ON), also when the registrant holds its
// own lock while registering and its callback takes that lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "doredo/gfx/texture.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/hires_texture.h"
#include "doredo/gx/texture.hpp"
#include "doredo/gx/texture_keys.hpp"
#include "pelorin/gx.h"
#include "support/wait_until.h"

namespace doredo::gx {
namespace {

namespace tex = doredo::gx::texture;

// The test's own buffers stand where the game's textures lie: the cache reads them once
// they are known as texture memory, as console memory is.
template <typename Bytes>
const uint8_t* texels_of(const Bytes& b) {
  tex::add_source_region(b.data(), b.size());
  return b.data();
}

GXTexObj_& rec(GXTexObj& obj) { return *reinterpret_cast<GXTexObj_*>(&obj); }
GXTlutObj_& rec(GXTlutObj& obj) { return *reinterpret_cast<GXTlutObj_*>(&obj); }

std::vector<uint8_t> g_gameTexels(32 * 16 / 2);  // a 32x16 I4 texture

void load_game_texture(uint32_t map, GXTexFmt format = GX_TF_I4) {
  GXTexObj obj;
  if (format == GX_TF_C4) {
    GXInitTexObjCI(&obj, texels_of(g_gameTexels), 32, 16, GX_TF_C4, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT0);
  } else {
    GXInitTexObj(&obj, texels_of(g_gameTexels), 32, 16, format, GX_CLAMP, GX_CLAMP, GX_FALSE);
  }
  g_gxState.loadedTextures[map] = rec(obj);
}

const TextureBind& draw(uint32_t map = 0) {
  resolve_sampled_textures(DrawShaderInfo{false, 1u << map, 0});
  return g_gxState.textures[map];
}

class HiresTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_gxState = GXState{};
    tex::shutdown();
  }
  void TearDown() override {
    doredo_vask_hires_texture_unregister(g_gameTexels.data());
    g_gxState = GXState{};
    tex::shutdown();
  }
};

std::atomic<int> g_dirtyCalls{0};
void take_dirty(const void*, uint32_t* rect) {
  ++g_dirtyCalls;
  rect[0] = 10, rect[1] = 0, rect[2] = 10, rect[3] = 4;  // empty: left is not below right
}

TEST_F(HiresTextureTest, ARegisteredPictureDrawsInPlaceOfTheGameTexture) {
  std::vector<uint8_t> picture(64 * 32, 0x80);
  load_game_texture(0);
  const gfx::TextureHandle game = draw().ref;
  ASSERT_NE(game, nullptr);

  g_dirtyCalls = 0;
  doredo_vask_hires_texture_register(g_gameTexels.data(), picture.data(), 64, 32, take_dirty);
  const TextureBind& bind = draw();  // the registration made the binding stale
  ASSERT_NE(bind.ref, nullptr);
  EXPECT_NE(bind.ref, game);
  EXPECT_EQ(bind.ref->size.width, 64u);
  EXPECT_EQ(bind.ref->size.height, 32u);
  EXPECT_EQ(bind.ref->statsLabel, "Velmaris text atlas");
  EXPECT_EQ(bind.texObj.mFormat, uint32_t{GX_TF_I8});
  EXPECT_EQ(g_dirtyCalls.load(), 1);  // called at creation too, to consume its changes
  const gfx::TextureHandle first = bind.ref;
  tex::invalidate_bindings();
  EXPECT_EQ(draw().ref, first);
  EXPECT_EQ(g_dirtyCalls.load(), 2);

  // A colour-index texture at the same address has no high-resolution path.
  load_game_texture(1, GX_TF_C4);
  std::vector<uint8_t> palette(32, 0x11);
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, texels_of(palette), GX_TL_IA8, 16);
  g_gxState.loadedTluts[0] = rec(tlut);
  const gfx::TextureHandle indexed = draw(1).ref;
  ASSERT_NE(indexed, nullptr);
  EXPECT_EQ(indexed->statsLabel, "GX Static Palette Texture");

  // Registered again with a new size: a new texture of that size at the next draw.
  std::vector<uint8_t> larger(128 * 64, 0x40);
  doredo_vask_hires_texture_register(g_gameTexels.data(), larger.data(), 128, 64, nullptr);
  EXPECT_EQ(draw().ref->size.width, 128u);

  // Unregistered: the game's texels again.
  doredo_vask_hires_texture_unregister(g_gameTexels.data());
  EXPECT_EQ(draw().ref, game);
}

// The registrant's side: its picture and changed rectangle under its own lock, which it
// also holds while it registers, as the text system does.
std::mutex g_registrantMutex;
uint32_t g_changedRows = 0;
void take_dirty_locked(const void*, uint32_t* rect) {
  std::lock_guard lock(g_registrantMutex);
  rect[0] = 0, rect[1] = 0, rect[2] = 16, rect[3] = g_changedRows;
  g_changedRows = 0;
}

TEST_F(HiresTextureTest, RegisteringWhileDrawsResolveIsSafe) {
  std::vector<uint8_t> pictures[2] = {std::vector<uint8_t>(16 * 16, 1), std::vector<uint8_t>(32 * 32, 2)};
  load_game_texture(0);
  std::atomic<bool> registrantDone{false};
  std::atomic<bool> resolverDone{false};
  std::atomic<uint64_t> draws{0};

  std::thread registrant([&] {
    // Long enough that the two overlap for thousands of draws.
    for (int i = 0; i < 2000 || draws.load() < 5000; ++i) {
      std::lock_guard lock(g_registrantMutex);
      g_changedRows = static_cast<uint32_t>(i % 16);
      const auto& p = pictures[i % 2];
      const uint32_t side = i % 2 == 0 ? 16 : 32;
      if (i % 3 == 2) {
        doredo_vask_hires_texture_unregister(g_gameTexels.data());
      } else {
        doredo_vask_hires_texture_register(g_gameTexels.data(), p.data(), side, side, take_dirty_locked);
      }
    }
    registrantDone = true;
  });
  // The FIFO processor's side: resolve, as every draw does, until the registrant is done.
  std::thread resolver([&] {
    while (!registrantDone.load()) {
      const TextureBind& bind = draw();
      EXPECT_NE(bind.ref, nullptr);
      tex::invalidate_bindings();
      ++draws;
    }
    resolverDone = true;
  });
  // Statistics are read on yet another thread.
  uint64_t reads = 0;
  while (!resolverDone.load() && reads < 1'000'000) {
    const TextureStats stats = texture_stats();
    (void)stats;
    ++reads;
    std::this_thread::yield();
  }
  if (!vask_test::wait_until([&] { return resolverDone.load(); }, "the registrant and the resolver ending")) {
    std::fprintf(stderr, "a registration and a draw are blocking each other\n");
    std::_Exit(1);
  }
  registrant.join();
  resolver.join();
  EXPECT_GT(draws.load(), 0u);
}

}  // namespace
}  // namespace doredo::gx
