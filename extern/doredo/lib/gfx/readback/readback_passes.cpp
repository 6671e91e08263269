// The two compute passes of readback. The gather reads frame-buffer points as the console's
// peeks return them (24-bit Z, or ARGB quantised to the frame buffer's pixel format); the
// pack re-encodes a copy texture into the console's tiled bytes, so that the CPU sees what
// the console would have written to memory. Both write 32-bit words into the scratch
// buffer; a word holds four bytes of the console image, the first in the low bits.
#include <string>

#include <fmt/format.h>

#include "../fullscreen_wgsl.hpp"
#include "doredo/gfx/readback.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_prof.hpp"

namespace doredo::gfx::readback::gpu {
namespace {

using webgpu::api;

// Shared by both shaders. unorm8 clamps before scaling, so values outside 0 to 1 cannot spill over
// a byte, and rounds to nearest: 0.5 becomes 128. The quantisers drop the low bits and refill them
// from the top ones, so 0 and 255 are kept: with six bits 0x87 becomes 0x84 | 0x02 = 0x86, with
// five bits 0x80 | 0x04 = 0x84. Format 1 keeps six bits of all four channels, format 2 keeps 5, 6
// and 5 bits of colour; format 2 and the remaining values force alpha to 255.
constexpr const char* kCommon = R"(
fn unorm8(c: vec4f) -> vec4u {
    return vec4u(clamp(c, vec4f(0.0), vec4f(1.0)) * 255.0 + 0.5);
}

fn efb_quantize_rgba6(v: vec4u) -> vec4u {
    return (v & vec4u(0xFCu)) | (v >> vec4u(6u));
}

fn efb_quantize(v: vec4u, pixelFormat: u32) -> vec4u {
    if (pixelFormat == 1u) {
        return efb_quantize_rgba6(v);
    }
    if (pixelFormat == 2u) {
        return vec4u((v.r & 0xF8u) | (v.r >> 5u), (v.g & 0xFCu) | (v.g >> 6u), (v.b & 0xF8u) | (v.b >> 5u), 255u);
    }
    return vec4u(v.rgb, 255u);
}
)";

// One invocation writes one word. The binary search finds the last job whose outWord is not above
// the word, so jobs must be sorted by outWord and the first must start at 0. With starts 0, 4 and
// 10, word 7 ends at the second job with local 3; at width 2 that is column 1, row 1. A zero width
// would break the division. to_target samples at pixel centres: at scale 2/1, pixel 5 reads target
// 11, held to the last pixel. alphaMode 0 writes alpha 0, 1 writes 255, others keep the quantised
// alpha.
constexpr const char* kGather = R"(
struct Job {
    x: u32, y: u32, width: u32, height: u32,
    outWord: u32, color: u32, alphaMode: u32, pixelFormat: u32,
};

struct Params {
    jobCount: u32, totalWords: u32, _pad0: u32, _pad1: u32,
    scaleNumX: u32, scaleDenX: u32, scaleNumY: u32, scaleDenY: u32,
    targetWidth: u32, targetHeight: u32, _pad2: u32, _pad3: u32,
};

@group(0) @binding(0) var depthTex: texture_depth_2d;
@group(0) @binding(1) var colorTex: texture_2d<f32>;
@group(0) @binding(2) var<storage, read> jobs: array<Job>;
@group(0) @binding(3) var<uniform> params: Params;
@group(0) @binding(4) var<storage, read_write> outWords: array<u32>;

// The target pixel under the centre of the console pixel.
fn to_target(v: u32, num: u32, den: u32, size: u32) -> u32 {
    return min(((2u * v + 1u) * num) / (2u * den), size - 1u);
}

@compute @workgroup_size(64)
fn cs_main(@builtin(global_invocation_id) id: vec3u, @builtin(num_workgroups) groups: vec3u) {
    let word = id.y * groups.x * 64u + id.x;
    if (word >= params.totalWords) {
        return;
    }
    var lo = 0u;
    var hi = params.jobCount;
    loop {
        if (hi - lo <= 1u) {
            break;
        }
        let mid = (lo + hi) / 2u;
        if (jobs[mid].outWord <= word) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    let job = jobs[lo];
    let local = word - job.outWord;
    let x = to_target(job.x + local % job.width, params.scaleNumX, params.scaleDenX, params.targetWidth);
    let y = to_target(job.y + local / job.width, params.scaleNumY, params.scaleDenY, params.targetHeight);
    if (job.color == 0u) {
        outWords[word] = gx_z24_from_depth(textureLoad(depthTex, vec2u(x, y), 0));
        return;
    }
    let c = efb_quantize(unorm8(textureLoad(colorTex, vec2u(x, y), 0)), job.pixelFormat);
    var a = c.a;
    if (job.alphaMode == 0u) {
        a = 0u;
    } else if (job.alphaMode == 1u) {
        a = 255u;
    }
    outWords[word] = (a << 24u) | (c.r << 16u) | (c.g << 8u) | c.b;
}
)";

// Works backwards from each output byte: locate finds its tile, texel and component, and
// encode_texel makes the byte. With 64-byte tiles in the last family, byte 35 is in the second
// half, so t is 1 and the component 3: blue of texel (1, 0). Texels beyond the copy's width or
// height load as zero, which fills partial tiles. pick16 puts the high byte of a 16-bit value
// first. Encoding 5 uses five bits per colour when alpha is at least 224; otherwise alpha 128
// becomes 4, above four-bit colours with the top bit clear.
constexpr const char* kPack = R"(
struct Params {
    family: u32, encoding: u32, tileWidth: u32, tileHeight: u32,
    tileBytes: u32, tilesX: u32, width: u32, height: u32,
    srcWidth: u32, srcHeight: u32, wordCount: u32, outWord: u32,
    quantizeRgba6: u32, _pad0: u32, _pad1: u32, _pad2: u32,
};

@group(0) @binding(0) var src: texture_2d<f32>;
@group(0) @binding(1) var<uniform> params: Params;
@group(0) @binding(2) var<storage, read_write> outWords: array<u32>;

// The copy texture may hold the copy at another (render) resolution.
fn src_coord(v: u32, logical: u32, size: u32) -> u32 {
    return min(((2u * v + 1u) * size) / (2u * logical), size - 1u);
}

fn load_texel(x: u32, y: u32) -> vec4u {
    if (x >= params.width || y >= params.height) {
        return vec4u(0u);
    }
    let coord = vec2u(src_coord(x, params.width, params.srcWidth), src_coord(y, params.height, params.srcHeight));
    var c = unorm8(textureLoad(src, coord, 0));
    if (params.quantizeRgba6 != 0u) {
        c = efb_quantize_rgba6(c);
    }
    return c;
}

fn nibble(v: u32) -> u32 {
    return (v * 15u + 127u) / 255u;
}

fn pick16(v: u32, component: u32) -> u32 {
    if (component == 0u) {
        return v >> 8u;
    }
    return v & 0xFFu;
}

// Where byte `o` of the console image comes from: the texel's x and y, and which of its
// bytes it is.
fn locate(o: u32) -> vec3u {
    let tile = o / params.tileBytes;
    let within = o % params.tileBytes;
    let bx = (tile % params.tilesX) * params.tileWidth;
    let by = (tile / params.tilesX) * params.tileHeight;
    if (params.family == 0u) {
        return vec3u(bx + (within % 4u) * 2u, by + within / 4u, 0u);
    }
    if (params.family == 1u) {
        return vec3u(bx + within % 8u, by + within / 8u, 0u);
    }
    if (params.family == 2u) {
        let t = within / 2u;
        return vec3u(bx + t % 4u, by + t / 4u, within % 2u);
    }
    let t = (within % 32u) / 2u;
    return vec3u(bx + t % 4u, by + t / 4u, (within / 32u) * 2u + within % 2u);
}

fn encode_texel(c: vec4u, x: u32, y: u32, component: u32) -> u32 {
    switch params.encoding {
        case 0u: {
            return c.r;
        }
        case 1u: {
            return (nibble(c.r) << 4u) | nibble(load_texel(x + 1u, y).r);
        }
        case 2u: {
            return (nibble(c.a) << 4u) | nibble(c.r);
        }
        case 3u: {
            if (component == 0u) {
                return c.a;
            }
            return c.r;
        }
        case 4u: {
            return pick16(((c.r >> 3u) << 11u) | ((c.g >> 2u) << 5u) | (c.b >> 3u), component);
        }
        case 5u: {
            if (c.a >= 224u) {
                return pick16(0x8000u | ((c.r >> 3u) << 10u) | ((c.g >> 3u) << 5u) | (c.b >> 3u), component);
            }
            return pick16(((c.a >> 5u) << 12u) | ((c.r >> 4u) << 8u) | ((c.g >> 4u) << 4u) | (c.b >> 4u), component);
        }
        default: {
            switch component {
                case 0u: { return c.a; }
                case 1u: { return c.r; }
                case 2u: { return c.g; }
                default: { return c.b; }
            }
        }
    }
}

// Bytes `o` and `o + 1` (o even), the first in the low bits. In the 16- and 32-bit families
// both are bytes of one texel, which is found and loaded once for the two: on a CPU driver
// the pack of a whole frame is a frame dump's largest cost.
fn encode_pair(o: u32) -> u32 {
    let p = locate(o);
    let c = load_texel(p.x, p.y);
    if (params.family >= 2u) {
        return encode_texel(c, p.x, p.y, p.z) | (encode_texel(c, p.x, p.y, p.z + 1u) << 8u);
    }
    let q = locate(o + 1u);
    return encode_texel(c, p.x, p.y, p.z) | (encode_texel(load_texel(q.x, q.y), q.x, q.y, q.z) << 8u);
}

@compute @workgroup_size(64)
fn cs_main(@builtin(global_invocation_id) id: vec3u, @builtin(num_workgroups) groups: vec3u) {
    let word = id.y * groups.x * 64u + id.x;
    if (word >= params.wordCount) {
        return;
    }
    let o = word * 4u;
    outWords[params.outWord + word] = encode_pair(o) | (encode_pair(o + 2u) << 16u);
}
)";

// The layout is kept beside the pipeline because make_group needs it for every bind group it
// creates.
struct Pass {
  wgpu::ComputePipeline pipeline;
  wgpu::BindGroupLayout bindGroupLayout;
};
// Filled by the initialize functions and emptied by the shutdown ones. The encode functions use
// both passes unchecked; encode_job's test of supported() stands in front of them.
Pass g_gather;
Pass g_pack;

// Zeroing the entry leaves the other binding kinds unused and multisampled false, so a
// multisampled view cannot be bound here.
WGPUBindGroupLayoutEntry texture_entry(uint32_t binding, WGPUTextureSampleType type) {
  WGPUBindGroupLayoutEntry entry{};
  entry.binding = binding;
  entry.visibility = WGPUShaderStage_Compute;
  entry.texture.sampleType = type;
  entry.texture.viewDimension = WGPUTextureViewDimension_2D;
  return entry;
}

// Zeroing also leaves dynamic offsets off, which is why the offsets are fixed in the bind groups
// and SetBindGroup is called with none.
WGPUBindGroupLayoutEntry buffer_entry(uint32_t binding, WGPUBufferBindingType type) {
  WGPUBindGroupLayoutEntry entry{};
  entry.binding = binding;
  entry.visibility = WGPUShaderStage_Compute;
  entry.buffer.type = type;
  return entry;
}

// Compiles the source and builds a pipeline with a single bind group, group 0. The entries are
// only borrowed for the call. The shader module and pipeline layout are released on return, which
// is fine because the pipeline holds on to what it needs.
Pass make_pass(const std::string& source, const char* label, const WGPUBindGroupLayoutEntry* entries, size_t count) {
  const WGPUDevice device = webgpu::device().Get();
  wgpu::ShaderModule module = wgpu::ShaderModule::Acquire(webgpu::create_wgsl_module(device, source, label));

  // Needs a name of its own: the descriptor only points at the text, which must last until the
  // layout is created.
  const std::string layoutLabel = fmt::format("{} Bind Group Layout", label);
  WGPUBindGroupLayoutDescriptor layoutDesc{};
  layoutDesc.label = webgpu::string_view(layoutLabel);
  layoutDesc.entryCount = count;
  layoutDesc.entries = entries;
  Pass pass;
  // Acquire takes over the reference that the create call returned without adding another, so the
  // wrapper's release is the final one on this side.
  pass.bindGroupLayout = wgpu::BindGroupLayout::Acquire(api().wgpuDeviceCreateBindGroupLayout(device, &layoutDesc));
  wgpu::PipelineLayout pipelineLayout =
      wgpu::PipelineLayout::Acquire(webgpu::create_single_group_layout(device, pass.bindGroupLayout.Get()));
  WGPUComputePipelineDescriptor desc{};
  desc.label = webgpu::string_view(label);
  desc.layout = pipelineLayout.Get();
  desc.compute.module = module.Get();
  // Both shaders must therefore name their entry point cs_main.
  desc.compute.entryPoint = {"cs_main", WGPU_STRLEN};
  pass.pipeline = wgpu::ComputePipeline::Acquire(api().wgpuDeviceCreateComputePipeline(device, &desc));
  return pass;
}

// WebGPU requires the offset to be a multiple of the device's minimum alignment for that kind of
// buffer; this helper passes it on unchecked.
WGPUBindGroupEntry buffer_binding(uint32_t binding, WGPUBuffer buffer, uint64_t offset, uint64_t size) {
  WGPUBindGroupEntry entry{};
  entry.binding = binding;
  entry.buffer = buffer;
  entry.offset = offset;
  entry.size = size;
  return entry;
}

WGPUBindGroupEntry view_binding(uint32_t binding, WGPUTextureView view) {
  WGPUBindGroupEntry entry{};
  entry.binding = binding;
  entry.textureView = view;
  return entry;
}

// The entries must agree with the pass's layout in binding numbers and kinds. The group is created
// anew on each call and is not cached.
wgpu::BindGroup make_group(const char* label, const Pass& pass, const WGPUBindGroupEntry* entries, size_t count) {
  WGPUBindGroupDescriptor desc{};
  desc.label = webgpu::string_view(label);
  desc.layout = pass.bindGroupLayout.Get();
  desc.entryCount = count;
  desc.entries = entries;
  return wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(webgpu::device().Get(), &desc));
}

// The shaders compute the word as id.y * groups.x * 64 + id.x, so a second row carries on where
// the first one ended; the third dimension has to stay 1.
void dispatch(WGPUComputePassEncoder pass, uint32_t words) {
  const auto [x, y] = dispatch_size(words);
  api().wgpuComputePassEncoderDispatchWorkgroups(pass, x, y, 1);
}

// Opens a compute pass with its pipeline already set, so the caller only binds groups and
// dispatches. The returned encoder is a raw reference that must be handed to end exactly once.
WGPUComputePassEncoder begin(WGPUCommandEncoder encoder, const char* label, const char* profileName, const Pass& pass) {
  WGPUComputePassDescriptor desc{};
  desc.label = webgpu::string_view(label);
  desc.timestampWrites = webgpu::gpu_prof::pass_writes(profileName);
  WGPUComputePassEncoder compute = api().wgpuCommandEncoderBeginComputePass(encoder, &desc);
  api().wgpuComputePassEncoderSetPipeline(compute, pass.pipeline.Get());
  return compute;
}

// The pass must be ended before the command encoder can record anything else, such as the copy to
// the staging buffer. The release then gives up the reference obtained in begin.
void end(WGPUComputePassEncoder compute) {
  api().wgpuComputePassEncoderEnd(compute);
  api().wgpuComputePassEncoderRelease(compute);
}

// A binding of the output words needs a size of at least one word.
uint64_t out_size(const Job& job) { return std::max<uint64_t>(4, (uint64_t{job.outputBytes} + 3) / 4 * 4); }

}  // namespace

void initialize_efb_gather() {
  // Numbers and kinds mirror the @binding lines of kGather and must change with them.
  // UnfilterableFloat is enough for the colour because the shader uses textureLoad and no sampler.
  const WGPUBindGroupLayoutEntry entries[] = {
      texture_entry(0, WGPUTextureSampleType_Depth),          texture_entry(1, WGPUTextureSampleType_UnfilterableFloat),
      buffer_entry(2, WGPUBufferBindingType_ReadOnlyStorage), buffer_entry(3, WGPUBufferBindingType_Uniform),
      buffer_entry(4, WGPUBufferBindingType_Storage),
  };
  // kGather calls gx_z24_from_depth, which neither it nor kCommon defines, so kZ24FromDepth has to
  // be part of the source.
  g_gather = make_pass(std::string(wgsl::kZ24FromDepth) + kCommon + kGather, "Readback EFB Gather", entries,
                       std::size(entries));
}

void initialize_copy_pack() {
  // Mirrors the @binding lines of kPack in the same way.
  const WGPUBindGroupLayoutEntry entries[] = {
      texture_entry(0, WGPUTextureSampleType_UnfilterableFloat),
      buffer_entry(1, WGPUBufferBindingType_Uniform),
      buffer_entry(2, WGPUBufferBindingType_Storage),
  };
  // kPack takes unorm8 and efb_quantize_rgba6 from kCommon and needs no depth helper.
  g_pack = make_pass(std::string(kCommon) + kPack, "Readback Copy Pack", entries, std::size(entries));
}

void shutdown_efb_gather() { g_gather = {}; }
void shutdown_copy_pack() { g_pack = {}; }

// Reads all of the job's points with a single dispatch, since the shader itself looks up which
// gather job a word belongs to. Both views must be set, which encode_job has checked.
void encode_efb_gather(WGPUCommandEncoder encoder, const Job& job, const FrameInputs& inputs, WGPUBuffer out) {
  // 48 is the size of kGather's Params, twelve 32-bit values, and has to follow any change to that
  // struct. The output binding covers only this job's words, as the scratch buffer may be larger.
  const WGPUBindGroupEntry entries[] = {
      view_binding(0, job.depthView.Get()),
      view_binding(1, job.colorView.Get()),
      buffer_binding(2, inputs.storage, job.gatherJobs.offset, job.gatherJobs.size),
      buffer_binding(3, inputs.uniforms, job.gatherParams.offset, 48),
      buffer_binding(4, out, 0, out_size(job)),
  };
  const wgpu::BindGroup group = make_group("Readback EFB Gather Bind Group", g_gather, entries, std::size(entries));
  WGPUComputePassEncoder compute = begin(encoder, "Readback EFB Gather", "Readback gather", g_gather);
  api().wgpuComputePassEncoderSetBindGroup(compute, 0, group.Get(), 0, nullptr);
  // gatherWords sets how many groups run, while the shader stops at params.totalWords. The two
  // need to agree, or words at the end may stay unwritten.
  dispatch(compute, job.gatherWords);
  end(compute);
}

// Packs the job's copies in one compute pass, with a bind group and a dispatch for each source.
// Every dispatch writes its own stretch of the shared output, beginning at the outWord in its
// parameters.
void encode_copy_pack(WGPUCommandEncoder encoder, const Job& job, const FrameInputs& inputs, WGPUBuffer out) {
  WGPUComputePassEncoder compute = begin(encoder, "Readback Copy Pack", "Readback pack", g_pack);
  for (const CopySource& source : job.copies) {
    if (!source.texture) continue;
    // 64 is the size of kPack's Params, sixteen 32-bit values. The output is bound from its start
    // for each source because the shader adds outWord itself, so a stretch may begin at any word
    // without regard to binding alignment.
    const WGPUBindGroupEntry entries[] = {
        view_binding(0, source.texture->sampleTextureView.Get()),
        buffer_binding(1, inputs.uniforms, source.params.offset, 64),
        buffer_binding(2, out, 0, out_size(job)),
    };
    // Released at the end of each turn, before the commands are submitted; the recorded pass keeps
    // its own reference.
    const wgpu::BindGroup group = make_group("Readback Copy Pack Bind Group", g_pack, entries, std::size(entries));
    api().wgpuComputePassEncoderSetBindGroup(compute, 0, group.Get(), 0, nullptr);
    dispatch(compute, source.wordCount);
  }
  end(compute);
}

}  // namespace doredo::gfx::readback::gpu
