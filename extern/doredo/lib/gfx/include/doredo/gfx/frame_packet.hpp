// One recorded frame and the records it holds, as it travels from the recording thread to
// the render worker; and the render-target layout whose key every pipeline id includes.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "doredo/gfx/byte_buffer.hpp"
#include "doredo/gfx/types.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::gfx {

// Computes, stores and returns the layout's key. Sizes stay out of it, so targets of equal
// formats share pipelines whatever their size. A count above 8 is taken as 8.
uint64_t finalize_render_target_layout(RenderTargetLayout& layout);

// A texture reference with the rest of a texel-copy description; the record keeps the
// texture alive while the copy waits to be encoded.
struct TexelCopyTexture {
  wgpu::Texture texture;
  uint32_t mipLevel = 0;
  WGPUOrigin3D origin{0, 0, 0};
  WGPUTextureAspect aspect = WGPUTextureAspect_All;

  WGPUTexelCopyTextureInfo info() const { return {texture.Get(), mipLevel, origin, aspect}; }
};

struct TextureUpload {
  WGPUTexelCopyBufferLayout layout{0, 0, 0};
  TexelCopyTexture tex;
  WGPUExtent3D size{0, 1, 1};
  // Null: the bytes lie in the frame's staging buffer at TextureUploadStagingOffset plus
  // layout.offset; otherwise in this buffer of their own.
  wgpu::Buffer buffer;
};

// Where the five byte buffers of a frame sit in a mapped staging buffer.
inline constexpr uint32_t VertexStagingOffset = 0;
inline constexpr uint32_t VertexStagingSize = 0x500000;
inline constexpr uint32_t UniformStagingOffset = 0x500000;
inline constexpr uint32_t UniformStagingSize = 0x1800000;
inline constexpr uint32_t IndexStagingOffset = 0x1D00000;
inline constexpr uint32_t IndexStagingSize = 0x200000;
inline constexpr uint32_t StorageStagingOffset = 0x1F00000;
inline constexpr uint32_t StorageStagingSize = 0x800000;
inline constexpr uint32_t TextureUploadStagingOffset = 0x2700000;
inline constexpr uint32_t TextureUploadStagingSize = 0x1800000;
inline constexpr uint32_t StagingBufferSize = TextureUploadStagingOffset + TextureUploadStagingSize;
// The five regions: vertices, uniforms, indices, storage, texture uploads.
inline constexpr size_t StagingRegionCount = 5;
inline constexpr uint32_t StagingRegionOffsets[StagingRegionCount] = {
    VertexStagingOffset, UniformStagingOffset, IndexStagingOffset, StorageStagingOffset, TextureUploadStagingOffset};
inline constexpr uint32_t StagingRegionSizes[StagingRegionCount] = {
    VertexStagingSize, UniformStagingSize, IndexStagingSize, StorageStagingSize, TextureUploadStagingSize};

// The console texture and pixel formats a frame-buffer copy names (their GX values).
using GXTexFmtValue = uint32_t;
using GXPixelFmtValue = uint32_t;
inline constexpr GXTexFmtValue GXTexFmtRGBA8 = 0x6;
inline constexpr GXPixelFmtValue GXPixelFmtRGBA6Z24 = 1;

namespace tex_palette_conv {

enum class Variant : uint8_t {
  Direct = 0,
  FromFloat8 = 1,
  FromFloat4 = 2,
};

// Converts the colour-index texture `src` through the palette `tlut` into `dst`.
struct ConvRequest {
  Variant variant = Variant::Direct;
  TextureHandle src;
  TextureHandle dst;
  TextureHandle tlut;
};

}  // namespace tex_palette_conv

namespace readback {
struct Job;
}  // namespace readback

namespace detail {

// A list whose items keep their addresses while more are appended, like a double-ended
// queue's, but whose storage outlives clear(): a queue cleared each frame would otherwise
// free its blocks and allocate them again in the next. A removed item is assigned a new
// one, so that what it held (texture views, callbacks) goes at once.
template <typename T, size_t BlockSize = 16>
class StableList {
 public:
  template <typename List, typename Item>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Item*;
    using reference = Item&;
    Iterator(List* list, size_t at) : m_list(list), m_at(at) {}
    Item& operator*() const { return (*m_list)[m_at]; }
    Item* operator->() const { return &(*m_list)[m_at]; }
    Iterator& operator++() { return ++m_at, *this; }
    bool operator==(const Iterator& other) const { return m_at == other.m_at; }

   private:
    List* m_list;
    size_t m_at;
  };
  using iterator = Iterator<StableList, T>;
  using const_iterator = Iterator<const StableList, const T>;

  StableList() = default;
  // A list moved from is empty.
  StableList(StableList&& other) noexcept
      : m_blocks(std::move(other.m_blocks)), m_size(std::exchange(other.m_size, 0)) {
    other.m_blocks.clear();
  }
  StableList& operator=(StableList&& other) noexcept {
    if (this != &other) {
      m_blocks = std::move(other.m_blocks);
      m_size = std::exchange(other.m_size, 0);
      other.m_blocks.clear();
    }
    return *this;
  }
  StableList(const StableList&) = delete;
  StableList& operator=(const StableList&) = delete;

  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T& operator[](size_t i) { return m_blocks[i / BlockSize][i % BlockSize]; }
  const T& operator[](size_t i) const { return m_blocks[i / BlockSize][i % BlockSize]; }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[m_size - 1]; }
  const T& back() const { return (*this)[m_size - 1]; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, m_size}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, m_size}; }

  T& push_back(T&& item) { return next() = std::move(item); }
  T& push_back(const T& item) { return next() = item; }
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    return next() = T(std::forward<Args>(args)...);
  }
  void pop_back() {
    if (m_size > 0) (*this)[--m_size] = T();
  }
  void clear() {
    for (size_t i = 0; i < m_size; ++i) (*this)[i] = T();
    m_size = 0;
  }

 private:
  T& next() {
    if (m_size == m_blocks.size() * BlockSize) {
      // The block table is read by the render worker while the recorder appends: it is
      // made with room for many blocks so that it is seldom moved.
      if (m_blocks.empty()) m_blocks.reserve(64);
      m_blocks.push_back(std::make_unique<T[]>(BlockSize));
    }
    return (*this)[m_size++];
  }

  std::vector<std::unique_ptr<T[]>> m_blocks;
  size_t m_size = 0;
};

inline constexpr size_t InlineDrawPayloadSize = 128;

struct RenderPass;

enum class CommandType : int32_t {
  SetViewport = 0,
  SetScissor = 1,
  Draw = 2,
  CustomDraw = 3,
  DebugMarker = 4,
};

using DrawEncoder = void (*)(const void* payload, WGPURenderPassEncoder pass, const RenderPass& renderPass);

// The draw's own record lives in the payload, so recording a draw allocates nothing.
struct DrawCommand {
  DrawEncoder encoder = nullptr;
  alignas(8) std::array<uint8_t, InlineDrawPayloadSize> payload{};
};

using DrawTypeId = uint64_t;
using EncoderTaskId = uint64_t;

struct CustomDrawCommand {
  DrawTypeId type = 0;
  uint32_t payloadSize = 0;
  // Which overflow buffers held the frame's data when the draw was recorded (0: none).
  uint16_t spillState = 0;
  alignas(8) std::array<uint8_t, InlineDrawPayloadSize> payload{};
};

struct Command {
  CommandType type = CommandType::DebugMarker;
  union Data {
    doredo::webgpu::Viewport setViewport;
    ClipRect setScissor;
    DrawCommand draw;
    CustomDrawCommand customDraw;
    size_t debugMarkerIndex;

    Data() : debugMarkerIndex(0) {}
  } data;
};
static_assert(std::is_trivially_copyable_v<Command>);

using CommandList = std::vector<Command>;

struct RenderPass {
  struct ColorAttachment {
    ColorAttachmentSemantic semantic = ColorAttachmentSemantic::Auxiliary;
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    WGPUExtent3D size{0, 1, 1};
    wgpu::TextureView view;
    // Declared after `view` so that it is released first.
    wgpu::TextureView resolveView;
    std::array<float, 4> clearValue{};
    WGPULoadOp loadOp = WGPULoadOp_Undefined;
    WGPUStoreOp storeOp = WGPUStoreOp_Store;
    bool clear = true;
  };

  RenderPass() = default;
  RenderPass(RenderPass&&) noexcept = default;
  RenderPass& operator=(RenderPass&&) noexcept = default;
  RenderPass(const RenderPass&) = delete;
  RenderPass& operator=(const RenderPass&) = delete;

  // Members are destroyed in reverse order: palette conversions first, the colour
  // attachments last.
  std::string label;
  std::array<ColorAttachment, MaxColorAttachments> colorAttachments{};
  uint32_t colorAttachmentCount = 0;
  wgpu::TextureView depthStencilView;
  WGPUTextureFormat depthStencilFormat = WGPUTextureFormat_Undefined;
  wgpu::Texture copySourceTexture;
  wgpu::TextureView copySourceView;
  wgpu::TextureView copySourceDepthView;
  wgpu::Texture copySourceNormalTexture;
  uint32_t msaaSamples = 1;
  TextureHandle resolveTarget;
  GXTexFmtValue resolveFormat = GXTexFmtRGBA8;
  GXPixelFmtValue resolveSourceFormat = GXPixelFmtRGBA6Z24;
  ClipRect resolveRect;
  Range resolveUniformRange;
  uint16_t resolveSpillState = 0;  // where resolveUniformRange's bytes live
  wgpu::Texture snapshotColorDst;
  wgpu::TextureView snapshotDepthDst;
  wgpu::Texture snapshotNormalDst;
  float clearDepthValue = 1.0f;
  WGPULoadOp depthLoadOp = WGPULoadOp_Undefined;
  WGPUStoreOp depthStoreOp = WGPUStoreOp_Store;
  WGPULoadOp stencilLoadOp = WGPULoadOp_Undefined;
  WGPUStoreOp stencilStoreOp = WGPUStoreOp_Undefined;
  uint32_t stencilClearValue = 0;
  CommandList commands;
  bool clearDepth = true;
  bool hasDepth = true;
  bool hasStencil = false;
  bool hasDraws = false;
  bool discardable = false;
  bool sealed = false;
  std::vector<tex_palette_conv::ConvRequest> paletteConvs;
};

using RenderPassList = StableList<RenderPass>;

struct TextureCopy {
  TexelCopyTexture src;
  TexelCopyTexture dst;
  WGPUExtent3D size{0, 1, 1};
};

struct EncoderTask {
  EncoderTaskId type = 0;
  alignas(8) std::array<uint8_t, InlineDrawPayloadSize> payload{};
  uint32_t payloadSize = 0;
};

struct ReadbackTask {
  std::shared_ptr<readback::Job> job;
  // Which overflow buffers held the frame's data when the job was recorded (0: none).
  uint16_t spillState = 0;
};

enum class FrameOpType : uint8_t {
  RenderPass = 0,
  TextureCopy = 1,
  EncoderTask = 2,
  Readback = 3,
};

// In an op: what must have reached the GPU buffers before it is encoded. In the packet
// (`copied`): what has reached them.
struct StagingHighWater {
  uint32_t verts = 0;
  uint32_t uniforms = 0;
  uint32_t indices = 0;
  uint32_t storage = 0;
  uint32_t textureUpload = 0;
  size_t textureUploadCount = 0;

  bool operator==(const StagingHighWater&) const = default;
};

struct FrameOp {
  FrameOpType type = FrameOpType::RenderPass;
  uint32_t index = 0;
  RenderPass* renderPass = nullptr;
  TextureCopy* textureCopy = nullptr;
  EncoderTask* encoderTask = nullptr;
  ReadbackTask* readbackTask = nullptr;
  StagingHighWater highWater;
  std::vector<TextureUpload*> textureUploads;
  // The encoder tasks and readbacks of the frame up to this op, itself included.
  uint32_t deviceTasks = 0;
};

// The newest op the recorder has handed to the render worker, set by the recorder only.
struct HandedOverOp {
  std::atomic<const FrameOp*> op{nullptr};
  HandedOverOp() = default;
  HandedOverOp(HandedOverOp&& other) noexcept : op(other.op.load(std::memory_order_relaxed)) {}
  HandedOverOp& operator=(HandedOverOp&& other) noexcept {
    op.store(other.op.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
  }
};

// The four kinds of per-frame byte data that can spill out of their staging region.
enum class SpillKind : uint8_t { Verts = 0, Uniforms = 1, Indices = 2, Storage = 3 };
inline constexpr size_t SpillKindCount = 4;
// Each new overflow buffer of a frame at least doubles the last, so these bounds are far
// beyond any buffer the device could make.
inline constexpr size_t MaxSpillBuffers = 16;
inline constexpr size_t MaxSpillStates = SpillKindCount * MaxSpillBuffers + 1;

// A staging region that ran full. Its further data goes on in one offset space past the
// region: an overflow buffer holds the region's bytes from offset 0 and the spilled bytes
// after them, so every offset handed out this frame is valid in the newest overflow buffer
// and data pushed before and after the spill can be mixed (and merged) freely.
struct SpillRegion {
  bool spilled = false;
  // Offset (a multiple of 4) from which `bytes` holds the data; the region's own bytes
  // between here and its length were copied in when it closed.
  uint32_t base = 0;
  std::vector<uint8_t> bytes;
  // Written by the recorder before any draw that names them is handed over; read-only
  // afterwards, so the render worker may read them while recording goes on.
  std::array<wgpu::Buffer, MaxSpillBuffers> buffers;
  std::array<uint64_t, MaxSpillBuffers> capacities{};
  uint32_t bufferCount = 0;
  uint64_t pushes = 0;
  uint64_t pushedBytes = 0;
};

// The overflow buffer (index + 1, 0 for the shared buffer) of each kind at some point of
// the frame.
struct SpillState {
  std::array<uint8_t, SpillKindCount> buffer{};
};

struct VaskSmoothCamera {
  uint64_t id = 0;
  uint32_t occurrence = 0;
  int32_t renderPass = 0;
  bool perspective = false;
  bool hasInterest = false;
  std::array<float, 12> view{};
  std::array<float, 3> interest{};
  std::array<float, 16> proj{};
};

struct VaskSmoothBlock {
  uint32_t uniformOffset = 0;
  uint32_t size = 0;
  uint32_t bytes = 0;
  uint32_t bytesOffset = 0;
  uint32_t projOffset = 0;
  uint32_t camera = 0;
  bool projIsCamera = false;
  uint64_t modelJObj = 0;
  uint64_t modelPObj = 0;
  uint32_t modelOccurrence = 0;
  uint64_t modelRoot = 0;
  uint32_t modelSlots = 0;
  uint16_t texPosMask = 0;
  uint16_t texNrmMask = 0;
  uint32_t texUvMask = 0;
  uint32_t postMtxOffset = 0;
  uint32_t texRepeatS = 0;
  uint32_t texRepeatT = 0;
  uint32_t texWholePairsS = 0;
  uint32_t texWholePairsT = 0;
  uint32_t colorAt = 0;
  uint32_t colorEnd = 0;
  uint32_t lightAt = 0;
  uint32_t colorLayout = 0;
  uint32_t indAt = 0;
  uint8_t indStages = 0;
  uint16_t texUvMtxMask = 0;
  uint64_t particle = 0;
  uint32_t particleGuard = 0;
  uint32_t particleLife = 0;
  uint32_t particleOccurrence = 0;
  bool particleAtValid = false;
  std::array<float, 3> particleAt{};
  uint32_t piece2dKind = 0;
  uint32_t piece2dVariant = 0;
  uint32_t piece2dId = 0;
  float piece2dValue = 0.0f;
  uint32_t piece2dOccurrence = 0;
  bool piece2dXValid = false;
  float piece2dMinX = 0.0f;
  uint32_t piece2dSlot = 0;
  uint32_t piece2dBlockIndex = 0;
};

// A chunk of this kind holds a particle's vertices rather than a 2D piece's.
inline constexpr uint32_t VaskParticleChunkKind = 0x7FFF0000;

struct VaskSmooth2DChunk {
  uint32_t kind = 0;
  uint32_t variant = 0;
  uint32_t id = 0;
  uint32_t occurrence = 0;
  uint32_t ordinal = 0;
  uint32_t vtxOffset = 0;
  uint32_t length = 0;
  uint32_t bytesOffset = 0;
  VaskSmooth2DLayout layout;
};

// Everything of a recorded frame but its queues (FramePacket).
struct FramePacketState {
  FramePacketState() = default;
  FramePacketState(FramePacketState&&) noexcept = default;
  FramePacketState& operator=(FramePacketState&&) noexcept = default;
  FramePacketState(const FramePacketState&) = delete;
  FramePacketState& operator=(const FramePacketState&) = delete;

  ByteBuffer verts;
  ByteBuffer uniforms;
  ByteBuffer indices;
  ByteBuffer storage;
  ByteBuffer textureUpload;
  wgpu::CommandEncoder encoder;
  std::vector<std::function<void()>> afterSubmitCallbacks;
  uint64_t frameId = 0;
  uint32_t frameIndex = 0;
  size_t stagingBuffer = 0;
  StagingHighWater copied;
  HandedOverOp handedOver;
  uint32_t deviceTasks = 0;
  std::array<SpillRegion, SpillKindCount> spill;
  // Entry 0 is "nothing spilled"; a new entry each time an overflow buffer is made.
  std::array<SpillState, MaxSpillStates> spillStates{};
  uint32_t spillStateCount = 1;
  // Bind groups on the overflow buffers, made and used by the render worker only.
  std::map<uint32_t, wgpu::BindGroup> spillBindGroups;
  DoredoStats stats{};
  bool vaskKeptEfb = false;
  uint32_t vaskFrameBufferGeneration = 0;
  std::vector<VaskSmoothCamera> vaskCameras;
  std::vector<VaskSmoothBlock> vaskBlocks;
  std::vector<uint8_t> vaskBlockBytes;
  int32_t vaskCurrentCamera = -1;
  uint64_t vaskCurrentJObj = 0;
  uint64_t vaskCurrentPObj = 0;
  uint64_t vaskCurrentRoot = 0;
  uint32_t vaskCurrentSlots = 0;
  std::map<std::tuple<uint64_t, uint64_t, int32_t>, uint32_t> vaskModelCounts;
  uint32_t vaskCurrentDraw = 0;
  uint64_t vaskCurrentParticle = 0;
  uint32_t vaskParticleGuard = 0;
  uint32_t vaskParticleLife = 0;
  uint32_t vaskParticleOccurrence = 0;
  size_t vaskParticleFirstBlock = 0;
  std::array<double, 3> vaskParticleSum{};
  uint32_t vaskParticleCount = 0;
  bool vaskParticleBad = false;
  std::map<uint64_t, uint32_t> vaskParticleCounts;
  uint32_t vaskParticleChunkOrdinal = 0;
  uint32_t vask2dKind = 0;
  uint32_t vask2dVariant = 0;
  uint32_t vask2dId = 0;
  float vask2dValue = 0.0f;
  uint32_t vask2dOccurrence = 0;
  size_t vask2dFirstBlock = 0;
  float vask2dMinX = 0.0f;
  bool vask2dSeen = false;
  bool vask2dBad = false;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> vask2dCounts;
  uint32_t vask2dChunkOrdinal = 0;
  uint32_t vask2dBlockOrdinal = 0;
  std::vector<VaskSmooth2DChunk> vask2dChunks;
  std::vector<uint8_t> vask2dChunkBytes;
};

// One recorded frame. Written only by its recorder until the frame's EndFrame item is
// placed, then only by the render worker. The queues are stable lists so that the
// pointers kept in `ops` stay valid while later items are appended.
struct FramePacket : FramePacketState {
  FramePacket() = default;
  FramePacket(FramePacket&&) noexcept = default;
  // Replaces the whole contents.
  FramePacket& operator=(FramePacket&&) noexcept = default;
  FramePacket(const FramePacket&) = delete;
  FramePacket& operator=(const FramePacket&) = delete;

  RenderPassList renderPasses;
  StableList<TextureCopy> textureCopies;
  StableList<EncoderTask> encoderTasks;
  StableList<ReadbackTask> readbackTasks;
  StableList<FrameOp, 64> ops;
  StableList<TextureUpload> textureUploads;
  // The command lists and long labels of the passes of frames before, emptied, for the
  // next passes to take.
  std::vector<CommandList> spareCommandLists;
  std::vector<std::string> spareLabels;

  // As a new packet, but the queues keep the storage they hold: making a new packet (and
  // assigning it) allocates every queue's first block again, each frame.
  void reset();
  // Points the five byte buffers at their regions of a mapped staging buffer: length 0,
  // capacity the region's size, not owned.
  void borrow_staging(uint8_t* mapped);
  // The current lengths of the byte buffers and the number of uploads queued so far.
  StagingHighWater high_water() const;
  // Appends an op of `type` for item `index` of its queue, with the current high-water
  // marks and every upload queued so far. The item pointer stays null when `index` is out
  // of range; a render pass named by a valid op is sealed.
  FrameOp& capture_op(FrameOpType type, uint32_t index);
};

// What the recorder hands on when a frame ends.
struct RecordedFrame {
  FramePacket* packet = nullptr;
  size_t frameSlot = 0;
};

}  // namespace detail
}  // namespace doredo::gfx
