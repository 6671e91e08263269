/*
 * Builds the hash key of a render target layout and manages a FramePacket's life. A packet borrows
 * mapped staging memory, collects passes, copies, tasks and uploads, and captures them as ordered
 * ops. Those ops point into the packet's own lists, so they hold only until reset, which empties
 * everything but saves heap storage for reuse.
 */
#include "doredo/gfx/frame_packet.hpp"

#include <algorithm>

#include <xxhash.h>

namespace doredo::gfx {

namespace {

// The key's bytes are fixed little-endian whatever the host.
void put_u32(uint8_t*& out, uint32_t value) {
  // Lowest byte first: 0x01020304 is written as 04 03 02 01, and out moves on by four.
  for (int i = 0; i < 4; ++i) {
    *out++ = static_cast<uint8_t>(value >> (8 * i));
  }
}

}  // namespace

uint64_t finalize_render_target_layout(RenderTargetLayout& layout) {
  const uint32_t count = std::min(layout.colorAttachmentCount, MaxColorAttachments);
  // Four bytes for the count, five for each attachment (semantic and format), eight for depth
  // format and sample count. Two attachments fill 22 bytes, and only those are hashed. Width and
  // height stay out, so layouts that differ only in size share a key.
  std::array<uint8_t, 4 + MaxColorAttachments * 5 + 8> bytes{};
  uint8_t* out = bytes.data();
  put_u32(out, layout.colorAttachmentCount);
  for (uint32_t i = 0; i < count; ++i) {
    *out++ = static_cast<uint8_t>(layout.colorAttachments[i].semantic);
    put_u32(out, static_cast<uint32_t>(layout.colorAttachments[i].format));
  }
  put_u32(out, static_cast<uint32_t>(layout.depthStencilFormat));
  put_u32(out, layout.sampleCount);
  layout.key = XXH3_64bits_withSeed(bytes.data(), static_cast<size_t>(out - bytes.data()), 0);
  return layout.key;
}

namespace detail {

void FramePacket::reset() {
  // Assigns the base part alone; the lists of the derived packet are dealt with one by one below.
  static_cast<FramePacketState&>(*this) = FramePacketState{};
  for (RenderPass& pass : renderPasses) {
    // A label the string holds in itself costs nothing to make again.
    if (pass.label.capacity() > std::string().capacity()) {
      pass.label.clear();
      spareLabels.push_back(std::move(pass.label));
    }
    if (pass.commands.capacity() == 0) continue;
    pass.commands.clear();
    spareCommandLists.push_back(std::move(pass.commands));
  }
  // Only after the loop, which has moved the labels and command lists worth keeping out of the
  // passes.
  renderPasses.clear();
  textureCopies.clear();
  encoderTasks.clear();
  readbackTasks.clear();
  ops.clear();
  textureUploads.clear();
}

void FramePacket::borrow_staging(uint8_t* mapped) {
  // The order must match StagingRegionOffsets and StagingRegionSizes, which are read with the same
  // index.
  ByteBuffer* regions[StagingRegionCount] = {&verts, &uniforms, &indices, &storage, &textureUpload};
  for (size_t i = 0; i < StagingRegionCount; ++i) {
    regions[i]->borrow(mapped + StagingRegionOffsets[i], StagingRegionSizes[i]);
  }
}

StagingHighWater FramePacket::high_water() const {
  StagingHighWater mark;
  mark.verts = static_cast<uint32_t>(verts.size());
  mark.uniforms = static_cast<uint32_t>(uniforms.size());
  mark.indices = static_cast<uint32_t>(indices.size());
  mark.storage = static_cast<uint32_t>(storage.size());
  mark.textureUpload = static_cast<uint32_t>(textureUpload.size());
  mark.textureUploadCount = textureUploads.size();
  return mark;
}

// Appends an op with the packet's state at this moment. An index past its list leaves the op
// without a target, yet the op is still added.
FrameOp& FramePacket::capture_op(FrameOpType type, uint32_t index) {
  FrameOp op;
  op.type = type;
  op.index = index;
  switch (type) {
    case FrameOpType::RenderPass:
      if (index < renderPasses.size()) {
        op.renderPass = &renderPasses[index];
        op.renderPass->sealed = true;
      }
      break;
    case FrameOpType::TextureCopy:
      if (index < textureCopies.size()) {
        op.textureCopy = &textureCopies[index];
      }
      break;
    case FrameOpType::EncoderTask:
      if (index < encoderTasks.size()) {
        op.encoderTask = &encoderTasks[index];
      }
      break;
    case FrameOpType::Readback:
      if (index < readbackTasks.size()) {
        op.readbackTask = &readbackTasks[index];
      }
      break;
  }
  op.highWater = high_water();
  // Counted before it is stored, so a task includes itself: the first readback gets 1, and a
  // render pass after it also 1.
  if (type == FrameOpType::EncoderTask || type == FrameOpType::Readback) ++deviceTasks;
  op.deviceTasks = deviceTasks;
  op.textureUploads.reserve(textureUploads.size());
  // Lists all uploads so far, not just those since the previous op.
  for (TextureUpload& upload : textureUploads) {
    op.textureUploads.push_back(&upload);
  }
  ops.push_back(std::move(op));
  return ops.back();
}

}  // namespace detail
}  // namespace doredo::gfx
