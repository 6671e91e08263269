// The frame packet's initial state, its borrowed staging ranges, the ops it captures, and
// the render-target layout key.
#include <gtest/gtest.h>

#include <vector>

#include <xxhash.h>

#include "doredo/gfx/frame_packet.hpp"

namespace {

using namespace doredo::gfx;
using namespace doredo::gfx::detail;
using doredo::ByteBuffer;

// A default-constructed packet must cost nothing: the tests below fill or borrow its buffers
// later.
TEST(FramePacket, NewPacketIsEmptyWithOwnedBuffers) {
  FramePacket packet;
  EXPECT_EQ(packet.vaskCurrentCamera, -1);
  for (const ByteBuffer* buffer :
       {&packet.verts, &packet.uniforms, &packet.indices, &packet.storage, &packet.textureUpload}) {
    // Owned, yet with a null pointer and no capacity: an owned buffer takes memory only once bytes
    // are put into it.
    EXPECT_TRUE(buffer->owned());
    EXPECT_EQ(buffer->data(), nullptr);
    EXPECT_EQ(buffer->size(), 0u);
    EXPECT_EQ(buffer->capacity(), 0u);
  }
  EXPECT_TRUE(packet.renderPasses.empty());
  EXPECT_TRUE(packet.ops.empty());
  EXPECT_EQ(packet.frameId, 0u);
  EXPECT_EQ(packet.stats.createdPipelines, 0u);
  EXPECT_EQ(packet.copied, StagingHighWater{});
}

TEST(FramePacket, BorrowedStagingRangesAreNeverFreedOrGrown) {
  // Stands in for a mapped staging buffer; the packet must neither free nor outgrow it.
  std::vector<uint8_t> mapped(StagingBufferSize);
  {
    FramePacket packet;
    // Cuts the one mapping into a range per buffer, each at its fixed offset and with its range's
    // size as capacity. Nothing is copied, so the mapping has to outlive the borrowing.
    packet.borrow_staging(mapped.data());
    EXPECT_FALSE(packet.verts.owned());
    EXPECT_EQ(packet.verts.data(), mapped.data() + VertexStagingOffset);
    EXPECT_EQ(packet.uniforms.data(), mapped.data() + UniformStagingOffset);
    EXPECT_EQ(packet.indices.capacity(), IndexStagingSize);
    EXPECT_EQ(packet.storage.data(), mapped.data() + StorageStagingOffset);
    EXPECT_EQ(packet.textureUpload.capacity(), TextureUploadStagingSize);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    ASSERT_TRUE(packet.indices.append(bytes, sizeof bytes));
    // The append wrote through to the mapping: index byte 3 sits at the index range's offset plus
    // 3.
    EXPECT_EQ(mapped[IndexStagingOffset + 3], 4);
    // One byte past the range is refused with false and the size stays 4, so a caller has to check
    // the result before writing. Growing in place would run into memory outside the index range.
    EXPECT_FALSE(packet.indices.resize(IndexStagingSize + 1));
    EXPECT_EQ(packet.indices.size(), 4u);
    // Resetting the packet lets go of the ranges without freeing them.
    packet = FramePacket();
    EXPECT_TRUE(packet.indices.owned());
  }
  // Read after the packet was both reassigned and destroyed: the mapping still holds the first
  // appended byte.
  EXPECT_EQ(mapped[IndexStagingOffset], 1);
}

// The new capacity is the larger of twice the old one and the size asked for. Both sides of that
// choice are covered here.
TEST(ByteBuffer, OwnedBufferGrowsByDoublingAndZeroFills) {
  ByteBuffer buffer;
  const uint8_t bytes[3] = {9, 9, 9};
  ASSERT_TRUE(buffer.append(bytes, 3));
  EXPECT_EQ(buffer.capacity(), 3u);  // exactly what the first append needs
  ASSERT_TRUE(buffer.append(bytes, 1));
  // Four bytes are needed and twice 3 is 6, so 6 wins.
  EXPECT_EQ(buffer.capacity(), 6u);
  ASSERT_TRUE(buffer.resize(20));
  // Twice 6 is only 12, so the capacity becomes the 20 asked for.
  EXPECT_EQ(buffer.capacity(), 20u);
  // Byte 19 was never appended: resize clears the bytes it adds.
  EXPECT_EQ(buffer.data()[19], 0);
  ByteBuffer moved(std::move(buffer));
  EXPECT_EQ(moved.size(), 20u);
  // The source must give up its pointer, or both destructors would free the same block. It stays
  // an owned, empty buffer.
  EXPECT_EQ(buffer.data(), nullptr);
  EXPECT_TRUE(buffer.owned());
}

// A decoder's buffer: the length is set without clearing, the bytes already held stay, and
// a borrowed range still cannot grow.
TEST(ByteBuffer, ResizeForOverwriteKeepsWhatIsHeldAndGrowsAsResizeDoes) {
  ByteBuffer buffer;
  const uint8_t bytes[3] = {7, 8, 9};
  ASSERT_TRUE(buffer.append(bytes, 3));
  ASSERT_TRUE(buffer.resize_for_overwrite(10));
  EXPECT_EQ(buffer.size(), 10u);
  EXPECT_EQ(buffer.capacity(), 10u);
  EXPECT_EQ(buffer.data()[0], 7);
  EXPECT_EQ(buffer.data()[2], 9);
  // Shrinking changes the length alone. The 10-byte block stays, so a later decode of up to 10
  // bytes needs no new one.
  ASSERT_TRUE(buffer.resize_for_overwrite(2));
  EXPECT_EQ(buffer.size(), 2u);
  EXPECT_EQ(buffer.capacity(), 10u);

  uint8_t range[4] = {};
  ByteBuffer borrowed;
  borrowed.borrow(range, sizeof range);
  EXPECT_TRUE(borrowed.resize_for_overwrite(4));
  // Exactly the capacity fits, one byte more does not, and the refusal leaves both size and
  // pointer as they were.
  EXPECT_FALSE(borrowed.resize_for_overwrite(5));
  EXPECT_EQ(borrowed.size(), 4u);
  EXPECT_EQ(borrowed.data(), range);
}

TEST(FramePacket, OpsCarryHighWaterMarksAndEveryUploadSoFar) {
  FramePacket packet;
  packet.renderPasses.emplace_back();
  packet.renderPasses.emplace_back();
  for (int i = 0; i < 3; ++i) {
    packet.textureUploads.emplace_back();
  }
  const uint8_t bytes[8] = {};
  ASSERT_TRUE(packet.verts.append(bytes, 8));
  FrameOp& first = packet.capture_op(FrameOpType::RenderPass, 0);
  // The second argument indexes the pass list, and the op points at the packet's own pass instead
  // of holding a copy.
  EXPECT_EQ(first.renderPass, &packet.renderPasses[0]);
  // Capturing a pass seals that pass alone; the one after it stays open.
  EXPECT_TRUE(packet.renderPasses[0].sealed);
  EXPECT_FALSE(packet.renderPasses[1].sealed);
  // The marks are taken at the moment of capture: 8 vertex bytes and 3 uploads so far.
  EXPECT_EQ(first.highWater.verts, 8u);
  EXPECT_EQ(first.highWater.textureUploadCount, 3u);
  ASSERT_EQ(first.textureUploads.size(), 3u);

  packet.textureUploads.emplace_back();
  packet.textureUploads.emplace_back();
  FrameOp& second = packet.capture_op(FrameOpType::RenderPass, 1);
  // The list is cumulative: the 3 uploads the first op already carried plus the 2 added since.
  ASSERT_EQ(second.textureUploads.size(), 5u);
  // The first op's pointers still name the same records after later appends.
  EXPECT_EQ(packet.ops[0].textureUploads[2], &packet.textureUploads[2]);
  EXPECT_EQ(second.textureUploads[4], &packet.textureUploads[4]);

  // No texture copy was recorded, so index 5 names nothing. The op is still captured, with a null
  // pointer in place of a record.
  FrameOp& outOfRange = packet.capture_op(FrameOpType::TextureCopy, 5);
  EXPECT_EQ(outOfRange.textureCopy, nullptr);
  EXPECT_EQ(outOfRange.renderPass, nullptr);
}

// A reset packet starts its frame as a new one, but what its passes' command lists grew to
// stays for the next passes: a steady frame allocates none.
TEST(FramePacket, ResetIsANewPacketThatKeepsThePassesCommandLists) {
  std::vector<uint8_t> mapped(StagingBufferSize);
  FramePacket packet;
  packet.borrow_staging(mapped.data());
  packet.frameId = 7;
  packet.vaskCurrentCamera = 3;
  packet.stats.drawCallCount = 5;
  packet.renderPasses.emplace_back();
  // Gives the list a heap block worth keeping.
  packet.renderPasses.back().commands.resize(3);
  packet.renderPasses.back().label = "a label longer than the short-string buffer of the library";
  packet.renderPasses.emplace_back();  // never drew: nothing to keep
  packet.ops.emplace_back();
  packet.textureUploads.emplace_back();
  // The address is what tells reuse from a fresh allocation after the reset.
  const Command* storage = packet.renderPasses.front().commands.data();
  packet.reset();
  EXPECT_EQ(packet.frameId, 0u);
  EXPECT_EQ(packet.vaskCurrentCamera, -1);
  EXPECT_EQ(packet.stats.drawCallCount, 0u);
  EXPECT_TRUE(packet.verts.owned());
  EXPECT_EQ(packet.verts.data(), nullptr);
  EXPECT_TRUE(packet.renderPasses.empty());
  EXPECT_TRUE(packet.ops.empty());
  EXPECT_TRUE(packet.textureUploads.empty());
  // Two passes went but one list is spare, since the second pass never had a command.
  ASSERT_EQ(packet.spareCommandLists.size(), 1u);
  EXPECT_TRUE(packet.spareCommandLists[0].empty());
  // Same address as before: emptied, but still the same block.
  EXPECT_EQ(packet.spareCommandLists[0].data(), storage);
  ASSERT_EQ(packet.spareLabels.size(), 1u);
  EXPECT_TRUE(packet.spareLabels[0].empty());
  // More capacity than a default string has means that the label's heap block was kept too.
  EXPECT_GT(packet.spareLabels[0].capacity(), std::string().capacity());
}

TEST(RenderPass, MovingTakesTheLabelAndCommands) {
  RenderPass pass;
  pass.label = "a label longer than the short-string buffer of the library";
  pass.commands.emplace_back();
  RenderPass moved(std::move(pass));
  EXPECT_EQ(moved.commands.size(), 1u);
  // The standard leaves a moved-from string's content unspecified, so the emptied label is a
  // promise this test adds.
  EXPECT_TRUE(pass.label.empty());
  EXPECT_TRUE(pass.commands.empty());
  EXPECT_EQ(moved.msaaSamples, 1u);
  EXPECT_EQ(moved.resolveFormat, GXTexFmtRGBA8);
}

// Builds a layout with its key not yet computed. The first attachment is SceneColor and the others
// are Normal, each half as high as wide. The count must fit the fixed attachment array.
RenderTargetLayout layout(uint32_t count, uint32_t width, uint32_t samples,
                          WGPUTextureFormat depth = WGPUTextureFormat_Depth32Float) {
  RenderTargetLayout result;
  result.colorAttachmentCount = count;
  for (uint32_t i = 0; i < count; ++i) {
    result.colorAttachments[i] = {i == 0 ? ColorAttachmentSemantic::SceneColor : ColorAttachmentSemantic::Normal,
                                  WGPUTextureFormat_RGBA8Unorm, width, width / 2};
  }
  result.depthStencilFormat = depth;
  result.sampleCount = samples;
  return result;
}

TEST(RenderTargetLayoutKey, ZeroAttachmentsHashCountDepthAndSamples) {
  RenderTargetLayout empty = layout(0, 0, 4);
  // Three little-endian 32-bit words, hashed with seed 0: the count 0, the depth format, and the 4
  // samples at byte 8.
  const uint8_t bytes[12] = {0, 0, 0, 0, uint8_t(WGPUTextureFormat_Depth32Float), 0, 0, 0, 4, 0, 0, 0};
  EXPECT_EQ(finalize_render_target_layout(empty), XXH3_64bits_withSeed(bytes, sizeof bytes, 0));
  // The key is both returned and stored in the layout.
  EXPECT_EQ(empty.key, XXH3_64bits_withSeed(bytes, sizeof bytes, 0));
}

TEST(RenderTargetLayoutKey, SizesStayOutFormatsAndSamplesCount) {
  RenderTargetLayout base = layout(2, 640, 1);
  const uint64_t key = finalize_render_target_layout(base);
  struct Case {
    const char* what;
    RenderTargetLayout changed;
    bool sameKey;
  };
  RenderTargetLayout semantic = layout(2, 640, 1);
  semantic.colorAttachments[1].semantic = ColorAttachmentSemantic::Auxiliary;
  RenderTargetLayout format = layout(2, 640, 1);
  format.colorAttachments[0].format = WGPUTextureFormat_BGRA8Unorm;
  RenderTargetLayout beyondCount = layout(2, 640, 1);
  // Slot 5 lies past the count of 2, so what it holds must not reach the hash.
  beyondCount.colorAttachments[5].format = WGPUTextureFormat_R8Unorm;
  const Case cases[] = {
      {"other size", layout(2, 1920, 1), true},
      {"attachment beyond the count", beyondCount, true},
      {"other sample count", layout(2, 640, 4), false},
      {"other depth format", layout(2, 640, 1, WGPUTextureFormat_Depth24Plus), false},
      {"other count", layout(1, 640, 1), false},
      {"other semantic", semantic, false},
      {"other format", format, false},
  };
  // Copied on purpose: finalizing writes the key into the layout, and the table is const.
  for (Case c : cases) {
    EXPECT_EQ(finalize_render_target_layout(c.changed) == key, c.sameKey) << c.what;
  }
}

}  // namespace
