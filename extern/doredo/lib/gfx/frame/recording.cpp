/*
 * Records one frame into a packet for a render worker to encode. Vertex, uniform, index, storage
 * and texture bytes go into the packet's staging regions, while draws and state changes are
 * appended to the current render pass. When a pass ends, its operation is queued to the worker,
 * and copies, encoder tasks and readbacks enter the same ordered list. The recorder state is
 * shared by the functions here, so begin_recording must come first and finish must close the last
 * pass before end_recording. Data that outgrows a borrowed region moves to overflow buffers, and
 * commands remember which of them to bind through a spill state index.
 */
#include "doredo/gfx/recording.hpp"

#include "doredo/gfx/frame_state.hpp"

#include "recording_internal.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "doredo/gfx/encoding.hpp"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/readback.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/pipeline.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "frame_log.hpp"

namespace doredo::gfx {
namespace {

constexpr uint32_t NoPass = detail::NoPass;
// Texture bytes staged in one frame stop at 24 MiB, or at the staging buffer's capacity if that is
// smaller; queue_texture_upload_data gives a texture beyond that its own buffer.
constexpr uint32_t TextureUploadLimit = 0x1800000;
constexpr uint32_t FinishUniformPadding = 8192;

// A reference to the one recorder that recorder() owns, so assigning a fresh FrameRecorder through
// it in shutdown_recording resets the state that the rest of the program sees too.
detail::FrameRecorder& sRecorder = detail::recorder();
// Running totals of refused and spilled pushes. begin_recording does not reset them, so they count
// across frames, unlike the per-frame spill figures in the packet's stats.
detail::StagingOverflows sOverflows;

const char* command_name(detail::CommandType type) {
  switch (type) {
    case detail::CommandType::SetViewport: return "SetViewport";
    case detail::CommandType::SetScissor: return "SetScissor";
    case detail::CommandType::Draw: return "Draw";
    case detail::CommandType::CustomDraw: return "CustomDraw";
    case detail::CommandType::DebugMarker: return "DebugMarker";
  }
  return "Unknown";
}

// Works for alignments that are not powers of two, but the alignment must not be zero and value +
// alignment - 1 must fit in 32 bits. With an alignment of 256, 256 stays 256 and 257 becomes 512.
uint32_t round_up(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Overflow buffers kept from earlier frames, one per kind, for the next frame that spills.
struct SpillPool {
  // Held while buffers and capacities are read or changed, since the two arrays must agree: a
  // capacity belongs to the buffer at the same index, and 0 goes with an empty slot.
  std::mutex mutex;
  std::array<wgpu::Buffer, detail::SpillKindCount> buffers;
  std::array<uint64_t, detail::SpillKindCount> capacities{};
};
SpillPool sSpillPool;

// The same usage flags serve the four kinds. CopyDst is needed because write_spilled_data fills
// the buffers with queue writes.
constexpr WGPUBufferUsage SpillUsage = WGPUBufferUsage_Vertex | WGPUBufferUsage_Index | WGPUBufferUsage_Uniform |
                                       WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst;

const char* spill_name(detail::SpillKind kind) {
  switch (kind) {
    case detail::SpillKind::Verts: return "vertex";
    case detail::SpillKind::Uniforms: return "uniform";
    case detail::SpillKind::Indices: return "index";
    case detail::SpillKind::Storage: return "storage";
  }
  return "unknown";
}

// Returns a reference so that the caller can increment the counter for its kind in place.
uint64_t& refused_count(detail::SpillKind kind) {
  switch (kind) {
    case detail::SpillKind::Verts: return sOverflows.verts;
    case detail::SpillKind::Uniforms: return sOverflows.uniforms;
    case detail::SpillKind::Indices: return sOverflows.indices;
    case detail::SpillKind::Storage: return sOverflows.storage;
  }
  return sOverflows.verts;
}

// The largest overflow buffer the device allows. Vertex and storage buffers are bound
// whole as storage, so that binding limit counts too; offsets are 32-bit.
uint64_t spill_limit() {
  const WGPULimits& limits = detail::resources().limits;
  // Starts from the 32-bit offset range and is lowered by the device limits below. A limit that is
  // undefined or zero counts as not reported and is skipped.
  uint64_t limit = UINT32_MAX;
  if (limits.maxBufferSize != WGPU_LIMIT_U64_UNDEFINED && limits.maxBufferSize != 0) {
    limit = std::min(limit, limits.maxBufferSize);
  }
  if (limits.maxStorageBufferBindingSize != WGPU_LIMIT_U64_UNDEFINED && limits.maxStorageBufferBindingSize != 0) {
    limit = std::min(limit, limits.maxStorageBufferBindingSize);
  }
  // Rounding down keeps the limit a multiple of 256, and so of the 4-byte words that queue writes
  // need. With no device limit the result is 4294967040 instead of 4294967295.
  return limit / 256 * 256;
}

// A buffer of at least `capacity` bytes: the pooled one when it is large enough, else a
// new one.
std::pair<wgpu::Buffer, uint64_t> acquire_spill_buffer(detail::SpillKind kind, uint64_t capacity) {
  const size_t k = static_cast<size_t>(kind);
  {
    std::lock_guard lock(sSpillPool.mutex);
    if (sSpillPool.buffers[k] && sSpillPool.capacities[k] >= capacity) {
      // The pooled buffer leaves the pool and its capacity becomes 0, so recycle_spill_buffers can
      // later put a buffer of whatever size back in the slot. The returned capacity may be larger
      // than the one asked for. A pooled buffer that is too small stays where it is.
      return {std::move(sSpillPool.buffers[k]), std::exchange(sSpillPool.capacities[k], 0)};
    }
  }
  const std::string label = fmt::format("Overflow {} buffer", spill_name(kind));
  WGPUBufferDescriptor desc{};
  desc.label = {label.data(), label.size()};
  desc.usage = SpillUsage;
  desc.size = capacity;
  wgpu::Buffer buffer = wgpu::Buffer::Acquire(webgpu::api().wgpuDeviceCreateBuffer(webgpu::device().Get(), &desc));
  return {std::move(buffer), capacity};
}

// Makes the region's next overflow buffer, large enough for `needed` bytes, and a new
// spill state naming it. False when the frame has used up its buffers or states.
bool add_spill_buffer(detail::FramePacket& packet, detail::SpillKind kind, uint64_t needed, uint64_t limit,
                      size_t regionCapacity) {
  detail::SpillRegion& region = packet.spill[static_cast<size_t>(kind)];
  // Both arrays have a fixed size. States are shared by the four kinds, so growth in one region
  // can use up the states another would need.
  if (region.bufferCount >= detail::MaxSpillBuffers || packet.spillStateCount >= detail::MaxSpillStates) {
    return false;
  }
  // Growth at least doubles the previous size, or the staging region's size for the first overflow
  // buffer, up to the limit. After a region of 1 MiB come 2 MiB and then 4 MiB, unless one push
  // needs more, in which case its need rounded up to 256 bytes wins.
  const uint64_t last = region.bufferCount > 0 ? region.capacities[region.bufferCount - 1] : regionCapacity;
  uint64_t capacity = std::max<uint64_t>(last * 2, (needed + 255) / 256 * 256);
  capacity = std::min(capacity, limit);
  auto [buffer, actual] = acquire_spill_buffer(kind, capacity);
  if (!buffer) {
    return false;
  }
  region.buffers[region.bufferCount] = std::move(buffer);
  region.capacities[region.bufferCount] = actual;
  ++region.bufferCount;
  // The new state copies the latest one and changes a single kind, so the other kinds keep the
  // buffers they had. This needs at least one state to exist already, namely the starting one in
  // which no kind has spilled.
  detail::SpillState state = packet.spillStates[packet.spillStateCount - 1];
  // The count has just been incremented, so the stored index is one-based: 1 names buffers[0], and
  // 0 is left to mean the shared buffer.
  state.buffer[static_cast<size_t>(kind)] = static_cast<uint8_t>(region.bufferCount);
  packet.spillStates[packet.spillStateCount++] = state;
  return true;
}

// The borrowed staging regions cannot grow, and the shared GPU buffers behind them are
// exactly as large. When a push does not fit, the region closes for the rest of the frame
// and its data goes on past the region's end into an overflow buffer; only a push no
// buffer could hold is refused (and the draw that needed it skipped).
Range push(detail::SpillKind kind, ByteBuffer& target, const uint8_t* data, size_t length, size_t alignment,
           size_t reserve = 0) {
  detail::FramePacket& packet = *sRecorder.packet;
  detail::SpillRegion& region = packet.spill[static_cast<size_t>(kind)];
  // An alignment of 0 is taken as 1, which keeps the rounding divisions below from dividing by
  // zero.
  if (alignment == 0) alignment = 1;
  if (!region.spilled) {
    size_t start = target.size();
    start = (start + alignment - 1) / alignment * alignment;
    // The reserve is room that must stay free behind the data. A region smaller than its reserve
    // has no usable bytes, and the comparison keeps the unsigned subtraction from wrapping.
    const size_t usable = target.capacity() > reserve ? target.capacity() - reserve : 0;
    const bool fits = start <= usable && length <= usable - start && start + length <= UINT32_MAX;
    // A buffer that owns its memory can grow, so it takes this path even when the data does not
    // fit its present capacity. Spilling is for borrowed regions.
    if (fits || target.owned()) {
      // The resize adds the alignment gap before the data is appended. A failure of either step is
      // counted as a refusal and gives the caller an empty range.
      if (!target.resize(start) || (length > 0 && !target.append(data, length))) {
        ++refused_count(kind);
        return {};
      }
      return {static_cast<uint32_t>(start), static_cast<uint32_t>(length)};
    }
    region.spilled = true;
    // The base is rounded down to a whole word because a queue write must start at a multiple of
    // 4. The bytes between the base and the region's end are copied to the front of the spilled
    // bytes. With 1001 bytes staged, the base is 1000 and one byte is carried over.
    region.base = static_cast<uint32_t>(target.size() / 4 * 4);
    region.bytes.assign(target.data() + region.base, target.data() + target.size());
    Log.info("{} staging region full at {} bytes: the rest of the frame goes to an overflow buffer", spill_name(kind),
             target.size());
  }
  // Offsets continue the numbering of the staging region, so a range means the same position
  // whichever buffer is bound. With base 1000, one carried byte and an alignment of 256, the next
  // block starts at 1024.
  uint64_t start = uint64_t{region.base} + region.bytes.size();
  start = (start + alignment - 1) / alignment * alignment;
  const uint64_t needed = start + length + reserve;
  const uint64_t limit = spill_limit();
  if (needed > limit) {
    ++refused_count(kind);
    Log.warn("{} data of {} bytes refused: no overflow buffer can hold it ({} of at most {} bytes)", spill_name(kind),
             length, needed, limit);
    return {};
  }
  // A larger buffer is made only when the newest cannot hold the data plus its reserve. Earlier
  // ranges stay valid, since write_spilled_data copies the same bytes from offset 0 into each
  // overflow buffer as far as it reaches.
  if (region.bufferCount == 0 || region.capacities[region.bufferCount - 1] < needed) {
    if (!add_spill_buffer(packet, kind, needed, limit, target.capacity())) {
      ++refused_count(kind);
      Log.warn("{} data of {} bytes refused: no overflow buffer could be made", spill_name(kind), length);
      return {};
    }
  }
  // Fills the alignment gap, so that the data lands at start - base within the spilled bytes. This
  // runs after the refusals above, which therefore leave the spilled bytes unchanged.
  region.bytes.resize(static_cast<size_t>(start - region.base));
  region.bytes.insert(region.bytes.end(), data, data + length);
  ++region.pushes;
  region.pushedBytes += length;
  ++sOverflows.spilledPushes;
  sOverflows.spilledBytes += length;
  return {static_cast<uint32_t>(start), static_cast<uint32_t>(length)};
}

bool check_frame(const char* name) {
  if (sRecorder.packet == nullptr) {
    Log.warn("{}: called outside an active frame", name);
    return false;
  }
  return true;
}

void enqueue_op(detail::FramePacket& packet, size_t opIndex) {
  if (opIndex >= packet.ops.size()) {
    return;
  }
  detail::FramePacket* target = &packet;
  // The op by its address, which stays put while later ones are appended: the worker never
  // reads the list the recorder grows.
  const detail::FrameOp* op = &packet.ops[opIndex];
  // The release store makes what was written to the op beforehand visible to a thread that loads
  // this pointer with acquire ordering.
  packet.handedOver.op.store(op, std::memory_order_release);
  // The task holds plain pointers to the packet and the op, so both must stay alive and in place
  // until the worker has run it.
  render_worker::enqueue_encode_pass(packet.frameId, static_cast<uint32_t>(opIndex), [target, op] {
    // An op without a pass, copy, encoder task or readback has nothing to encode and is skipped.
    if (op->renderPass != nullptr || op->textureCopy != nullptr || op->encoderTask != nullptr ||
        op->readbackTask != nullptr) {
      detail::encode_op(target->encoder, *target, *op);
    }
  });
}

// The op is captured here, when the pass ends, and not when it begins. Operations queued while a
// pass is still open therefore come before it in the frame, which push_readback_op relies on.
void enqueue_pass(detail::FramePacket& packet, uint32_t passIndex) {
  packet.capture_op(detail::FrameOpType::RenderPass, passIndex);
  enqueue_op(packet, packet.ops.size() - 1);
}

void append_efb_pass(detail::FramePacket& packet) {
  detail::RenderPass pass;
  pass.label = "EFB";
  detail::set_efb_targets(pass);
  // The command list of a pass of the frames before, with its room.
  if (!packet.spareCommandLists.empty()) {
    pass.commands = std::move(packet.spareCommandLists.back());
    packet.spareCommandLists.pop_back();
  }
  packet.renderPasses.push_back(std::move(pass));
}

}  // namespace

namespace detail {

// A function-local static is constructed on first call, so the reference at the top of this source
// is valid even during static initialisation.
FrameRecorder& recorder() {
  static FrameRecorder r;
  return r;
}

// Returns null between passes and outside a frame. Callers use that as their test for whether
// commands can be recorded.
RenderPass* current_pass() {
  if (sRecorder.packet == nullptr || sRecorder.currentRenderPass == NoPass ||
      sRecorder.currentRenderPass >= sRecorder.packet->renderPasses.size()) {
    return nullptr;
  }
  return &sRecorder.packet->renderPasses[sRecorder.currentRenderPass];
}

void push_command(CommandType type, const Command::Data& data) {
  RenderPass* pass = current_pass();
  if (pass == nullptr) {
    Log.warn("Dropping command {}", command_name(type));
    return;
  }
  // A sealed pass must not change any more, so appending to one is a fatal error, whereas a
  // command that arrives with no pass open is dropped with a warning.
  if (pass->sealed) {
    Log.fatal("Attempted to append command {} to sealed render pass {}", command_name(type),
              sRecorder.currentRenderPass);
  }
  if (type == CommandType::Draw || type == CommandType::CustomDraw) {
    // Viewport, scissor and marker commands do not count as draws. push_encoder_task and
    // push_readback_op use this flag to decide whether a pass has produced something worth
    // keeping.
    pass->hasDraws = true;
  }
  Command command;
  command.type = type;
  command.data = data;
  pass->commands.push_back(command);
}

// A WebGPU render pass starts with its own default viewport and scissor and inherits nothing from
// the pass before. The cached values are therefore written out directly, past the equality tests
// in set_viewport and set_scissor that would drop them as unchanged.
void record_viewport_and_scissor() {
  Command::Data vp;
  vp.setViewport = sRecorder.cachedViewport;
  push_command(CommandType::SetViewport, vp);
  Command::Data sc;
  sc.setScissor = sRecorder.cachedScissor;
  push_command(CommandType::SetScissor, sc);
}

// Without a current pass this queues nothing, so it may be called twice. Afterwards commands are
// dropped until another pass is made current.
void hand_over_current_pass() {
  if (sRecorder.packet != nullptr && sRecorder.currentRenderPass != NoPass) {
    enqueue_pass(*sRecorder.packet, sRecorder.currentRenderPass);
  }
  sRecorder.currentRenderPass = NoPass;
}


void set_efb_targets(RenderPass& pass) {
  using namespace webgpu;
  // The pass takes the shape the scene's pipelines were made for.
  const RenderTargetLayout layout = scene_render_target_layout();
  auto& color = pass.colorAttachments[0];
  color.semantic = ColorAttachmentSemantic::SceneColor;
  color.format = layout.colorAttachments[0].format;
  color.size = webgpu::frame_buffer().size;
  color.view = webgpu::frame_buffer().view;
  // A resolve target is set only for a multisampled layout, since WebGPU does not allow one on a
  // single-sampled attachment.
  color.resolveView = layout.sampleCount > 1 ? webgpu::frame_buffer_resolved().view : wgpu::TextureView{};
  pass.colorAttachmentCount = layout.colorAttachmentCount;
  for (uint32_t i = 1; i < layout.colorAttachmentCount; ++i) {
    auto& attachment = pass.colorAttachments[i];
    attachment.semantic = layout.colorAttachments[i].semantic;
    attachment.format = layout.colorAttachments[i].format;
    // The normal buffer is the one extra attachment with a texture to offer here. A layout with
    // another semantic past index 0 stops the program instead of binding the wrong image.
    if (attachment.semantic != ColorAttachmentSemantic::Normal) {
      Log.fatal("Scene render-target attachment {} has no backing texture", i);
    }
    attachment.size = webgpu::normal_buffer().size;
    attachment.view = webgpu::normal_buffer().view;
  }
  pass.depthStencilView = webgpu::depth_buffer().view;
  pass.depthStencilFormat = layout.depthStencilFormat;
  pass.hasDepth = true;
  pass.hasStencil = false;
  const bool multisampled = webgpu::graphics_config().msaaSamples > 1;
  // With multisampling, copies read the resolved image, because a multisampled texture cannot be
  // the source of an ordinary texture-to-texture copy into a single-sampled one.
  const TextureWithSampler& source = multisampled ? webgpu::frame_buffer_resolved() : webgpu::frame_buffer();
  pass.copySourceTexture = source.texture;
  pass.copySourceView = source.view;
  pass.copySourceDepthView = webgpu::depth_buffer().view;
  pass.copySourceNormalTexture =
      webgpu::graphics_config().normalBuffer ? webgpu::normal_buffer().texture : wgpu::Texture{};
  pass.msaaSamples = layout.sampleCount;
}

}  // namespace detail

using detail::current_pass;
using detail::hand_over_current_pass;
using detail::push_command;
using detail::record_viewport_and_scissor;

// ---- Byte data ----

Range push_verts(const uint8_t* data, size_t length, size_t alignment) {
  if (!check_frame("push_verts")) return {};
  return push(detail::SpillKind::Verts, sRecorder.packet->verts, data, length, alignment);
}

Range push_indices(const uint8_t* data, size_t length, size_t alignment) {
  if (!check_frame("push_indices")) return {};
  return push(detail::SpillKind::Indices, sRecorder.packet->indices, data, length, alignment);
}

Range push_uniform(const uint8_t* data, size_t length) {
  if (!check_frame("push_uniform")) return {};
  // WebGPU requires dynamic uniform offsets to be multiples of this device limit. The maximum with
  // 1 guards against a limit reported as 0.
  const size_t alignment = std::max<uint32_t>(1, detail::resources().limits.minUniformBufferOffsetAlignment);
  // Every uniform binding spans MaxUniformSize bytes from its offset, so a block must
  // start at least that far before the end of the region.
  return push(detail::SpillKind::Uniforms, sRecorder.packet->uniforms, data, length, alignment, MaxUniformSize);
}

Range push_storage(const uint8_t* data, size_t length) {
  if (!check_frame("push_storage")) return {};
  const size_t alignment = std::max<uint32_t>(1, detail::resources().limits.minStorageBufferOffsetAlignment);
  return push(detail::SpillKind::Storage, sRecorder.packet->storage, data, length, alignment);
}

// Needs an active frame. Rows arrive tightly packed and are stored at a pitch rounded up to 256
// bytes, as WebGPU requires for buffer-to-texture copies. Four rows of 100 bytes take 1024 bytes,
// with rows starting 256 apart. A failed resize returns an empty range.
Range push_texture_data(const uint8_t* data, uint32_t bytesPerRow, uint32_t rowsPerImage) {
  ByteBuffer& bytes = sRecorder.packet->textureUpload;
  const uint32_t pitch = round_up(bytesPerRow, 256);
  const size_t start = bytes.size();
  const size_t size = size_t{pitch} * rowsPerImage;
  if (!bytes.resize(start + size)) {
    return {};
  }
  for (uint32_t row = 0; row < rowsPerImage; ++row) {
    std::memcpy(bytes.data() + start + size_t{row} * pitch, data + size_t{row} * bytesPerRow, bytesPerRow);
  }
  return {static_cast<uint32_t>(start), static_cast<uint32_t>(size)};
}

uint32_t align_uniform(uint32_t value) {
  const uint32_t alignment = std::max<uint32_t>(1, detail::resources().limits.minUniformBufferOffsetAlignment);
  return round_up(value, alignment);
}

// ---- Draws ----

void push_draw_command(detail::DrawEncoder encoder, const void* payload, size_t size) {
  detail::Command::Data data;
  data.draw = detail::DrawCommand{};
  data.draw.encoder = encoder;
  std::memcpy(data.draw.payload.data(), payload, std::min(size, detail::InlineDrawPayloadSize));
  push_command(detail::CommandType::Draw, data);
  ++sRecorder.drawCallCount;
}

// Lets a caller extend the previous draw instead of recording another. It succeeds only when the
// very last command is a draw by the same encoder, so a viewport or scissor command in between
// prevents it. Use the pointer before the next push_command, which appends to the same list.
void* get_last_draw_payload(detail::DrawEncoder encoder) {
  detail::RenderPass* pass = current_pass();
  if (pass == nullptr || pass->sealed || pass->commands.empty()) {
    return nullptr;
  }
  detail::Command& last = pass->commands.back();
  if (last.type != detail::CommandType::Draw || last.data.draw.encoder != encoder) {
    return nullptr;
  }
  return last.data.draw.payload.data();
}

namespace {
// The checks custom draws and encoder tasks share; false (after its warning) at the first
// that fails.
bool check_inline(const char* name, bool drawType, uint64_t type, const void* payload, size_t payloadSize) {
  if (type == 0) {
    if (drawType) {
      Log.warn("{}: invalid draw type", name);
    } else {
      Log.warn("{}: invalid encoder task type", name);
    }
    return false;
  }
  if (payloadSize > detail::InlineDrawPayloadSize) {
    Log.warn("{}: payload size {} exceeds inline payload size {}", name, payloadSize, detail::InlineDrawPayloadSize);
    return false;
  }
  if (payloadSize != 0 && payload == nullptr) {
    Log.warn("{}: non-zero payload size with null payload", name);
    return false;
  }
  const bool known = drawType ? detail::find_runtime_draw_type(type).has_value()
                              : detail::find_runtime_encoder_task_type(type).has_value();
  if (!known) {
    if (drawType) {
      Log.warn("{}: unregistered draw type {:#x}", name, type);
    } else {
      Log.warn("{}: unregistered encoder task type {:#x}", name, type);
    }
    return false;
  }
  // Draining comes before the caller appends, so work waiting in the FIFO stays ahead of the
  // custom draw or task. The argument checks run earlier, so a call with bad arguments leaves the
  // FIFO alone, and the pass is looked up afterwards to see the state the drain leaves.
  gx::fifo::drain();
  if (current_pass() == nullptr) {
    Log.warn("{}: called outside an active render pass", name);
    return false;
  }
  return true;
}
}  // namespace

bool push_custom_draw(detail::DrawTypeId type, const void* payload, size_t payloadSize) {
  if (!check_inline("push_custom_draw", true, type, payload, payloadSize)) {
    return false;
  }
  detail::Command::Data data;
  data.customDraw = detail::CustomDrawCommand{};
  data.customDraw.type = type;
  data.customDraw.payloadSize = static_cast<uint32_t>(payloadSize);
  // Read after check_inline has drained the FIFO, so the draw is tied to the overflow buffers in
  // use at its own place in the command order.
  data.customDraw.spillState = detail::current_spill_state();
  if (payloadSize > 0) {
    std::memcpy(data.customDraw.payload.data(), payload, payloadSize);
  }
  push_command(detail::CommandType::CustomDraw, data);
  ++sRecorder.drawCallCount;
  return true;
}

bool push_encoder_task(detail::EncoderTaskId type, const void* payload, size_t payloadSize) {
  if (!check_inline("push_encoder_task", false, type, payload, payloadSize)) {
    return false;
  }
  if (sRecorder.inOffscreen) {
    Log.warn("push_encoder_task: unsupported while an offscreen pass is active");
    return false;
  }
  detail::FramePacket& packet = *sRecorder.packet;
  // The index is saved because handing the pass over resets the current one, and
  // resume_efb_pass_loading needs to know which pass to continue.
  const uint32_t oldIndex = sRecorder.currentRenderPass;
  detail::RenderPass& old = packet.renderPasses[oldIndex];
  // A pass without draws is marked as one that may be dropped, since the split would otherwise
  // leave an empty pass in front of the task.
  if (!old.hasDraws) {
    old.discardable = true;
  }
  // The hand-over must precede the capture of the task. The op list then holds the old pass, the
  // task and, once it is handed over itself, the resumed pass.
  hand_over_current_pass();
  detail::EncoderTask task;
  task.type = type;
  task.payloadSize = static_cast<uint32_t>(payloadSize);
  if (payloadSize > 0) {
    std::memcpy(task.payload.data(), payload, payloadSize);
  }
  packet.encoderTasks.push_back(task);
  packet.capture_op(detail::FrameOpType::EncoderTask, static_cast<uint32_t>(packet.encoderTasks.size() - 1));
  enqueue_op(packet, packet.ops.size() - 1);

  // The work goes on in a pass that loads what the old one drew.
  detail::resume_efb_pass_loading(oldIndex);
  return true;
}

// Returns false, with nothing queued, when there is no frame, job or open pass, or when the scene
// is asked for during offscreen rendering. The job's views are taken from the current pass before
// ownership moves into the packet.
bool push_readback_op(std::shared_ptr<readback::Job> job, bool efbSource) {
  if (sRecorder.packet == nullptr || job == nullptr) return false;
  detail::RenderPass* pass = current_pass();
  if (pass == nullptr) return false;
  detail::FramePacket& packet = *sRecorder.packet;
  if (efbSource) {
    if (sRecorder.inOffscreen) return false;
    job->depthView = pass->copySourceDepthView;
    job->colorView = pass->copySourceView;
    // A clear counts as output as much as a draw does: a pass that does nothing but clear still
    // changes what the job must read.
    bool clears = pass->hasDepth && pass->clearDepth;
    for (uint32_t i = 0; i < pass->colorAttachmentCount; ++i) clears = clears || pass->colorAttachments[i].clear;
    if (pass->hasDraws || clears) {
      // The job must read what the pass drew or cleared, so the pass ends before it.
      pass->discardable = false;
      const uint32_t oldIndex = sRecorder.currentRenderPass;
      hand_over_current_pass();
      packet.readbackTasks.push_back({std::move(job), detail::current_spill_state()});
      packet.capture_op(detail::FrameOpType::Readback, static_cast<uint32_t>(packet.readbackTasks.size() - 1));
      enqueue_op(packet, packet.ops.size() - 1);
      detail::resume_efb_pass_loading(oldIndex);
      return true;
    }
  }
  // No split is needed here. The open pass has no op yet, so the readback goes ahead of it. For
  // the scene that is correct because the pass has neither drawn nor cleared; for another source
  // the pass is left open as it is.
  packet.readbackTasks.push_back({std::move(job), detail::current_spill_state()});
  packet.capture_op(detail::FrameOpType::Readback, static_cast<uint32_t>(packet.readbackTasks.size() - 1));
  enqueue_op(packet, packet.ops.size() - 1);
  return true;
}

// ---- Target state and queries ----

void set_viewport(const webgpu::Viewport& viewport) {
  // Repeated values are filtered out against the last ones recorded, so the cache has to match
  // what the current pass has been told. Code that starts a pass writes the cache out again for
  // that reason.
  const webgpu::Viewport& c = sRecorder.cachedViewport;
  // NaN compares unequal, so a NaN viewport is always recorded.
  if (viewport.left == c.left && viewport.top == c.top && viewport.width == c.width && viewport.height == c.height &&
      viewport.znear == c.znear && viewport.zfar == c.zfar) {
    return;
  }
  detail::Command::Data data;
  data.setViewport = viewport;
  push_command(detail::CommandType::SetViewport, data);
  sRecorder.cachedViewport = viewport;
}

void set_scissor(const ClipRect& scissor) {
  if (scissor == sRecorder.cachedScissor) {
    return;
  }
  detail::Command::Data data;
  data.setScissor = scissor;
  push_command(detail::CommandType::SetScissor, data);
  sRecorder.cachedScissor = scissor;
}

// Between passes the answer is the size of the main frame buffer, so a caller gets a usable size
// even when no pass is open.
gx::FbSize get_render_target_size() {
  if (const detail::RenderPass* pass = current_pass()) {
    return {pass->colorAttachments[0].size.width, pass->colorAttachments[0].size.height};
  }
  return {webgpu::frame_buffer().size.width, webgpu::frame_buffer().size.height};
}

// Describes the current pass, which must exist, in the form pipelines are matched against. The
// depth format is reported only if the pass uses depth or stencil and has a view for it; otherwise
// it is undefined. finalize_render_target_layout runs last, once the fields are filled in.
RenderTargetLayout get_render_target_layout() {
  const detail::RenderPass& pass = *current_pass();
  RenderTargetLayout layout;
  layout.colorAttachmentCount = pass.colorAttachmentCount;
  for (uint32_t i = 0; i < pass.colorAttachmentCount && i < MaxColorAttachments; ++i) {
    const auto& a = pass.colorAttachments[i];
    layout.colorAttachments[i] = {a.semantic, a.format, a.size.width, a.size.height};
  }
  layout.depthStencilFormat = (pass.hasDepth || pass.hasStencil) && pass.depthStencilView ? pass.depthStencilFormat
                                                                                          : WGPUTextureFormat_Undefined;
  layout.sampleCount = pass.msaaSamples;
  finalize_render_target_layout(layout);
  return layout;
}

bool has_normal_attachment() {
  const detail::RenderPass& pass = *current_pass();
  for (uint32_t i = 0; i < pass.colorAttachmentCount; ++i) {
    if (pass.colorAttachments[i].semantic == ColorAttachmentSemantic::Normal) return true;
  }
  return false;
}

bool is_offscreen() { return sRecorder.inOffscreen; }

ReadbackCapture readback_capture() {
  const detail::RenderPass* pass = current_pass();
  if (pass == nullptr) {
    return {};
  }
  return {true, sRecorder.inOffscreen, pass->colorAttachments[0].size.width, pass->colorAttachments[0].size.height};
}

// ---- Passes and queued operations ----

void begin_color_pass(const ColorPassDescriptor& desc) {
  // The previous pass is queued first, so it is encoded before the new one and the new one may use
  // its results.
  hand_over_current_pass();
  detail::RenderPass pass;
  std::vector<std::string>& spareLabels = sRecorder.packet->spareLabels;
  // Spare strings and command lists are reused for the memory they already hold. The label is
  // overwritten below, but nothing here clears the command list, so a spare list must already be
  // empty.
  if (!spareLabels.empty()) {
    pass.label = std::move(spareLabels.back());
    spareLabels.pop_back();
  }
  pass.label = desc.label != nullptr ? desc.label : "";
  pass.depthStencilView = desc.depthStencilView;
  pass.depthStencilFormat = desc.depthStencilFormat;
  pass.msaaSamples = desc.sampleCount;
  pass.clearDepthValue = desc.depthClearValue;
  pass.clearDepth = desc.depthLoadOp == WGPULoadOp_Clear;
  pass.depthLoadOp = desc.depthLoadOp;
  pass.depthStoreOp = desc.depthStoreOp;
  pass.stencilLoadOp = desc.stencilLoadOp;
  pass.stencilStoreOp = desc.stencilStoreOp;
  pass.stencilClearValue = desc.stencilClearValue;
  pass.hasDepth = desc.hasDepth;
  pass.hasStencil = desc.hasStencil;
  auto& color = pass.colorAttachments[0];
  color.semantic = ColorAttachmentSemantic::SceneColor;
  color.format = desc.colorFormat;
  color.size = desc.targetSize;
  color.view = desc.colorView;
  color.resolveView = desc.resolveView;
  color.clearValue = {static_cast<float>(desc.clearColor.r), static_cast<float>(desc.clearColor.g),
                      static_cast<float>(desc.clearColor.b), static_cast<float>(desc.clearColor.a)};
  color.loadOp = desc.colorLoadOp;
  color.storeOp = desc.colorStoreOp;
  // Repeats the load operation as a flag, which is what push_readback_op tests to find out whether
  // a pass clears.
  color.clear = desc.colorLoadOp == WGPULoadOp_Clear;
  pass.colorAttachmentCount = 1;
  std::vector<detail::CommandList>& spare = sRecorder.packet->spareCommandLists;
  if (!spare.empty()) {
    pass.commands = std::move(spare.back());
    spare.pop_back();
  }
  pass.commands.reserve(128);
  sRecorder.packet->renderPasses.push_back(std::move(pass));
  sRecorder.currentRenderPass = static_cast<uint32_t>(sRecorder.packet->renderPasses.size() - 1);
  const float w = static_cast<float>(desc.targetSize.width);
  const float h = static_cast<float>(desc.targetSize.height);
  // A new target starts with a viewport and scissor that cover it entirely. The cache is set
  // directly and then recorded, so both commands are present even when the previous pass had the
  // same values.
  sRecorder.cachedViewport = {0.0f, 0.0f, w, h, 0.0f, 1.0f};
  sRecorder.cachedScissor = {0, 0, static_cast<int32_t>(desc.targetSize.width),
                             static_cast<int32_t>(desc.targetSize.height)};
  record_viewport_and_scissor();
}

void end_color_pass() { hand_over_current_pass(); }

// Closes the frame's last pass and is required before end_recording, which stops the program if a
// pass is still open. A second call finds no pass and adds no further padding.
void finish() {
  if (sRecorder.packet == nullptr) {
    return;
  }
  if (sRecorder.inOffscreen) {
    Log.fatal("finish called while offscreen rendering is active");
  }
  if (sRecorder.currentRenderPass != NoPass) {
    // Room past the last block, so that a uniform binding of the largest block size at
    // the last offset stays inside the buffer; never past the borrowed region.
    ByteBuffer& uniforms = sRecorder.packet->uniforms;
    const size_t padded = uniforms.size() + FinishUniformPadding;
    // An owned buffer grows by the full padding, so 1000 bytes become 9192. A borrowed region is
    // padded no further than its capacity, and push keeps MaxUniformSize bytes free there behind
    // the start of the last block.
    uniforms.resize(uniforms.owned() ? padded : std::min(padded, uniforms.capacity()));
    hand_over_current_pass();
  }
}

// The upload joins a list on the packet and not on the pass, so it can also be queued when no pass
// is open. It does need an active frame.
void queue_texture_upload(TextureUpload upload) {
  if (const detail::RenderPass* pass = current_pass(); pass != nullptr && pass->sealed) {
    Log.fatal("Attempted to append texture upload to sealed render pass {}", sRecorder.currentRenderPass);
  }
  sRecorder.packet->textureUploads.push_back(std::move(upload));
}

void queue_texture_upload_data(const uint8_t* data, uint32_t bytesPerRow, uint32_t rowsPerImage,
                               const TexelCopyTexture& tex, WGPUExtent3D size) {
  const uint32_t pitch = round_up(bytesPerRow, 256);
  const uint64_t uploadSize = uint64_t{pitch} * rowsPerImage;
  ByteBuffer& staged = sRecorder.packet->textureUpload;
  // The sum is formed in 64 bits and compared with both limits before anything is copied, so a
  // texture is staged whole or not at all.
  if (staged.size() + uploadSize <= std::min<uint64_t>(TextureUploadLimit, staged.capacity())) {
    const Range range = push_texture_data(data, bytesPerRow, rowsPerImage);
    queue_texture_upload(TextureUpload{{range.offset, bytesPerRow, rowsPerImage}, tex, size, {}});
    return;
  }
  using namespace webgpu;
  WGPUBufferDescriptor desc{};
  desc.label = {"Overflow Texture Upload Buffer", WGPU_STRLEN};
  desc.usage = WGPUBufferUsage_MapWrite | WGPUBufferUsage_CopySrc;
  desc.size = uploadSize;
  // Mapping at creation lets the rows be written without waiting for a map request. It requires a
  // size that is a multiple of 4, which the 256-byte pitch guarantees.
  desc.mappedAtCreation = 1;
  wgpu::Buffer buffer = wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(webgpu::device().Get(), &desc));
  auto* mapped = static_cast<uint8_t*>(api().wgpuBufferGetMappedRange(buffer.Get(), 0, uploadSize));
  if (mapped != nullptr) {
    for (uint32_t row = 0; row < rowsPerImage; ++row) {
      std::memcpy(mapped + size_t{row} * pitch, data + size_t{row} * bytesPerRow, bytesPerRow);
    }
  }
  // The buffer has to be unmapped before the copy is submitted, because WebGPU rejects a
  // submission that uses a mapped buffer.
  api().wgpuBufferUnmap(buffer.Get());
  // The texture has this buffer to itself, so its offset is 0. Ownership moves into the upload,
  // which keeps the buffer alive until it is processed.
  queue_texture_upload(TextureUpload{{0, bytesPerRow, rowsPerImage}, tex, size, std::move(buffer)});
}

void queue_texture_copy(const TexelCopyTexture& src, const TexelCopyTexture& dst, WGPUExtent3D size) {
  // Copies cannot be encoded inside a render pass, and this one should see what the pass drew, so
  // the pass ends first. No new pass is opened here: the caller must begin one before it records
  // more commands.
  hand_over_current_pass();
  detail::FramePacket& packet = *sRecorder.packet;
  packet.textureCopies.push_back(detail::TextureCopy{src, dst, size});
  packet.capture_op(detail::FrameOpType::TextureCopy, static_cast<uint32_t>(packet.textureCopies.size() - 1));
  enqueue_op(packet, packet.ops.size() - 1);
}

void queue_palette_conv(tex_palette_conv::ConvRequest request) {
  detail::RenderPass* current = current_pass();
  if (current == nullptr) {
    Log.warn("{}: called outside a render pass", "queue_palette_conv");
    return;
  }
  detail::RenderPass& pass = *current;
  if (pass.sealed) {
    Log.fatal("Attempted to append palette conversion to sealed render pass {}", sRecorder.currentRenderPass);
  }
  // The conversion is stored with the pass instead of as an op of its own, so it follows that pass
  // through the queue and must be added before the pass is sealed.
  pass.paletteConvs.push_back(std::move(request));
}

// ---- Lifecycle ----

namespace detail {

void begin_recording(FramePacket& packet, size_t frameSlot) {
  // Tried at the start of a frame, before the first pass takes its attachments, so that the frame
  // does not change shape halfway. The request stays set until enabling succeeds and is tried
  // again on the next frame.
  if (sRecorder.normalRequested && webgpu::enable_normal_buffer()) {
    sRecorder.normalRequested = false;
  }
  sRecorder.frameSlot = frameSlot;
  sRecorder.packet = &packet;
  sRecorder.drawCallCount = 0;
  sRecorder.mergedDrawCallCount = 0;
  append_efb_pass(packet);
  RenderPass& pass = packet.renderPasses.back();
  const gx::GXState& g = gx::g_gxState;
  pass.colorAttachments[0].clearValue = {g.clearColor.x, g.clearColor.y, g.clearColor.z, g.clearColor.w};
  // The clear depth is a 24-bit integer and is turned around here: 0 becomes 1.0 and 16777215
  // becomes 0.0.
  pass.clearDepthValue = 1.0f - static_cast<float>(g.clearDepth) / 16777215.0f;
  begin_frame_passes(packet, pass, frameSlot);
  // Relies on the packet arriving with no render passes, so that the one just appended has index
  // 0.
  sRecorder.currentRenderPass = 0;
  // The logical viewport and scissor carry over from the previous frame's state, but are mapped
  // again because the render target may have changed size.
  sRecorder.cachedViewport = gx::map_logical_viewport(g.logicalViewport);
  sRecorder.cachedScissor = gx::map_logical_scissor(g.logicalScissor);
  record_viewport_and_scissor();
}

RecordedFrame end_recording() {
  if (sRecorder.inOffscreen) {
    Log.fatal("end_frame called while offscreen rendering is active");
  }
  if (sRecorder.currentRenderPass != NoPass) {
    Log.fatal("end_frame called before finish finalized the current render pass");
  }
  // Taken before the recorder is cleared below. Outside a frame the packet is null and so is the
  // one returned.
  RecordedFrame frame{sRecorder.packet, sRecorder.frameSlot};
  if (FramePacket* packet = sRecorder.packet) {
    packet->stats.drawCallCount = sRecorder.drawCallCount;
    packet->stats.mergedDrawCallCount = sRecorder.mergedDrawCallCount;
    packet->stats.lastVertSize = static_cast<uint32_t>(packet->verts.size());
    packet->stats.lastUniformSize = static_cast<uint32_t>(packet->uniforms.size());
    packet->stats.lastIndexSize = static_cast<uint32_t>(packet->indices.size());
    packet->stats.lastStorageSize = static_cast<uint32_t>(packet->storage.size());
    packet->stats.lastTextureUploadSize = static_cast<uint32_t>(packet->textureUpload.size());
    uint64_t pushes = 0, bytes = 0;
    for (const SpillRegion& region : packet->spill) {
      pushes += region.pushes;
      bytes += region.pushedBytes;
    }
    // The totals are summed in 64 bits and capped at the largest 32-bit value, so a huge frame
    // shows the maximum instead of a small wrapped number.
    packet->stats.lastSpillPushes = static_cast<uint32_t>(std::min<uint64_t>(pushes, UINT32_MAX));
    packet->stats.lastSpillBytes = static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
  }
  for (gx::AttrArray& array : gx::g_gxState.arrays) {
    // Cached ranges are offsets into this frame's staging data and mean nothing in the next
    // packet, so the arrays have to be uploaded again when they are next used.
    array.cachedRange = {};
  }
  sweep_offscreen_targets();
  sRecorder.packet = nullptr;
  sRecorder.frameSlot = 0;
  return frame;
}

void shutdown_recording() {
  sRecorder = FrameRecorder{};
  clear_offscreen_targets();
  // Drops the pooled buffers now instead of leaving them to static destruction at program exit.
  std::lock_guard lock(sSpillPool.mutex);
  sSpillPool.buffers = {};
  sSpillPool.capacities = {};
}

void increment_merged_draw_count() {
  if (sRecorder.packet != nullptr) {
    ++sRecorder.mergedDrawCallCount;
  }
}

uint32_t current_pass_index() { return sRecorder.currentRenderPass; }

FramePacket* recording_packet() { return sRecorder.packet; }

StagingOverflows staging_overflows() { return sOverflows; }

// The index of the newest state, stored in commands as they are recorded so that they bind the
// buffers their ranges were made for. State 0 is the one from before anything spilled, and is also
// the answer outside a frame.
uint16_t current_spill_state() {
  return sRecorder.packet != nullptr ? static_cast<uint16_t>(sRecorder.packet->spillStateCount - 1) : 0;
}

void write_spilled_data(FramePacket& packet) {
  // The order must match the values of SpillKind, because the same index selects the region's
  // spill data.
  const ByteBuffer* regions[SpillKindCount] = {&packet.verts, &packet.uniforms, &packet.indices, &packet.storage};
  for (size_t k = 0; k < SpillKindCount; ++k) {
    SpillRegion& region = packet.spill[k];
    if (!region.spilled || region.bufferCount == 0) continue;
    // Queue writes move whole words.
    region.bytes.resize((region.bytes.size() + 3) / 4 * 4);
    const uint8_t* prefix = regions[k]->data();
    // Every overflow buffer is filled, not just the last, since earlier commands still name the
    // earlier buffers. Each gets the staged bytes from before the base and then the spilled bytes.
    for (uint32_t i = 0; i < region.bufferCount; ++i) {
      const uint64_t capacity = region.capacities[i];
      WGPUBuffer buffer = region.buffers[i].Get();
      if (prefix != nullptr && region.base > 0) {
        webgpu::api().wgpuQueueWriteBuffer(webgpu::queue().Get(), buffer, 0, prefix,
                                           std::min<uint64_t>(region.base, capacity));
      }
      if (capacity > region.base && !region.bytes.empty()) {
        // An earlier, smaller buffer receives only what fits. The bytes cut off were pushed after
        // a larger buffer had taken over, so no range made for the smaller one reaches them.
        const uint64_t size = std::min<uint64_t>(region.bytes.size(), (capacity - region.base) / 4 * 4);
        webgpu::api().wgpuQueueWriteBuffer(webgpu::queue().Get(), buffer, region.base, region.bytes.data(), size);
      }
    }
  }
}

void recycle_spill_buffers(std::array<SpillRegion, SpillKindCount>& spill) {
  std::lock_guard lock(sSpillPool.mutex);
  for (size_t k = 0; k < SpillKindCount; ++k) {
    SpillRegion& region = spill[k];
    if (region.bufferCount == 0) continue;
    // Each new buffer in a region is larger than the one before, so the last is the largest and
    // the only one worth pooling. It replaces the pooled buffer only if it is bigger; the others
    // stay with the region.
    const uint32_t last = region.bufferCount - 1;
    if (region.capacities[last] > sSpillPool.capacities[k]) {
      sSpillPool.buffers[k] = std::move(region.buffers[last]);
      sSpillPool.capacities[k] = region.capacities[last];
    }
  }
}

namespace {

const SpillState& spill_state(const FramePacket& packet, uint16_t state) {
  // An index outside the table falls back to state 0 instead of reading past the array.
  return packet.spillStates[state < MaxSpillStates ? state : 0];
}

// The overflow buffer of `kind` at `state`, and its size; null when that kind had not
// spilled.
std::pair<WGPUBuffer, uint64_t> spilled(const FramePacket& packet, uint16_t state, SpillKind kind) {
  const size_t k = static_cast<size_t>(kind);
  const uint8_t index = spill_state(packet, state).buffer[k];
  if (index == 0) return {nullptr, 0};
  return {packet.spill[k].buffers[index - 1].Get(), packet.spill[k].capacities[index - 1]};
}

WGPUBindGroupEntry entry(uint32_t binding, WGPUBuffer buffer, uint64_t size) {
  WGPUBindGroupEntry e{};
  e.binding = binding;
  e.buffer = buffer;
  e.size = size;
  return e;
}

WGPUBindGroup make_spill_group(FramePacket& packet, uint32_t key, const char* label,
                               const wgpu::BindGroupLayout& layout, const WGPUBindGroupEntry (&entries)[2]) {
  // Groups are cached in the packet, so draws with the same key share one. On a hit the entries
  // are ignored, which means a key must fully determine them. The map keeps ownership of the
  // returned handle.
  auto it = packet.spillBindGroups.find(key);
  if (it == packet.spillBindGroups.end()) {
    WGPUBindGroupDescriptor desc{};
    desc.label = {label, WGPU_STRLEN};
    desc.layout = layout.Get();
    desc.entryCount = 2;
    desc.entries = entries;
    it = packet.spillBindGroups
             .emplace(key,
                      wgpu::BindGroup::Acquire(webgpu::api().wgpuDeviceCreateBindGroup(webgpu::device().Get(), &desc)))
             .first;
  }
  return it->second.Get();
}

}  // namespace

SpillBuffers spill_buffers(const FramePacket& packet, uint16_t state) {
  const Resources& res = resources();
  // Begins with the shared buffers and replaces those whose kind had spilled by this state. A
  // frame without overflow therefore gets the shared ones unchanged.
  SpillBuffers out{res.vertexBuffer.Get(), res.uniformBuffer.Get(), res.indexBuffer.Get(), res.storageBuffer.Get()};
  if (auto [b, size] = spilled(packet, state, SpillKind::Verts); b != nullptr) out.verts = b;
  if (auto [b, size] = spilled(packet, state, SpillKind::Uniforms); b != nullptr) out.uniforms = b;
  if (auto [b, size] = spilled(packet, state, SpillKind::Indices); b != nullptr) out.indices = b;
  if (auto [b, size] = spilled(packet, state, SpillKind::Storage); b != nullptr) out.storage = b;
  return out;
}

WGPUBindGroup spill_static_bind_group(FramePacket& packet, uint16_t state) {
  const SpillState& s = spill_state(packet, state);
  const uint8_t v = s.buffer[static_cast<size_t>(SpillKind::Verts)];
  const uint8_t st = s.buffer[static_cast<size_t>(SpillKind::Storage)];
  // Null tells the caller that neither kind has spilled, so no group of its own is needed for this
  // state.
  if (v == 0 && st == 0) return nullptr;
  const Resources& res = resources();
  auto [vb, vsize] = spilled(packet, state, SpillKind::Verts);
  auto [sb, ssize] = spilled(packet, state, SpillKind::Storage);
  // A group binds both buffers, so when only one kind has spilled the other entry names its shared
  // buffer at the normal staging size.
  const WGPUBindGroupEntry entries[2] = {
      vb != nullptr ? entry(0, vb, vsize) : entry(0, res.vertexBuffer.Get(), VertexStagingSize),
      sb != nullptr ? entry(1, sb, ssize) : entry(1, res.storageBuffer.Get(), StorageStagingSize)};
  // The two one-byte indices are packed into the low 16 bits: vertex buffer 2 with storage buffer
  // 1 gives 0x0201. States that differ only in their uniform or index buffer share this group.
  return make_spill_group(packet, (uint32_t{v} << 8) | st, "Overflow static bind group", res.staticBindGroupLayout,
                          entries);
}

WGPUBindGroup spill_uniform_bind_group(FramePacket& packet, uint16_t state) {
  auto [ub, usize] = spilled(packet, state, SpillKind::Uniforms);
  if (ub == nullptr) return nullptr;
  const uint8_t u = spill_state(packet, state).buffer[static_cast<size_t>(SpillKind::Uniforms)];
  // Both entries cover the span of one block and not the whole buffer. The reserve in push_uniform
  // makes sure that such a span still fits behind the last offset.
  const WGPUBindGroupEntry entries[2] = {entry(0, ub, MaxUniformSize), entry(1, ub, gx::ImmediateSlotSize)};
  // Bit 16 keeps these keys apart from the static ones in the same map, which stay below 0x10000.
  return make_spill_group(packet, 0x10000u | u, "Overflow uniform bind group", resources().uniformBindGroupLayout,
                          entries);
}

}  // namespace detail
}  // namespace doredo::gfx
