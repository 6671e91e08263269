// The GX texture cache without a device: textures are records without GPU objects, and
// every upload is counted through the texture layer's upload queue. Objects are made with
// the GX interface and loaded through the command stream, as GXLoadTexObj writes it; the
// draw path's resolution is called directly.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include <xxhash.h>

#include "doredo/gfx/texture.hpp"
#include "doredo/gx/texture.hpp"
#include "doredo/gx/texture_keys.hpp"
#include "fakes/texture_replacement_fake.hpp"
#include "gx_state_fixture.hpp"
#include "pelorin/gx.h"

namespace doredo::gx::testing {
namespace {

namespace tex = doredo::gx::texture;

// The test's own buffers stand where the game's textures lie: the cache reads them once
// they are known as texture memory, as console memory is.
template <typename Bytes>
const uint8_t* texels_of(const Bytes& b) {
  // Every call registers the buffer again, which is harmless: a region laid over an earlier one
  // replaces it, so heap memory reused by a later test is known under its new bounds. Texels given
  // to the cache without this call lie in no region and bind nothing.
  tex::add_source_region(b.data(), b.size());
  return b.data();
}

// The port's view of the SDK's opaque objects.
GXTexObj_& rec(GXTexObj& obj) { return *reinterpret_cast<GXTexObj_*>(&obj); }
const GXTlutObj_& rec(const GXTlutObj& obj) { return *reinterpret_cast<const GXTlutObj_*>(&obj); }

// The frame core's side of the textures, without a GPU: resolution goes to the cache and
// palette conversions are recorded.
class CacheBackend : public RecordingBackend {
 public:
  // The overrides name tex:: and gx:: in full because the bare names would find these member
  // functions first and call themselves without end.
  uint64_t current_bind_generation() override { return tex::current_bind_generation(); }
  void resolve_sampled_textures(const DrawShaderInfo& info) override { gx::resolve_sampled_textures(info); }
  void invalidate_bindings() override { tex::invalidate_bindings(); }
  void evict_texture_object(uint32_t id) override { gx::evict_texture_object(id); }
  void evict_tlut_object(uint32_t id) override { gx::evict_tlut_object(id); }
  void evict_copy_texture(const void* dest) override { gx::evict_copy_texture(dest); }
  // The request is stored but no conversion is run, so the destination's texels mean nothing here.
  // Tests look at the order, source, target and variant of the requests. The list grows over the
  // whole test, so the expected sizes are running totals.
  void queue_palette_conv(const gfx::tex_palette_conv::ConvRequest& request) override { convs.push_back(request); }
  std::vector<gfx::tex_palette_conv::ConvRequest> convs;
};

// One call of the upload queue. A texture with three mip levels makes three of these, told apart
// by level.
struct Upload {
  uint32_t level;
  std::vector<uint8_t> bytes;
};
// Global because record_upload is a free function with no fixture to write into. SetUp empties it;
// tests that run several cases in one body must clear it themselves.
std::vector<Upload> g_uploads;

void record_upload(const uint8_t* data, uint32_t bytesPerRow, uint32_t rows, const gfx::TexelCopyTexture& texture,
                   WGPUExtent3D) {
  // The bytes are copied, since the pointer belongs to the caller. The size is the row pitch times
  // the rows, widened to size_t before the product: an 8x8 RGBA8 level at 32 bytes a row gives 256
  // bytes.
  g_uploads.push_back({texture.mipLevel, {data, data + size_t{bytesPerRow} * rows}});
}

// Fixture that joins three things kept outside it: the caches behind tex::, the fake replacements
// and the upload queue. All three are reset both before and after a test, so counts in a test
// start from nothing whatever ran earlier.
class TextureCacheTest : public GXStateTest {
 protected:
  void SetUp() override {
    GXStateTest::SetUp();
    // Installed after the base fixture's own set-up, so that resolution reaches the real cache. A
    // test that calls fresh() installs it again before drawing.
    set_draw_backend(&cache);
    tex::shutdown();
    replacement_fake::reset();
    g_uploads.clear();
    // The queue in place before is kept, so TearDown can put it back and later suites do not
    // record into g_uploads.
    previous_ = gfx::set_texture_upload_queue(record_upload);
  }
  void TearDown() override {
    gfx::set_texture_upload_queue(previous_);
    tex::shutdown();
    replacement_fake::reset();
    GXStateTest::TearDown();
  }

  // What GXLoadTexObj writes: the mode and image registers, then the object subcommand.
  void load(uint32_t map, GXTexObj* object) {
    const GXTexObj_& o = rec(*object);
    // Maps 0 to 3 have their registers from 0x80 on and maps 4 to 7 from 0xA0 on, so map 5 gives
    // 0xA1. The second mode word lies 4 registers further and the image word 8 further: 0x80, 0x84
    // and 0x88 for map 0.
    const uint32_t base = map < 4 ? 0x80 + map : 0xA0 + (map - 4);
    Stream s;
    // A register write is one word with the register number in the top byte. The value is masked
    // to 24 bits, because stray high bits would otherwise change which register is written.
    s.bp((base << 24) | (o.mode0 & 0xFFFFFF)).bp(((base + 4) << 24) | (o.mode1 & 0xFFFFFF));
    s.bp(((base + 8) << 24) | (o.image0 & 0xFFFFFF));
    // The fields carry no tags, so their order and widths are the format itself. The identity and
    // the data version come last; they are what lets the cache know an object again without
    // reading its texels.
    s.sub(GX_DOREDO_LOAD_TEXOBJ).u8(static_cast<uint8_t>(map)).ptr(o.data).u32(o.mWidth).u32(o.mHeight);
    // Only the lowest flag bit goes into the stream. Other bits, such as the mark left by an
    // eviction, are kept on the receiving side.
    s.u32(o.mFormat).u32(static_cast<uint32_t>(o.tlut)).u8(o.flags & 1).u32(o.texObjId).u32(o.texDataVersion);
    run(s);
  }
  // Writes the palette load for one slot. The entry count travels as 16 bits, and the version at
  // the end is how new palette data under the same object is noticed.
  void load_tlut(uint32_t slot, const GXTlutObj* object) {
    const GXTlutObj_& t = rec(*object);
    Stream s;
    s.sub(GX_DOREDO_LOAD_TLUT).u8(static_cast<uint8_t>(slot)).ptr(t.data).u32(static_cast<uint32_t>(t.format));
    s.u16(t.numEntries).u32(t.tlutObjId).u32(t.tlutDataVersion);
    run(s);
  }
  // Sends the identity alone. The caller's object is left as it was, so a test can still read it
  // or load it again afterwards.
  void destroy(GXTexObj* object) {
    Stream s;
    s.sub(GX_DOREDO_DESTROY_TEXOBJ).u32(rec(*object).texObjId);
    run(s);
  }
  // A draw sampling the maps in `mask`.
  const TextureBind& draw(uint32_t mask = 1) {
    // Resolves without drawing, then returns the binding of the lowest map in the mask: 1 and 3
    // give map 0, 2 gives map 1. The mask must not be 0, since countr_zero would give 32. The
    // result refers to live state, so a handle to compare later has to be copied out before the
    // next draw.
    resolve_sampled_textures(DrawShaderInfo{false, mask, 0});
    return g_gxState.textures[std::countr_zero(mask)];
  }
  size_t textures_uploaded() const {
    // Only level 0 counts, so a texture with its whole mip chain is one texture and not several.
    size_t n = 0;
    for (const Upload& u : g_uploads) n += u.level == 0 ? 1 : 0;
    return n;
  }

  CacheBackend cache;
  gfx::TextureUploadQueue previous_ = nullptr;
};

// Fills byte i with seed + 7 * i, cut to 8 bits: seed 1 gives 1, 8, 15. As 7 is odd, 256 bytes in
// a row all differ. Two seeds give different contents, which matters here because equal bytes
// would be joined by the content cache.
std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed + i * 7);
  return out;
}

TEST_F(TextureCacheTest, ATextureUploadsOnceOverThreeFrames) {
  std::vector<uint8_t> texels = pattern(128, 1);  // 8x8 RGB565
  GXTexObj obj;
  GXInitTexObj(&obj, texels_of(texels), 8, 8, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
  for (int frame = 0; frame < 3; ++frame) {
    load(0, &obj);
    const TextureBind& bind = draw();
    ASSERT_NE(bind.ref, nullptr);
    // The binding keeps the console's format while the texture behind it is already decoded to
    // RGBA8, so the two formats differ on purpose.
    EXPECT_EQ(bind.texObj.mFormat, uint32_t{GX_TF_RGB565});
    EXPECT_EQ(bind.ref->format, WGPUTextureFormat_RGBA8Unorm);
    tex::end_frame();
  }
  EXPECT_EQ(textures_uploaded(), 1u);
  // Re-resolved after an invalidation, the object cache answers.
  tex::invalidate_bindings();
  // Without the invalidation before it, this draw could keep the binding it already has and never
  // ask the object cache. The frame ends above reset the counters, so the single object hit below
  // belongs to this draw.
  draw();
  EXPECT_EQ(textures_uploaded(), 1u);
  EXPECT_EQ(texture_stats().objectHits, 1u);
}

TEST_F(TextureCacheTest, NewDataUploadsAgainButARewriteInPlaceDoesNot) {
  std::vector<uint8_t> texels = pattern(128, 1);
  GXTexObj obj;
  GXInitTexObj(&obj, texels_of(texels), 8, 8, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
  load(0, &obj);
  const gfx::TextureHandle first = draw().ref;

  // Rewritten in place, no new data call: the old texture stays, by design.
  texels[0] ^= 0xFF;
  // Neither the identity nor the version has changed, so even a forced resolution finds the
  // recorded object and never looks at the altered byte.
  load(0, &obj);
  tex::invalidate_bindings();
  EXPECT_EQ(draw().ref, first);
  EXPECT_EQ(textures_uploaded(), 1u);

  // The same pointer given again raises the version: decoded and uploaded again.
  GXInitTexObjData(&obj, texels.data());
  load(0, &obj);
  const gfx::TextureHandle second = draw().ref;
  EXPECT_NE(second, first);
  EXPECT_EQ(textures_uploaded(), 2u);
}

TEST_F(TextureCacheTest, EqualBytesUnderAnotherObjectHitTheContentCache) {
  // A 16x16 I8 texture takes 256 bytes, so only the first half of each 512-byte buffer is read.
  // The two buffers lie at different addresses, which leaves the contents as the only thing in
  // common.
  std::vector<uint8_t> a = pattern(512, 3), b = a;  // 16x16 I8
  GXTexObj first, second;
  GXInitTexObj(&first, texels_of(a), 16, 16, GX_TF_I8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  GXInitTexObj(&second, texels_of(b), 16, 16, GX_TF_I8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  load(0, &first);
  load(1, &second);
  // Mask 3 resolves both maps in one draw: one of them misses and uploads, the other finds that
  // texture by its bytes.
  draw(3);
  EXPECT_EQ(g_gxState.textures[0].ref, g_gxState.textures[1].ref);
  EXPECT_EQ(textures_uploaded(), 1u);
  const TextureStats stats = texture_stats();
  EXPECT_EQ(stats.misses, 1u);
  EXPECT_EQ(stats.contentHits, 1u);
  EXPECT_EQ(stats.hashedBytes, 2u * 256u);  // both objects' bytes, 16x16 I8 in 8x4 tiles
  EXPECT_EQ(stats.contentCacheEntries, 1u);
}

TEST_F(TextureCacheTest, DestroyingAnObjectEvictsIt) {
  std::vector<uint8_t> texels = pattern(128, 5);
  GXTexObj obj;
  GXInitTexObj(&obj, texels_of(texels), 8, 8, GX_TF_RGB5A3, GX_CLAMP, GX_CLAMP, GX_FALSE);
  load(0, &obj);
  draw();
  EXPECT_EQ(tex::cache_counts().textureObjects, 1u);
  // The cache is keyed by this number, so it is kept to load the same identity again after the
  // eviction.
  const uint32_t id = rec(obj).texObjId;
  destroy(&obj);
  EXPECT_EQ(tex::cache_counts().textureObjects, 0u);
  // The loaded copy is marked: it is resolved (by content) but not recorded until loaded
  // again.
  EXPECT_NE(g_gxState.loadedTextures[0].flags & GX_OBJ_FLAG_EVICTED, 0);
  // Makes the next draw resolve again instead of using the binding made before the destruction.
  // The content hit below shows that only the object entry went, not the decoded texture.
  tex::invalidate_bindings();
  EXPECT_NE(draw().ref, nullptr);
  EXPECT_EQ(tex::cache_counts().textureObjects, 0u);
  EXPECT_EQ(texture_stats().contentHits, 1u);
  // Loaded again (the game would make a new object; the identity here is the old one).
  GXTexObj again = obj;
  rec(again).texObjId = id;
  load(0, &again);
  EXPECT_EQ(g_gxState.loadedTextures[0].flags & GX_OBJ_FLAG_EVICTED, 0);
  tex::invalidate_bindings();
  draw();
  EXPECT_EQ(tex::cache_counts().textureObjects, 1u);
}

TEST_F(TextureCacheTest, AnObjectWithoutIdentityResolvesByContentEveryDraw) {
  std::vector<uint8_t> texels = pattern(32, 9);  // 8x4 I8 from register words
  GXTexObj obj;
  GXInitTexObj(&obj, texels_of(texels), 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  // Identity 0 stands for no identity, so there is nothing to record the object under. Three draws
  // give one miss with an upload and then two content hits, even though nothing invalidates the
  // bindings between them.
  rec(obj).texObjId = 0;
  load(0, &obj);
  for (int i = 0; i < 3; ++i) EXPECT_NE(draw().ref, nullptr);
  EXPECT_EQ(textures_uploaded(), 1u);
  EXPECT_EQ(texture_stats().contentHits, 2u);
  EXPECT_EQ(tex::cache_counts().textureObjects, 0u);
}

TEST_F(TextureCacheTest, ObjectsThatCannotBeMadeBindNothing) {
  std::vector<uint8_t> texels = pattern(256, 1);
  std::vector<uint8_t> palette = pattern(32, 2);
  // One way to make an object that cannot be bound. make receives a palette object already filled
  // with 16 entries and may replace it; the loop then loads both objects, the palette into slot 1.
  struct Case {
    const char* name;
    std::function<void(GXTexObj&, GXTlutObj&)> make;
  };
  const Case cases[] = {
      {"data below 0x10000",
       [&](GXTexObj& o, GXTlutObj&) {
         GXInitTexObj(&o, reinterpret_cast<const void*>(0x8000), 8, 8, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
       }},
      {"an empty TLUT slot",
       [&](GXTexObj& o, GXTlutObj&) {
         // The loop loads slot 1 only, so this slot has never been given a palette.
         GXInitTexObjCI(&o, texels_of(texels), 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT3);
       }},
      {"a TLUT slot past the last",
       [&](GXTexObj& o, GXTlutObj&) {
         GXInitTexObjCI(&o, texels_of(texels), 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, 20);
       }},
      {"a range past the end of main memory",
       [&](GXTexObj& o, GXTlutObj&) {
         // Main memory ends at 0x81800000, which leaves 16 bytes from this address. An 8x8 RGBA8
         // texture needs 256: four 4x4 tiles of 64 bytes.
         GXInitTexObj(&o, reinterpret_cast<const void*>(0x817FFFF0), 8, 8, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
       }},
      {"a side of 0",
       [&](GXTexObj& o, GXTlutObj&) {
         GXInitTexObj(&o, texels_of(texels), 0, 8, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
         // A width of 0 makes the cache fall back on the image register. With all bits set the
         // register gives no width either, so no usable side can come from there.
         rec(o).image0 = 0xFFFFFFFF;
       }},
      {"a side above the limit",
       [&](GXTexObj& o, GXTlutObj&) {
         GXInitTexObj(&o, texels_of(texels), 9000, 1, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
       }},
      {"a palette of 0 entries",
       [&](GXTexObj& o, GXTlutObj& t) {
         // Takes the place of the loop's 16-entry palette. It is loaded into slot 1, the slot this
         // texture names, so the slot is filled but has no entries.
         GXInitTlutObj(&t, texels_of(palette), GX_TL_RGB565, 0);
         GXInitTexObjCI(&o, texels_of(texels), 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT1);
       }},
      {"a format that is no texture in memory",
       [&](GXTexObj& o, GXTlutObj&) {
         // A copy format has a source size of 0, so there are no bytes to decode.
         GXInitTexObj(&o, texels_of(texels), 8, 8, GX_CTF_R8, GX_CLAMP, GX_CLAMP, GX_FALSE);
       }},
  };
  for (const Case& c : cases) {
    // Each case starts from empty state and caches, so a texture made by one case cannot answer
    // for the next. The backend is installed again after fresh().
    fresh();
    set_draw_backend(&cache);
    tex::shutdown();
    g_uploads.clear();
    GXTexObj obj;
    GXTlutObj tlut;
    // Filled before make runs, so that a case which does not touch the palette still loads a valid
    // one into slot 1.
    GXInitTlutObj(&tlut, texels_of(palette), GX_TL_RGB565, 16);
    c.make(obj, tlut);
    load_tlut(1, &tlut);
    load(0, &obj);
    const TextureBind& bind = draw();
    EXPECT_EQ(bind.ref, nullptr) << c.name;
    // A map that could not be resolved reports GX_TF_RGBA8 whatever format the object asked for,
    // together with the null texture.
    EXPECT_EQ(bind.texObj.mFormat, uint32_t{GX_TF_RGBA8}) << c.name;
    EXPECT_EQ(g_uploads.size(), 0u) << c.name;
    // Once per object: a second resolution says nothing more.
    const size_t logged = lines.size();
    tex::invalidate_bindings();
    draw();
    EXPECT_EQ(lines.size(), logged) << c.name;
  }
}

// Expands an 8x8 C4 or C8 texture through an RGB565 palette, as the console shows it.
std::vector<uint8_t> expanded(uint32_t format, const std::vector<uint8_t>& texels, const std::vector<uint8_t>& tlut,
                              uint32_t entries) {
  // Calls the converter directly to get the expected bytes. The comparison therefore tests which
  // texels and palette the cache handed over, not the colour arithmetic itself.
  gfx::ConvertedTexture t =
      gfx::convert_texture_palette(format, 8, 8, 1, texels, GX_TL_RGB565, static_cast<uint16_t>(entries), tlut);
  // Copied into a vector because the converted texture is local and ends with this function.
  return {t.data.data(), t.data.data() + t.data.size()};
}

TEST_F(TextureCacheTest, PaletteSwapsShowAtTheNextDrawAndComeBackFromTheContentCache) {
  for (const GXTexFmt format : {GX_TF_C4, GX_TF_C8}) {
    fresh();
    set_draw_backend(&cache);
    tex::shutdown();
    g_uploads.clear();
    // An 8x8 texture needs 32 bytes at 4 bits a texel and 64 bytes at 8 bits.
    std::vector<uint8_t> texels = pattern(format == GX_TF_C4 ? 32 : 64, 11);
    if (format == GX_TF_C8) {
      // The palette holds 16 entries, so 8-bit indices are cut down to 0 to 15. Indices of 4 bits
      // cannot go beyond that.
      for (uint8_t& b : texels) b &= 15;
    }
    // 32 bytes are 16 palette entries of 2 bytes. Seeds 40 and 90 make the two palettes differ
    // from the first byte on.
    std::vector<uint8_t> paletteA = pattern(32, 40), paletteB = pattern(32, 90);
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, texels_of(paletteA), GX_TL_RGB565, 16);
    GXTexObj obj;
    GXInitTexObjCI(&obj, texels_of(texels), 8, 8, static_cast<GXCITexFmt>(format), GX_CLAMP, GX_CLAMP, GX_FALSE,
                   GX_TLUT0);
    load_tlut(0, &tlut);
    load(0, &obj);
    const gfx::TextureHandle withA = draw().ref;
    ASSERT_NE(withA, nullptr);
    // The palette has been applied while decoding, so the binding no longer reports an indexed
    // format.
    EXPECT_EQ(g_gxState.textures[0].texObj.mFormat, uint32_t{GX_TF_RGBA8_PC});
    ASSERT_EQ(g_uploads.size(), 1u);
    EXPECT_EQ(g_uploads[0].bytes, expanded(format, texels, paletteA, 16));

    GXInitTlutObjData(&tlut, texels_of(paletteB));
    // Only the palette is loaded again, not the texture object. The draw that follows must still
    // notice that its binding was made with an older palette version.
    load_tlut(0, &tlut);
    const gfx::TextureHandle withB = draw().ref;
    ASSERT_EQ(g_uploads.size(), 2u);
    EXPECT_NE(withB, withA);
    EXPECT_EQ(g_uploads[1].bytes, expanded(format, texels, paletteB, 16));

    GXInitTlutObjData(&tlut, texels_of(paletteA));
    load_tlut(0, &tlut);
    // The first palette's bytes are back, though under a newer version. The object entry cannot
    // answer, but the content key is the same as before, so the first texture returns without a
    // third upload.
    EXPECT_EQ(draw().ref, withA);
    EXPECT_EQ(g_uploads.size(), 2u);
    EXPECT_EQ(texture_stats().contentHits, 1u);
    // The palette object counts the texture object that uses it, and after three palette changes
    // that is still the same one.
    EXPECT_EQ(tex::cache_counts().staticUsers, 1u);
  }
}

// A frame-buffer copy standing at `dest`, as the copy path records it.
void put_copy(const void* dest, uint32_t size, uint32_t revision) {
  // Writes the record directly and leaves the copy cache out, so the test chooses the revision
  // itself. Indexing creates the record on the first call.
  CopyTextureRef& record = g_gxState.copyTextures[dest];
  // A second call for the same address keeps the texture and only moves the revision, as a
  // repeated copy would. The size therefore counts for a new handle only.
  if (!record.handle) record.handle = gfx::new_render_texture(size, size, GX_TF_RGBA8, "test copy");
  record.revision = revision;
  record.key = {dest, size, size, GX_TF_I8};
}

TEST_F(TextureCacheTest, DynamicPalettesConvertWhenTheCopyChangesAndRetireToTheSpares) {
  std::vector<uint8_t> dest(64), palette = pattern(512, 1);
  // The copy is 16x16 while the object below says 8x8, so the size of the converted texture shows
  // which of the two is used.
  put_copy(dest.data(), 16, 1);
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, texels_of(palette), GX_TL_RGB5A3, 256);
  load_tlut(2, &tlut);
  GXTexObj obj;
  GXInitTexObjCI(&obj, texels_of(dest), 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT2);
  load(0, &obj);
  const gfx::TextureHandle result = draw().ref;
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(cache.convs.size(), 1u);
  EXPECT_EQ(cache.convs[0].variant, gfx::tex_palette_conv::Variant::FromFloat8);
  EXPECT_EQ(cache.convs[0].src, g_gxState.copyTextures[dest.data()].handle);
  EXPECT_EQ(cache.convs[0].dst, result);
  EXPECT_EQ(cache.convs[0].tlut->size.width, 256u);
  EXPECT_EQ(result->size.width, 16u);  // the copy's size

  // The copy unchanged: no conversion; a new copy (revision 2): converted again.
  tex::invalidate_bindings();
  // The same target texture is kept over revisions. What changes is whether a new conversion is
  // queued into it: none for the same revision, one for the next.
  EXPECT_EQ(draw().ref, result);
  EXPECT_EQ(cache.convs.size(), 1u);
  put_copy(dest.data(), 16, 2);
  tex::invalidate_bindings();
  EXPECT_EQ(draw().ref, result);
  EXPECT_EQ(cache.convs.size(), 2u);

  // Drawn through the fast path for a while: still in use.
  for (int frame = 0; frame < 6; ++frame) {
    // Neither a load nor an invalidation comes between these draws. The binding is reused, and the
    // use must still be noted, or the palette texture would be retired while it is on screen.
    draw();
    tex::end_frame();
  }
  EXPECT_EQ(tex::cache_counts().dynamicPalettes, 1u);
  // Not drawn for 5 frames: the texture goes to the spares.
  for (int frame = 0; frame < 5; ++frame) tex::end_frame();
  EXPECT_EQ(tex::cache_counts().dynamicPalettes, 0u);
  EXPECT_EQ(tex::cache_counts().spares, 1u);

  // A C4 texture of the same copy size takes the spare and converts from 4-bit values.
  GXTexObj c4;
  GXInitTexObjCI(&c4, texels_of(dest), 8, 8, GX_TF_C4, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT2);
  load(0, &c4);
  // The spare is the very texture retired above. Its old texels belong to the C8 conversion, which
  // is why a third conversion has to follow.
  EXPECT_EQ(draw().ref, result);
  EXPECT_EQ(tex::cache_counts().spares, 0u);
  ASSERT_EQ(cache.convs.size(), 3u);
  EXPECT_EQ(cache.convs[2].variant, gfx::tex_palette_conv::Variant::FromFloat4);
}

TEST_F(TextureCacheTest, CopiesOfOneKeyShareATextureAndEachRevisionConvertsItsPalettesOnce) {
  std::vector<uint8_t> dest(64), paletteA = pattern(512, 1), paletteB = pattern(512, 9);
  const CopyTextureKey key{dest.data(), 16, 16, GX_TF_I8};
  // The first call makes the texture and counts as a miss; the second finds it under the same key.
  // Each call stands for one copy, so the revision goes from 1 to 2 with the texture unchanged.
  const CopyTextureRef first = tex::resolve_copy_texture(key);
  const CopyTextureRef second = tex::resolve_copy_texture(key);
  ASSERT_NE(first.handle, nullptr);
  EXPECT_EQ(second.handle, first.handle);
  EXPECT_EQ(first.revision, 1u);
  EXPECT_EQ(second.revision, 2u);
  EXPECT_EQ(texture_stats().copyCacheMisses, 1u);
  EXPECT_EQ(texture_stats().copyCacheHits, 1u);

  // One C8 object through two palettes: two textures, each converted once per revision.
  GXTlutObj a, b;
  GXInitTlutObj(&a, texels_of(paletteA), GX_TL_RGB5A3, 256);
  GXInitTlutObj(&b, texels_of(paletteB), GX_TL_RGB5A3, 256);
  load_tlut(2, &a);
  load_tlut(3, &b);
  GXTexObj objA, objB;
  GXInitTexObjCI(&objA, texels_of(dest), 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT2);
  GXInitTexObjCI(&objB, texels_of(dest), 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT3);
  // Both objects go through map 0, one after the other, and the first handle is copied out before
  // the second load replaces the binding.
  const auto draw_both = [&] {
    load(0, &objA);
    const gfx::TextureHandle ra = draw().ref;
    load(0, &objB);
    const gfx::TextureHandle rb = draw().ref;
    return std::pair{ra, rb};
  };
  const auto [ra, rb] = draw_both();
  ASSERT_NE(ra, nullptr);
  EXPECT_NE(ra, rb);
  ASSERT_EQ(cache.convs.size(), 2u);
  EXPECT_NE(cache.convs[0].tlut, cache.convs[1].tlut);
  // Same revision and same palettes, so the total stays at 2. After the next copy both results are
  // out of date and it rises to 4, into the same two textures.
  draw_both();
  EXPECT_EQ(cache.convs.size(), 2u);
  tex::resolve_copy_texture(key);  // revision 3
  const auto again = draw_both();
  EXPECT_EQ(again.first, ra);
  EXPECT_EQ(again.second, rb);
  EXPECT_EQ(cache.convs.size(), 4u);
}

TEST_F(TextureCacheTest, ACopyOfAnotherSizeUnpinsTheFirstAndAThirdOfTheFirstSizeFindsIt) {
  std::vector<uint8_t> dest(64);
  const CopyTextureRef small = tex::resolve_copy_texture({dest.data(), 16, 16, GX_TF_I8});
  const CopyTextureRef large = tex::resolve_copy_texture({dest.data(), 32, 32, GX_TF_I8});
  // One destination can hold one texture. The second size takes its place, and the first stays in
  // the cache unpinned: two entries, one of them pinned.
  EXPECT_NE(large.handle, small.handle);
  EXPECT_EQ(tex::copy_cache_counts().entries, 2u);
  EXPECT_EQ(tex::copy_cache_counts().pinned, 1u);
  // The statistics count the copy cache's own entries apart from those destinations hold.
  EXPECT_EQ(texture_stats().copyCacheEntries, 1u);
  EXPECT_EQ(tex::stats_summary().find("copy cache 1 entries") != std::string::npos, true) << tex::stats_summary();
  const CopyTextureRef third = tex::resolve_copy_texture({dest.data(), 16, 16, GX_TF_I8});
  // Found by its key, not by being the latest at this address. The revision belongs to the
  // texture, so it goes on from 1 to 2 although a copy of another size came between.
  EXPECT_EQ(third.handle, small.handle);
  EXPECT_EQ(third.revision, 2u);
  EXPECT_EQ(tex::copy_cache_counts().pinned, 1u);
  EXPECT_EQ(texture_stats().copyCacheHits, 1u);
  EXPECT_EQ(texture_stats().copyCacheMisses, 2u);
  EXPECT_EQ(g_gxState.copyTextures.at(dest.data()).handle, small.handle);
}

TEST_F(TextureCacheTest, EvictingAnAddressNeverCopiedToChangesNothing) {
  std::vector<uint8_t> dest(64), other(64);
  tex::resolve_copy_texture({dest.data(), 16, 16, GX_TF_I8});
  const uint64_t generation = tex::current_bind_generation();
  gx::evict_copy_texture(other.data());
  // An unchanged generation means that bindings already made stay valid. Raising it for an address
  // without a copy would force every texture to be resolved again for nothing.
  EXPECT_EQ(tex::current_bind_generation(), generation);
  EXPECT_EQ(tex::copy_cache_counts().entries, 1u);
  EXPECT_EQ(g_gxState.copyTextures.size(), 1u);
  // The port's destroy subcommand for the real destination forgets it and its textures.
  Stream s;
  s.sub(GX_DOREDO_DESTROY_COPY_TEX).ptr(dest.data());
  run(s);
  EXPECT_NE(tex::current_bind_generation(), generation);
  EXPECT_EQ(tex::copy_cache_counts().entries, 0u);
  EXPECT_TRUE(g_gxState.copyTextures.empty());
}

TEST_F(TextureCacheTest, ClearingTheCopiesRetiresEveryDynamicPalette) {
  std::vector<uint8_t> dest(64), palette = pattern(512, 1);
  tex::resolve_copy_texture({dest.data(), 16, 16, GX_TF_I8});
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, texels_of(palette), GX_TL_RGB5A3, 256);
  load_tlut(2, &tlut);
  GXTexObj obj;
  GXInitTexObjCI(&obj, texels_of(dest), 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT2);
  load(0, &obj);
  draw();
  // Three frame ends are fewer than the five idle frames that retire a palette texture, so its
  // retirement below comes from the clearing and not from age.
  for (int frame = 0; frame < 3; ++frame) tex::end_frame();
  EXPECT_EQ(tex::cache_counts().dynamicPalettes, 1u);
  gx::clear_copy_texture_cache();
  EXPECT_EQ(tex::cache_counts().dynamicPalettes, 0u);
  EXPECT_EQ(tex::cache_counts().spares, 1u);
  EXPECT_EQ(tex::copy_cache_counts().entries, 0u);
  // The copy cache's own frame count starts again as well, not just its entries.
  EXPECT_EQ(tex::copy_cache_counts().frame, 0u);
  EXPECT_TRUE(g_gxState.copyTextures.empty());
  // The one copy made above is counted as evicted when the cache is cleared.
  EXPECT_EQ(texture_stats().copyCacheEvictions, 1u);
}

TEST_F(TextureCacheTest, AtMostEightSpares) {
  std::vector<uint8_t> dest(64);
  std::vector<std::vector<uint8_t>> palettes;
  // One copy serves all nine palettes, so the converted textures have the same size and differ by
  // palette only.
  put_copy(dest.data(), 8, 1);
  GXTexObj obj;
  GXInitTexObjCI(&obj, texels_of(dest), 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT0);
  for (int i = 0; i < 9; ++i) {
    // Seeds 0, 13, 26 up to 104 give nine different palettes. The outer vector may move its
    // elements as it grows, but the buffers inside keep their addresses, so the pointers already
    // handed out stay good.
    palettes.push_back(pattern(32, static_cast<uint8_t>(i * 13)));
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, texels_of(palettes.back()), GX_TL_IA8, 16);
    load_tlut(0, &tlut);
    load(0, &obj);
    draw();
  }
  EXPECT_EQ(tex::cache_counts().dynamicPalettes, 9u);
  // The first of these ends the frame in which all nine were drawn; the other five are idle. All
  // nine retire together, eight become spares and the ninth is dropped.
  for (int frame = 0; frame < 6; ++frame) tex::end_frame();
  EXPECT_EQ(tex::cache_counts().dynamicPalettes, 0u);
  EXPECT_EQ(tex::cache_counts().spares, 8u);
}

TEST_F(TextureCacheTest, ANewPaletteVersionForADynamicPaletteDropsTheStaticUsers) {
  std::vector<uint8_t> dest(64), texels = pattern(64, 4), palette = pattern(32, 8);
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, texels_of(palette), GX_TL_RGB565, 16);
  load_tlut(0, &tlut);
  GXTexObj fromMemory;
  GXInitTexObjCI(&fromMemory, texels_of(texels), 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT0);
  load(0, &fromMemory);
  draw();
  EXPECT_EQ(tex::cache_counts().staticUsers, 1u);
  EXPECT_EQ(tex::cache_counts().textureObjects, 1u);
  // The first dynamic palette with this TLUT object drops the texture decoded with it.
  put_copy(dest.data(), 8, 1);
  GXTexObj fromCopy;
  GXInitTexObjCI(&fromCopy, texels_of(dest), 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT0);
  load(1, &fromCopy);
  // Mask 2 resolves map 1 alone, so the texture from memory on map 0 is not used again here and
  // its entry can be seen to go.
  draw(2);
  EXPECT_EQ(tex::cache_counts().staticUsers, 0u);
  EXPECT_EQ(tex::cache_counts().textureObjects, 0u);
  // It is found again through the content cache at its next draw.
  tex::invalidate_bindings();
  // The object entry is gone but the decoded texture is not, so the same texels and palette bytes
  // find it without another upload.
  draw(1);
  EXPECT_EQ(texture_stats().contentHits, 1u);
}

// The unchanged binding of an object with the same identity and data still takes its
// sampler words: the console samples with the registers the load wrote, so a wrap or filter
// change on a loaded object shows at the next draw, with the same texture.
TEST_F(TextureCacheTest, AWrapChangeUnderTheSameIdentityReachesTheBinding) {
  std::vector<uint8_t> texels = pattern(128, 1);
  GXTexObj obj;
  GXInitTexObj(&obj, texels_of(texels), 8, 8, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
  // Set explicitly so that the later change to linear filtering is one that can be seen.
  GXInitTexObjFilter(&obj, GX_NEAR, GX_NEAR);
  load(0, &obj);
  const gfx::TextureHandle first = draw().ref;
  EXPECT_EQ(g_gxState.textures[0].get_descriptor().magFilter, WGPUFilterMode_Nearest);
  GXInitTexObjWrapMode(&obj, GX_MIRROR, GX_REPEAT);
  GXInitTexObjFilter(&obj, GX_LINEAR, GX_LINEAR);
  // Cleared so that the flag tested below can only come from the load that follows. The load
  // repeats the identity and the data version; the sampler words are all that differs.
  g_gxState.dirty = 0;
  load(0, &obj);
  EXPECT_NE(g_gxState.dirty & DirtyTextures, 0);
  const TextureBind& bind = draw();
  EXPECT_EQ(bind.ref, first);
  // The low four bits hold the two wrap modes, S in bits 0 and 1 and T in bits 2 and 3: mirror 2
  // and repeat 1 give 2 | 1 << 2 = 6.
  EXPECT_EQ(bind.texObj.mode0 & 0xF, uint32_t{GX_MIRROR | GX_REPEAT << 2});
  EXPECT_EQ(bind.get_descriptor().addressModeU, WGPUAddressMode_MirrorRepeat);
  EXPECT_EQ(bind.get_descriptor().magFilter, WGPUFilterMode_Linear);
}

TEST_F(TextureCacheTest, ALoadingReplacementShowsTheGamesTexelsUntilItIsPublished) {
  std::vector<uint8_t> texels = pattern(128, 1);
  GXTexObj obj;
  GXInitTexObj(&obj, texels_of(texels), 8, 8, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
  // The fake knows replacements by the address of the texels. From here on, 77 is known for this
  // texture but has no picture yet.
  replacement_fake::add(texels.data(), 77);
  load(0, &obj);
  const gfx::TextureHandle console = draw().ref;
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->gxFormat, uint32_t{GX_TF_RGB565});
  EXPECT_EQ(texture_stats().replacementHits, 0u);

  // 16x16 texels of 4 bytes make the 1024 bytes. The size differs from the game's 8x8 texture, as
  // a replacement's may.
  gfx::TextureHandle picture = gfx::new_static_texture_2d(16, 16, 1, gfx::InvalidTextureFormat,
                                                          std::vector<uint8_t>(1024, 0x55), false, "pack picture");
  picture->isReplacement = true;
  // Finishing the load is not enough for the picture to be shown; the frame end below is what
  // publishes it.
  replacement_fake::finish_loading(77, picture);
  tex::end_frame();  // published: the object is forgotten and the bindings go stale
  EXPECT_EQ(texture_stats().publishes, 1u);
  // No load comes before this draw. The map still holds the object, and the stale binding alone
  // makes it resolve again, this time to the picture.
  const TextureBind& bind = draw();
  EXPECT_EQ(bind.ref, picture);
  EXPECT_EQ(bind.texObj.mFormat, uint32_t{GX_TF_RGBA8_PC});
  EXPECT_EQ(texture_stats().replacementHits, 1u);
  // Recorded with the replacement: the next resolutions are object hits.
  tex::invalidate_bindings();
  EXPECT_EQ(draw().ref, picture);
  EXPECT_EQ(texture_stats().objectHits, 1u);
  // An id no object used changes nothing.
  tex::invalidate_replacement(12345);
  EXPECT_EQ(tex::cache_counts().textureObjects, 1u);
}

TEST_F(TextureCacheTest, TheStatisticsLine) {
  // Without a setting there is no interval at all. Anything set gives at least 1: zero, a negative
  // number and a word all become 1, and digits followed by letters are read up to the first
  // letter.
  EXPECT_EQ(tex::stats_interval(nullptr), std::nullopt);
  EXPECT_EQ(tex::stats_interval("0"), 1u);
  EXPECT_EQ(tex::stats_interval("-5"), 1u);
  EXPECT_EQ(tex::stats_interval("often"), 1u);
  EXPECT_EQ(tex::stats_interval("30"), 30u);
  EXPECT_EQ(tex::stats_interval("12frames"), 12u);

  std::vector<uint8_t> texels = pattern(512, 3);
  GXTexObj obj;
  GXInitTexObj(&obj, texels_of(texels), 16, 16, GX_TF_I8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  load(0, &obj);
  draw();
  // An empty record for an address no copy was made to. It raises the number of destinations to 1
  // while the copy cache stays at 0 entries, so the line shows that the two are counted apart.
  g_gxState.copyTextures[texels.data() + 1] = {};
  // The one texture is 16x16 RGBA8, or 1024 bytes, which rounds to 0.0 MiB.
  EXPECT_EQ(tex::stats_summary(),
            "texobj caches 1, tlut caches 0 (static users 0), dynamic palettes 0 (+0 spare), content cache 1 "
            "entries 0.0 MiB, copy cache 0 entries 0.0 MiB (pinned 0.0 MiB), copy dests 1, source keys 0");
}

TEST_F(TextureCacheTest, CountersAreASnapshotThatFrameEndsReset) {
  static_assert(!std::is_reference_v<decltype(texture_stats())>, "the statistics are handed out as a copy");
  std::vector<uint8_t> texels = pattern(512, 3);
  GXTexObj obj;
  GXInitTexObj(&obj, texels_of(texels), 16, 16, GX_TF_I8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  load(0, &obj);
  draw();
  const TextureStats before = texture_stats();
  EXPECT_EQ(before.misses, 1u);
  // Counts the decoded RGBA8 bytes, 1024 here, and not the 256 bytes of I8 source.
  EXPECT_EQ(before.uploadBytes, 16u * 16u * 4u);
  tex::end_frame();
  const TextureStats after = texture_stats();
  EXPECT_EQ(after.misses, 0u);
  EXPECT_EQ(after.uploadBytes, 0u);
  EXPECT_EQ(after.contentCacheEntries, 1u);  // refreshed, not zeroed
  EXPECT_EQ(before.misses, 1u);  // the copy taken before did not move
}

TEST_F(TextureCacheTest, IdleObjectsAreForgottenAfter600Frames) {
  std::vector<uint8_t> texels = pattern(128, 1);
  GXTexObj obj;
  GXInitTexObj(&obj, texels_of(texels), 8, 8, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
  load(0, &obj);
  draw();
  // After exactly 600 frame ends the object is still known; the next one goes over the limit and
  // removes it. The two checks around that call fix the boundary.
  for (int frame = 0; frame < 600; ++frame) tex::end_frame();
  EXPECT_EQ(tex::cache_counts().textureObjects, 1u);
  tex::end_frame();
  EXPECT_EQ(tex::cache_counts().textureObjects, 0u);
  EXPECT_EQ(tex::cache_counts().contentEntries, 1u);  // the content cache keeps it
}

TEST_F(TextureCacheTest, ClearingTheStaticCacheForgetsObjectsButNotContent) {
  std::vector<uint8_t> texels = pattern(128, 1);
  GXTexObj obj;
  GXInitTexObj(&obj, texels_of(texels), 8, 8, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
  load(0, &obj);
  draw();
  const uint64_t generation = tex::current_bind_generation();
  clear_static_texture_cache();
  // Raised by exactly one, which makes existing bindings stale. That is why the draw below
  // resolves again without invalidate_bindings being called.
  EXPECT_EQ(tex::current_bind_generation(), generation + 1);
  EXPECT_EQ(tex::cache_counts().textureObjects, 0u);
  draw();
  // The object has to be looked up by its bytes, and as the content cache still holds the texture,
  // nothing is uploaded a second time.
  EXPECT_EQ(texture_stats().contentHits, 1u);
  EXPECT_EQ(textures_uploaded(), 1u);
}

// ---- Keys ----

TEST(TextureKeys, SourceSizes) {
  // A mips of 1 means the base level alone. size is the number of bytes read from memory for all
  // levels together.
  struct Case {
    uint32_t format, w, h, mips;
    uint64_t size;
  };
  // Console formats are rounded up to whole tiles at every level: C8 at 9x5 covers 2x2 tiles of
  // 8x4, so 128 bytes, and RGB565 at 4x4 with 3 levels takes a 32-byte tile for each, so 96. The
  // _PC formats are not tiled: RGBA8_PC at 3x5 is 60 bytes, plus 8 for its 1x2 level. BC1 counts
  // 4x4 blocks of 8 bytes: 32 + 8 + 8. Copy formats, a side of 0 and 0 levels give 0.
  const Case cases[] = {
      {GX_TF_I4, 16, 16, 1, 128},  {GX_TF_I4, 16, 16, 2, 160},  {GX_TF_C8, 9, 5, 1, 128},
      {GX_TF_RGB565, 4, 4, 3, 96}, {GX_TF_RGBA8, 1, 1, 1, 64},  {GX_TF_CMPR, 8, 8, 1, 32},
      {GX_TF_R8_PC, 3, 5, 1, 15},  {GX_TF_RG8_PC, 3, 5, 1, 30}, {GX_TF_RGBA8_PC, 3, 5, 2, 68},
      {GX_TF_BC1_PC, 8, 8, 3, 48}, {GX_CTF_R8, 8, 8, 1, 0},     {GX_TF_I8, 0, 8, 1, 0},
      {GX_TF_I8, 8, 8, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tex::texture_source_size(c.format, c.w, c.h, c.mips), c.size) << c.format << " " << c.w << "x" << c.h;
  }
  EXPECT_EQ(tex::tlut_source_size(256), 512u);
}

TEST(TextureKeys, EffectiveValues) {
  GXTexObj obj;
  GXInitTexObj(&obj, nullptr, 64, 32, GX_TF_RGB5A3, GX_CLAMP, GX_CLAMP, GX_TRUE);
  GXTexObj_& o = rec(obj);
  // The longer side sets the chain: 64, 32, 16, 8, 4, 2, 1 are 7 levels.
  EXPECT_EQ(tex::effective_texture(o).mipCount, 7u);
  // The maximum LOD lies in bits 8 to 15 in sixteenths: 0x1A is 26, and 26 / 16 = 1.625. The whole
  // part plus the base level gives 2.
  o.mode1 = 0x1A00;  // 1.625: two levels
  EXPECT_EQ(tex::effective_texture(o).mipCount, 2u);
  o.mode1 = 0;  // a mipmapped object with maximum LOD 0 has one level
  EXPECT_EQ(tex::effective_texture(o).mipCount, 1u);
  // 0xA0 is 160 sixteenths, LOD 10, which would ask for 11 levels. The count is held to what the
  // texture's size allows.
  o.mode1 = 0xA000;  // LOD 10 on a 64x32 texture: the chain has 7 levels
  EXPECT_EQ(tex::effective_texture(o).mipCount, 7u);
  // With the size and format fields unset, the values come from the image register instead.
  o.mWidth = 0;
  o.mHeight = 0;
  o.mFormat = 0xFFFFFFFF;
  // The register holds the width less 1 in its low 10 bits, the height less 1 in the next 10 and
  // the format above them: 31 gives 32, 15 gives 16, and 4 is RGB565. The 0xFF in the top byte is
  // the place of the register number and must not leak into the format.
  o.image0 = 0xFF000000 | (0x4u << 20) | (15u << 10) | 31u;
  const tex::EffectiveTexture e = tex::effective_texture(o);
  EXPECT_EQ(e.width, 32u);
  EXPECT_EQ(e.height, 16u);
  EXPECT_EQ(e.format, uint32_t{GX_TF_RGB565});
  // All bits set counts as no register value, so the width is 0 and not 1024. The source size then
  // becomes 0 as well, and nothing is read.
  o.image0 = 0xFFFFFFFF;
  EXPECT_EQ(tex::effective_texture(o).width, 0u);
  EXPECT_EQ(tex::texture_source_size(GX_TF_I8, tex::effective_texture(o).width, 4, 1), 0u);
}

// Adds nothing to the fixture; it gives the key tests a suite name of their own with the same
// set-up, which they need for the statistics and the source-key count.
class TextureKeysTest : public TextureCacheTest {};

TEST_F(TextureKeysTest, SourceKeysCoverTheBaseLevelAndThePaletteRangeItUses) {
  std::vector<uint8_t> texels(32);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = i % 2 == 0 ? 0x35 : 0x53;  // indices 3 and 5
  std::vector<uint8_t> palette = pattern(64, 1);
  GXTexObj obj;
  GXInitTexObjCI(&obj, texels_of(texels), 8, 8, GX_TF_C4, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT0);
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, texels_of(palette), GX_TL_RGB565, 32);
  const auto& o = rec(obj);
  const auto& t = rec(tlut);
  const tex::TextureKeys keys = tex::hash_texture_source(o, &t, true);
  ASSERT_TRUE(keys.sourceKey);
  EXPECT_EQ(keys.sourceKey->textureHash, XXH64(texels.data(), 32, 0));
  // The lowest index used is 3 and the highest 5. At 2 bytes an entry the range starts at byte 6
  // and holds three entries, 6 bytes.
  EXPECT_EQ(keys.sourceKey->tlutHash, XXH64(palette.data() + 6, 6, 0));
  EXPECT_TRUE(keys.sourceKey->hasTlut);
  EXPECT_EQ(keys.sourceKey->width, 8u);
  // The content key covers the whole palette, 32 entries or 64 bytes, where the source key covers
  // the used range only. A change to an unused entry therefore gives a new content key under the
  // same source key.
  EXPECT_EQ(keys.contentKey.tlutEntries, 32u);
  EXPECT_EQ(keys.contentKey.tlutFormat, uint32_t{GX_TL_RGB565});
  const XXH128_hash_t whole = XXH3_128bits(palette.data(), 64);
  EXPECT_EQ(keys.contentKey.tlutHash, (tex::Hash128{whole.low64, whole.high64}));
  // The 32 bytes of texels and the 64 of palette are counted once each; the hashes for the source
  // key add nothing.
  EXPECT_EQ(texture_stats().hashedBytes, 32u + 64u);

  // With 4 entries the range does not fit: no palette hash. The index range comes from the
  // source-key cache this time.
  GXTlutObj small;
  GXInitTlutObj(&small, texels_of(palette), GX_TL_RGB565, 4);
  const tex::TextureKeys smallKeys = tex::hash_texture_source(o, &rec(small), true);
  // Index 5 needs at least 6 entries, so with 4 the range would run past the palette and the hash
  // stays 0.
  EXPECT_EQ(smallKeys.sourceKey->tlutHash, 0u);
  // The texels are the same as before, so the second call adds no entry, although its palette is
  // another.
  EXPECT_EQ(tex::cache_counts().sourceKeys, 1u);
  // Without asking, no source key.
  EXPECT_FALSE(tex::hash_texture_source(o, &t, false).sourceKey);
}

TEST_F(TextureKeysTest, FormatsWithoutASizeShareOneContentKey) {
  // The buffers differ in every byte, so equal keys show that the texels have no part in them: a
  // copy format has a source size of 0.
  std::vector<uint8_t> a(64, 1), b(64, 2);
  GXTexObj x, y;
  GXInitTexObj(&x, texels_of(a), 8, 8, GX_CTF_R8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXInitTexObj(&y, texels_of(b), 8, 8, GX_CTF_R8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  EXPECT_EQ(tex::hash_texture_source(rec(x), nullptr, false).contentKey,
            tex::hash_texture_source(rec(y), nullptr, false).contentKey);
}

TEST_F(TextureKeysTest, TheSourceKeyCacheIsEmptiedWhenFull) {
  std::vector<uint8_t> texels(32);
  GXTexObj obj;
  GXInitTexObj(&obj, texels_of(texels), 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  const auto& o = rec(obj);
  for (uint32_t i = 0; i < tex::SourceKeyCacheMaxEntries; ++i) {
    // Writing the counter over the first four texels makes each round's contents new, and so adds
    // an entry. Identity and version stay the same, which shows that this function reads the bytes
    // on every call.
    std::memcpy(texels.data(), &i, 4);
    tex::hash_texture_source(o, nullptr, true);
  }
  EXPECT_EQ(tex::cache_counts().sourceKeys, tex::SourceKeyCacheMaxEntries);
  // One value past those used in the loop, so its contents cannot be in the cache already.
  const uint32_t next = tex::SourceKeyCacheMaxEntries;
  std::memcpy(texels.data(), &next, 4);
  tex::hash_texture_source(o, nullptr, true);
  // The cache is emptied whole before the new entry goes in, not thinned out one by one, so
  // exactly this entry is left.
  EXPECT_EQ(tex::cache_counts().sourceKeys, 1u);
}

TEST(TextureKeys, ConsoleRegions) {
  // The region is 24 MiB long. A range may end exactly at its end, and one byte more is refused.
  EXPECT_TRUE(tex::source_in_region(reinterpret_cast<const void*>(0x80000000), 0x1800000));
  EXPECT_FALSE(tex::source_in_region(reinterpret_cast<const void*>(0x80000000), 0x1800001));
  EXPECT_FALSE(tex::source_in_region(reinterpret_cast<const void*>(0x817FFFF0), 0x20));
  EXPECT_TRUE(tex::source_in_region(reinterpret_cast<const void*>(0x817FFFF0), 0x10));
  // The range starts below 0xE0004000 and ends at 0xE0004100; a range has to lie inside a region
  // with its whole length, not just its start.
  EXPECT_FALSE(tex::source_in_region(reinterpret_cast<const void*>(0xE0003F00), 0x200));
  EXPECT_FALSE(tex::source_in_region(reinterpret_cast<const void*>(0x5FFFFF00), 0x200));
  // An address no region holds is nothing the cache may read: below 4 GB, as a damaged
  // texture word gives it, and above.
  EXPECT_FALSE(tex::source_in_region(reinterpret_cast<const void*>(0x20000000), 0x10));
  EXPECT_FALSE(tex::source_in_region(reinterpret_cast<const void*>(0x1000000000), 0x1000000));
  EXPECT_FALSE(tex::source_in_region(nullptr, 0x10));
}

TEST(TextureKeys, AddedRegionsHoldWhatLiesWhollyInsideThem) {
  // Static, so that the region registered here still names existing memory after the test has
  // returned.
  static uint8_t texels[256];
  EXPECT_FALSE(tex::source_in_region(texels, sizeof texels));
  ASSERT_TRUE(tex::add_source_region(texels, 128));
  EXPECT_TRUE(tex::source_in_region(texels, 128));
  // Offset 100 leaves 28 of the 128 bytes, so a range may start anywhere inside as long as it ends
  // inside too.
  EXPECT_TRUE(tex::source_in_region(texels + 100, 28));
  EXPECT_FALSE(tex::source_in_region(texels + 100, 29));  // runs past the region
  EXPECT_FALSE(tex::source_in_region(texels + 128, 1));
  // A region over an earlier one replaces it.
  ASSERT_TRUE(tex::add_source_region(texels + 64, 192));
  // Replaced means forgotten whole: bytes 0 to 63 are outside the new region and are no longer
  // readable, though they belonged to the old one.
  EXPECT_FALSE(tex::source_in_region(texels, 1));
  EXPECT_TRUE(tex::source_in_region(texels + 64, 192));
  EXPECT_FALSE(tex::add_source_region(nullptr, 16));
  EXPECT_FALSE(tex::add_source_region(texels, 0));
  // The start plus 16 would wrap past the top of the address space and give an end below the
  // start, so such a region is refused, like a null pointer or a length of 0.
  EXPECT_FALSE(tex::add_source_region(reinterpret_cast<const void*>(UINTPTR_MAX - 4), 16));
}

}  // namespace
}  // namespace doredo::gx::testing
