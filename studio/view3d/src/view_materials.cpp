// A mesh's material group (its block, eight samplers and pictures), kept in step with
// texture and material animation; pictures made from decoded images; one sampler per pair
// of wrap modes; and the particle banks' picture groups.
#include <string.h>

#include <algorithm>

#include "doredo/webgpu/api.hpp"
#include "viewer_impl.hpp"

namespace studio {
namespace {

using doredo::webgpu::api;
using doredo::webgpu::string_view;

// Any wrap value other than 1 or 2, negative ones included, clamps to the edge, so a damaged value
// still gives a usable mode.
WGPUAddressMode address(int wrap) {
  return wrap == 1 ? WGPUAddressMode_Repeat : (wrap == 2 ? WGPUAddressMode_MirrorRepeat : WGPUAddressMode_ClampToEdge);
}

// The most pictures one particle group gets; later ones get none.
constexpr int kGroupPictures = 256;
// Groups are keyed in 8 bits of the picture key; later groups get no pictures.
constexpr int kBankGroups = 256;

}  // namespace

// Samplers are made on first use and shared through the map. The key keeps pairs apart while
// wrap_t lies in 0..2: wraps 1 and 2 give 1 * 3 + 2 = 5.
wgpu::Sampler Viewer::Impl::sampler(int wrap_s, int wrap_t) {
  const int key = wrap_s * 3 + wrap_t;
  const auto found = samplers.find(key);
  if (found != samplers.end()) return found->second;
  WGPUSamplerDescriptor d{};
  d.label = string_view("3D view stage");
  d.addressModeU = address(wrap_s);
  d.addressModeV = address(wrap_t);
  d.addressModeW = WGPUAddressMode_ClampToEdge;
  d.magFilter = d.minFilter = WGPUFilterMode_Linear;
  d.mipmapFilter = WGPUMipmapFilterMode_Nearest;
  d.lodMinClamp = 0;
  d.lodMaxClamp = 32;
  d.maxAnisotropy = 1;
  // Acquire takes over the reference the create call returns without adding one, so the wrapper's
  // release is the only one needed.
  wgpu::Sampler s = wgpu::Sampler::Acquire(api().wgpuDeviceCreateSampler(device.Get(), &d));
  samplers[key] = s;
  return s;
}

// rgba must hold width * height * 4 tightly packed bytes and both sizes must be at least 1; the
// callers check this before they call.
wgpu::Texture Viewer::Impl::make_texture(int width, int height, const uint8_t* rgba) {
  WGPUTextureDescriptor d{};
  d.label = string_view("3D view picture");
  d.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
  d.dimension = WGPUTextureDimension_2D;
  d.size = {uint32_t(width), uint32_t(height), 1};
  d.format = WGPUTextureFormat_RGBA8Unorm;
  d.mipLevelCount = 1;
  d.sampleCount = 1;
  wgpu::Texture t = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(device.Get(), &d));
  WGPUTexelCopyTextureInfo dst{};
  dst.texture = t.Get();
  dst.aspect = WGPUTextureAspect_All;
  // Rows are packed without padding: a queue write has no 256-byte row alignment rule, unlike a
  // buffer copy, so a 10-pixel row is simply 40 bytes.
  WGPUTexelCopyBufferLayout layout{0, uint32_t(width) * 4, uint32_t(height)};
  const WGPUExtent3D size{uint32_t(width), uint32_t(height), 1};
  // The queue takes its own copy of the pixels before this returns, so the decoded image may be
  // freed straight afterwards.
  api().wgpuQueueWriteTexture(queue.Get(), &dst, rgba, size_t(width) * size_t(height) * 4, &layout, &size);
  return t;
}

// Makes a new uniform buffer and bind group on each call and hands the buffer back through buf.
// Binding 0 is the block, 1 to 8 the samplers and 9 to 16 the picture views. A null m or pictures
// means the user's model or its pictures, so any other model must pass both.
wgpu::BindGroup Viewer::Impl::material_group(const VaskMesh* mesh, wgpu::Buffer& buf, const int32_t* tex,
                                             const float* blend, const float* xf, const float* mat, const VaskModel* m,
                                             const std::vector<wgpu::Texture>* pictures) {
  if (!m) m = &model;
  if (!pictures) pictures = &textures;
  MaterialBlock block;
  StageBinding stages[8];
  fill_material(mesh, tex, blend, xf, mat, m, int(pictures->size()), block, stages);
  buf = make_buffer(kMaterialBytes, WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
  write_buffer(buf, &block, sizeof block);
  WGPUBindGroupEntry e[17]{};
  e[0].binding = 0;
  e[0].buffer = buf.Get();
  e[0].size = kMaterialBytes;
  // The entries hold raw handles only, so these arrays keep samplers and views alive until the
  // group exists and holds its own references.
  wgpu::Sampler keep_samplers[8];
  wgpu::TextureView views[8];
  for (int s = 0; s < 8; ++s) {
    const StageBinding& b = stages[s];
    // The layout wants all 17 entries, so a stage without a picture is bound to the white one
    // instead of being left out.
    const wgpu::Texture& picture = b.picture >= 0 ? (*pictures)[size_t(b.picture)] : white;
    keep_samplers[s] = b.picture >= 0 ? sampler(b.wrap_s, b.wrap_t) : sampler(0, 0);
    views[s] = wgpu::TextureView::Acquire(api().wgpuTextureCreateView((picture ? picture : white).Get(), nullptr));
    e[1 + s].binding = uint32_t(1 + s);
    e[1 + s].sampler = keep_samplers[s].Get();
    e[9 + s].binding = uint32_t(9 + s);
    e[9 + s].textureView = views[s].Get();
  }
  WGPUBindGroupDescriptor d{};
  d.label = string_view("3D view material");
  d.layout = layout1.Get();
  d.entryCount = 17;
  d.entries = e;
  return wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(device.Get(), &d));
}

// Each mesh has 8 picture indices, 8 blends, 32 transform floats (4 per stage) and 104 material
// floats (8, then 12 per stage). Stage 3 of mesh 2 therefore has its blend at 2 * 8 + 3 = 19.
// Parts change only after both queries succeed; a failure leaves them as they were.
void Viewer::Impl::apply_textures(int anim, float frame) {
  const size_t n = size_t(model.mesh_count > 0 ? model.mesh_count : 0);
  if (n == 0) return;
  // An index of -1 means no override: fill_material then uses the stage's own picture.
  ftex.assign(n * 8, -1);
  fblend.assign(n * 8, 0.0f);
  fxf.assign(n * 32, 0.0f);
  if (!vask_model_texture_frame2(&model, anim, frame, ftex.data(), fblend.data(), fxf.data())) return;
  fmat.assign(n * 104, 0.0f);
  if (!vask_model_material_frame(&model, anim, frame, fmat.data())) return;
  for (Part& p : parts) {
    // The arrays go by mesh, not by part: undrawable meshes have no part, and the parts are
    // reordered.
    const size_t i = size_t(p.mesh);
    const int32_t* t = &ftex[i * 8];
    const float* b = &fblend[i * 8];
    const float* x = &fxf[i * 32];
    const float* mt = &fmat[i * 104];
    // Exact comparison: values are copied through, never computed, so equal means unchanged.
    if (memcmp(t, p.tex, sizeof p.tex) == 0 && std::equal(b, b + 8, p.blend) && std::equal(x, x + 32, p.xf) &&
        std::equal(mt, mt + 104, p.mat))
      continue;
    memcpy(p.tex, t, sizeof p.tex);
    memcpy(p.blend, b, sizeof p.blend);
    memcpy(p.xf, x, sizeof p.xf);
    memcpy(p.mat, mt, sizeof p.mat);
    p.group = material_group(&model.meshes[i], p.mbuf, p.tex, p.blend, p.xf, p.mat);
  }
}

wgpu::BindGroup Viewer::Impl::particle_group(const wgpu::Texture& texture) {
  const wgpu::TextureView view = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(texture.Get(), nullptr));
  WGPUBindGroupEntry e[2]{};
  e[0].binding = 0;
  e[0].sampler = psampler.Get();
  e[1].binding = 1;
  e[1].textureView = view.Get();
  WGPUBindGroupDescriptor d{};
  d.label = string_view("3D view particle picture");
  d.layout = player1.Get();
  d.entryCount = 2;
  d.entries = e;
  return wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(device.Get(), &d));
}

// The key packs slot, group and picture: slot 1, group 2, picture 3 gives 0x010203. The two loop
// limits keep group and picture within their 8 bits, so neither spills into its neighbour.
void Viewer::Impl::bank_textures(const VaskParticleBank* bank, int slot) {
  if (!bank) return;
  const int groups = vask_particle_group_count(bank);
  for (int g = 0; g < groups && g < kBankGroups; ++g) {
    int32_t fmt = 0, gw = 0, gh = 0, images = 0;
    if (!vask_particle_group(bank, g, &fmt, &gw, &gh, &images)) continue;
    for (int i = 0; i < images && i < kGroupPictures; ++i) {
      const VaskImage* image = vask_particle_group_image(bank, g, i);
      // A skipped picture leaves its key unset, and the later ones keep their own numbers.
      if (!image || !image->rgba || image->width < 1 || image->height < 1) continue;
      ptextures.push_back(make_texture(image->width, image->height, image->rgba));
      ptex[uint32_t(slot) << 16 | uint32_t(g) << 8 | uint32_t(i)] = particle_group(ptextures.back());
    }
  }
}

}  // namespace studio
