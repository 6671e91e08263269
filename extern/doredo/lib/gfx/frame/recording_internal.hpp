// The frame recorder's state and the pass-splitting helpers that the recording front
// (recording.cpp) and the offscreen, copy and snapshot passes (passes.cpp) share. Only these
// two files include it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gfx/types.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/viewport.hpp"

namespace doredo::gfx::detail {

inline constexpr uint32_t NoPass = 0xFFFFFFFF;

struct FrameRecorder {
  FramePacket* packet = nullptr;
  size_t frameSlot = 0;
  uint32_t currentRenderPass = NoPass;
  uint32_t drawCallCount = 0;
  uint32_t mergedDrawCallCount = 0;
  bool inOffscreen = false;
  webgpu::Viewport cachedViewport{};
  ClipRect cachedScissor;
  bool normalRequested = false;
  // The EFB pass set aside while an offscreen pass records, when it had no copy work.
  std::optional<RenderPass> suspendedEfbPass;
  webgpu::Viewport suspendedEfbViewport{};
  ClipRect suspendedEfbScissor;
  // The current offscreen pass's targets, held even if the cache lets go of them.
  webgpu::TextureWithSampler offscreenColor;
  webgpu::TextureWithSampler offscreenDepth;
};

// Recording thread only.
FrameRecorder& recorder();
RenderPass* current_pass();
void push_command(CommandType type, const Command::Data& data);
void record_viewport_and_scissor();
void hand_over_current_pass();

// Gives an EFB pass the frame buffer's targets (the clear flags stay as they are).
void set_efb_targets(RenderPass& pass);
// After the pass at `prevIndex` was handed over: goes on in a pass on the same targets
// that loads what it drew.
void resume_efb_pass_loading(uint32_t prevIndex);
// The frame start's share of the passes: the keep-the-frame-buffer rule on the first EFB
// pass, the frame slot's snapshots free again, a set-aside pass of an aborted frame gone.
void begin_frame_passes(FramePacket& packet, RenderPass& firstPass, size_t frameSlot);
// The frame end's sweep of the offscreen targets, and their release at shutdown.
void sweep_offscreen_targets();
void clear_offscreen_targets();

}  // namespace doredo::gfx::detail
