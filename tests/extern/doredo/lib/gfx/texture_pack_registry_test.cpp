// The texture-pack registry and its lookups without a device (textures are records): which
// entry a key selects, wildcards, ids, the cache of selected textures and its budget, and
// the calls into the GX cache, made only after the registry's lock is released.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "doredo/gfx/texture.hpp"
#include "gfx_test_support.hpp"
#include "texture_pack_support.hpp"
#include "texture_replacement_internal.hpp"

namespace texture_pack_registry_test {
namespace {

using namespace doredo::texture;
namespace tr = doredo::gfx::texture_replacement;

class TexturePackRegistry : public texture_pack_test::TexturePackTest {};

const std::vector<uint8_t> kTexels(16 * 16 * 4, 0x5A);

TextureSourceKey source(uint64_t tex, uint32_t fmt = 6, uint32_t w = 16, uint32_t h = 16, uint64_t tlut = 0,
                        bool hasTlut = false) {
  TextureSourceKey k;
  k.textureHash = tex;
  k.tlutHash = tlut;
  k.width = w;
  k.height = h;
  k.format = fmt;
  k.hasTlut = hasTlut;
  return k;
}

RawTextureReplacement raw(uint32_t w = 16, uint32_t h = 16, uint32_t fmt = 0x46) {
  RawTextureReplacement r;
  r.bytes = kTexels;
  r.width = w;
  r.height = h;
  r.mipCount = 1;
  r.gxFormat = fmt;
  return r;
}

GXTexObj_ object(const void* data) {
  GXTexObj_ obj{};
  obj.image0 = 0xFFFFFFFFu;
  obj.data = data;
  obj.mWidth = 16;
  obj.mHeight = 16;
  obj.mFormat = 6;
  return obj;
}

TEST_F(TexturePackRegistry, PriorityThenTheLaterRegistrationIsSelected) {
  const GXTexObj_ obj = object(kTexels.data());
  const TextureSourceKey k = source(0x1234);
  const auto high = register_replacement(k, raw(), {5});
  const auto low = register_replacement(k, raw(), {0});
  const auto negative = register_replacement(k, raw(), {-1});
  ASSERT_NE(high.id, 0u);
  EXPECT_EQ(tr::find_source_replacement(obj, k)->id, high.id);
  unregister_replacement(high);
  EXPECT_EQ(tr::find_source_replacement(obj, k)->id, low.id);
  const auto later = register_replacement(k, raw(), {0});
  EXPECT_EQ(tr::find_source_replacement(obj, k)->id, later.id);
  unregister_replacement(later);
  EXPECT_EQ(tr::find_source_replacement(obj, k)->id, low.id);
  unregister_replacement(low);
  EXPECT_EQ(tr::find_source_replacement(obj, k)->id, negative.id);
  unregister_replacement(negative);
  unregister_replacement(negative);  // twice is harmless
  EXPECT_FALSE(tr::find_source_replacement(obj, k));
  EXPECT_FALSE(tr::should_build_source_key());
}

TEST_F(TexturePackRegistry, RefusedRegistrationsLeaveNoTrace) {
  RawTextureReplacement empty = raw();
  empty.bytes = {};
  RawTextureReplacement noMips = raw();
  noMips.mipCount = 0;
  EXPECT_EQ(register_replacement(source(1), empty, {}).id, 0u);
  EXPECT_EQ(register_replacement(source(1), raw(0, 16), {}).id, 0u);
  EXPECT_EQ(register_replacement(source(1), noMips, {}).id, 0u);
  EXPECT_EQ(register_replacement(TexturePointerKey{nullptr}, raw(), {}).id, 0u);
  EXPECT_FALSE(tr::should_build_source_key());
  VirtualFileSource none;
  EXPECT_EQ(register_virtual_replacement("packs/tex1_8x8_0000000000000001_5.png", none, {}).id, 0u);
  VirtualFileSource src;
  src.read = [](void*, const char*, std::vector<uint8_t>&) { return false; };
  EXPECT_EQ(register_virtual_replacement("packs\\tex1_8x8_0000000000000001_5.png", src, {}).id, 0u);
  const auto reg = register_virtual_replacement("packs/a/tex1_8x8_0000000000000001_5.png", src, {});
  ASSERT_NE(reg.id, 0u);
  EXPECT_EQ(reg.key, ReplacementKey(*parse_replacement_filename("tex1_8x8_0000000000000001_5.png")));
  std::lock_guard lock(detail::registry().mutex);
  const detail::ReplacementEntry* e = detail::find_entry_locked(reg.key, reg.id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->virtualPath, "packs/a/tex1_8x8_0000000000000001_5.png");
  EXPECT_EQ(e->label, "TextureReplacement tex1_8x8_0000000000000001_5.png");
}

TEST_F(TexturePackRegistry, WildcardsStandForTheHashesOnly) {
  std::vector<uint8_t> indices(32, 1);
  GXTexObj_ obj = object(indices.data());
  obj.mFormat = 9;
  const TextureSourceKey exact = source(2, 9, 8, 8, 0x10, true);
  const auto tlutWild =
      register_replacement(*parse_replacement_filename("tex1_8x8_0000000000000002_$_9.png"), raw(8, 8), {});
  EXPECT_EQ(tr::find_source_replacement(obj, exact)->id, tlutWild.id);
  clear_replacements();
  const auto texWild =
      register_replacement(*parse_replacement_filename("tex1_8x8_$_0000000000000010_9.png"), raw(8, 8), {});
  EXPECT_EQ(tr::find_source_replacement(obj, exact)->id, texWild.id);
  EXPECT_FALSE(tr::find_source_replacement(obj, source(2, 9, 8, 8, 0x11, true)));
  EXPECT_FALSE(tr::find_source_replacement(obj, source(2, 9, 8, 16, 0x10, true)));
  // Ids go on after a clear.
  clear_replacements();
  const auto next = register_replacement(exact, raw(8, 8), {});
  EXPECT_EQ(next.id, texWild.id + 1);
  // Removing a key removes its every entry; the source count never goes below 0.
  register_replacement(exact, raw(8, 8), {});
  register_replacement(exact, raw(8, 8), {});
  unregister_replacements(ReplacementKey(exact));
  EXPECT_FALSE(tr::should_build_source_key());
  unregister_replacements(ReplacementKey(exact));
  EXPECT_FALSE(tr::should_build_source_key());
}

TEST_F(TexturePackRegistry, PointerKeysAndHasReplacement) {
  const GXTexObj_ obj = object(kTexels.data());
  EXPECT_FALSE(tr::has_replacement(obj));
  const auto reg = register_replacement(TexturePointerKey{kTexels.data()}, raw(), {});
  EXPECT_TRUE(tr::has_replacement(obj));
  EXPECT_TRUE(has_replacement(&obj, nullptr));
  const auto found = tr::find_pointer_replacement(obj);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, reg.id);
  ASSERT_TRUE(found->handle);
  EXPECT_TRUE(found->handle->isReplacement);
  // Uploaded once: the same handle every time.
  EXPECT_EQ(tr::find_pointer_replacement(obj)->handle, found->handle);
  GXTexObj_ nullData = obj;
  nullData.data = nullptr;
  EXPECT_FALSE(tr::find_pointer_replacement(nullData));
  // No source entries and no dumps: the source lookup answers nothing at once.
  EXPECT_FALSE(tr::find_source_replacement(obj, build_source_key_base(obj)));
  // A source entry for the object's own key.
  register_replacement(build_source_key_base(obj), raw(), {});
  GXTexObj_ other = obj;
  other.data = kTexels.data() + 4;
  EXPECT_FALSE(tr::has_replacement(other));
  EXPECT_TRUE(tr::has_replacement(object(kTexels.data() + 0)));
}

TEST_F(TexturePackRegistry, AMisalignedRawTextureFailsOnce) {
  gfx_test::LogCapture log;
  const GXTexObj_ obj = object(kTexels.data());
  const TextureSourceKey k = source(7, 0x4E, 6, 6);
  // The BC1 check needs a device that samples BC: without one BC1 uploads as RGBA8 and
  // passes, so the check is asked of the block format directly.
  EXPECT_FALSE(validate_texture_size(WGPUTextureFormat_BC1RGBAUnorm, 6, 6, "x"));
  EXPECT_TRUE(validate_texture_size(WGPUTextureFormat_RGBA8Unorm, 30, 32, "x"));
  EXPECT_TRUE(log.has(LOG_WARNING,
                      "texture_replacement: failed to load texture x because 6x6 is not aligned to 4x4 "
                      "texel blocks for format"));
  RawTextureReplacement tooBig = raw(20000, 16);
  const auto reg = register_replacement(k, tooBig, {});
  const auto first = tr::find_source_replacement(obj, k);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, reg.id);
  EXPECT_FALSE(first->handle);
  const size_t warnings = log.count(LOG_WARNING, "");
  EXPECT_FALSE(tr::find_source_replacement(obj, k)->handle);
  EXPECT_EQ(log.count(LOG_WARNING, ""), warnings);  // tried once
}

std::atomic<int> g_invalidations{0};
std::atomic<int> g_lockedDuringCall{0};

void note_invalidation(uint64_t) {
  ++g_invalidations;
  // The GX cache may look up again from here: the registry must be free.
  if (!detail::registry().mutex.try_lock()) {
    ++g_lockedDuringCall;
    return;
  }
  detail::registry().mutex.unlock();
}

TEST_F(TexturePackRegistry, EvictionInvalidatesAfterTheLockIsReleased) {
  g_invalidations = 0;
  g_lockedDuringCall = 0;
  tr::CacheHooks hooks;
  hooks.invalidateReplacement = note_invalidation;
  tr::set_cache_hooks(hooks);
  const uint64_t one = 16 * 16 * 4;
  detail::set_cache_budget_for_tests(2 * one);
  std::vector<GXTexObj_> objects;
  std::vector<std::vector<uint8_t>> data(3, std::vector<uint8_t>(16));
  for (int i = 0; i < 3; ++i) register_replacement(TexturePointerKey{data[i].data()}, raw(), {});
  for (int i = 0; i < 3; ++i) {
    GXTexObj_ obj = object(data[i].data());
    ASSERT_TRUE(tr::find_pointer_replacement(obj)->handle);
  }
  EXPECT_EQ(detail::cache_bytes_for_tests(), 2 * one);
  EXPECT_EQ(g_invalidations.load(), 1);
  EXPECT_EQ(g_lockedDuringCall.load(), 0);
  // The first one was evicted: its lookup uploads again and evicts the least recent.
  EXPECT_TRUE(tr::find_pointer_replacement(object(data[0].data()))->handle);
  EXPECT_EQ(g_invalidations.load(), 2);
  // A texture larger than the whole budget evicts itself.
  detail::set_cache_budget_for_tests(one / 2);
  register_replacement(TexturePointerKey{kTexels.data()}, raw(), {});
  EXPECT_TRUE(tr::find_pointer_replacement(object(kTexels.data()))->handle);
  EXPECT_EQ(detail::cache_bytes_for_tests(), 0u);
  EXPECT_EQ(g_lockedDuringCall.load(), 0);
  detail::set_cache_budget_for_tests(0);
}

std::vector<uint64_t> g_invalidated_ids;
void note_invalidated_id(uint64_t id) { g_invalidated_ids.push_back(id); }

TEST_F(TexturePackRegistry, ATextureDrawnAgainAndAgainKeepsItsPlaceAndSeesEveryChange) {
  g_invalidated_ids.clear();
  tr::CacheHooks hooks;
  hooks.invalidateReplacement = note_invalidated_id;
  tr::set_cache_hooks(hooks);
  const uint64_t one = 16 * 16 * 4;
  detail::set_cache_budget_for_tests(2 * one);
  const GXTexObj_ obj = object(kTexels.data());
  const TextureSourceKey a = source(0xA), b = source(0xB), c = source(0xC);
  const uint64_t idA = register_replacement(a, raw(), {}).id;
  const uint64_t idB = register_replacement(b, raw(), {}).id;
  register_replacement(c, raw(), {});
  const auto firstA = tr::find_source_replacement(obj, a);
  ASSERT_TRUE(firstA && firstA->handle);
  ASSERT_TRUE(tr::find_source_replacement(obj, b)->handle);
  ASSERT_TRUE(tr::find_source_replacement(obj, a)->handle);
  ASSERT_TRUE(tr::find_source_replacement(obj, b)->handle);
  // Drawn again after b, now from what the earlier draws left: the same texture each time,
  // and the most recent now.
  for (int i = 0; i < 3; ++i) {
    const auto again = tr::find_source_replacement(obj, a);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->handle, firstA->handle);
    EXPECT_EQ(again->id, idA);
  }
  // A third texture over the budget evicts the least recently drawn: b, not a.
  ASSERT_TRUE(tr::find_source_replacement(obj, c)->handle);
  EXPECT_EQ(g_invalidated_ids, std::vector<uint64_t>{idB});
  EXPECT_EQ(tr::find_source_replacement(obj, a)->handle, firstA->handle);
  // A registration that outranks a's entry is what the next draw gets.
  const uint64_t newer = register_replacement(a, raw(), {9}).id;
  const auto replaced = tr::find_source_replacement(obj, a);
  ASSERT_TRUE(replaced && replaced->handle);
  EXPECT_EQ(replaced->id, newer);
  EXPECT_NE(replaced->handle, firstA->handle);
  detail::set_cache_budget_for_tests(0);
  tr::set_cache_hooks({});
}

TEST_F(TexturePackRegistry, AHandleFromARepeatedDrawKeepsItsTextureUntilTheDrawLetsGo) {
  const GXTexObj_ obj = object(kTexels.data());
  const TextureSourceKey a = source(0xA);
  register_replacement(a, raw(), {});
  auto first = tr::find_source_replacement(obj, a);
  ASSERT_TRUE(first && first->handle);
  const std::weak_ptr<doredo::gfx::TextureRef> texture = first->handle;
  auto again = tr::find_source_replacement(obj, a);
  ASSERT_TRUE(again && again->handle);
  doredo::gfx::TextureHandle held = again->handle;
  EXPECT_EQ(held, first->handle);
  first.reset();
  again.reset();
  // The pack lets go of everything; the draw still holds a whole texture.
  clear_replacements();
  ASSERT_FALSE(texture.expired());
  EXPECT_EQ(held->size.width, 16u);
  EXPECT_EQ(held->size.height, 16u);
  held.reset();
  EXPECT_TRUE(texture.expired());
}

}  // namespace
}  // namespace texture_pack_registry_test
