// The emulated GX state: everything the console's graphics processor would hold in its
// registers and transform memory, decoded into plain fields. The command processor fills
// it from the command stream on the "Doredo FIFO processor" thread, which owns it while it
// runs; the game thread touches it only while the processor is idle after a drain.
//
// Enumerated fields hold the console's enumerator values (the names in the comments) as
// plain integers: they come straight out of register bits, and an integer can hold any
// bit pattern a stream carries.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <unordered_map>

#include "doredo/gx/attr_fmt.hpp"
#include "doredo/gx/frame_types.hpp"
#include "pelorin/gx_enum.h"
#include "pelorin/gx_struct.h"

namespace doredo::gx {

inline constexpr uint32_t MaxTextures = 8;
inline constexpr uint32_t MaxTluts = 20;
inline constexpr uint32_t MaxTevStages = 16;
inline constexpr uint32_t MaxColorChannels = 4;
inline constexpr uint32_t MaxTevRegs = 4;
inline constexpr uint32_t MaxKColors = 4;
inline constexpr uint32_t MaxTexMtx = 10;
inline constexpr uint32_t MaxPTTexMtx = 20;
inline constexpr uint32_t MaxTexCoord = 8;
inline constexpr uint32_t MaxVtxAttr = 26;
inline constexpr uint32_t MaxTevSwap = 4;
inline constexpr uint32_t MaxIndStages = 4;
inline constexpr uint32_t MaxIndTexMtxs = 3;
inline constexpr uint32_t MaxVtxFmt = 8;
inline constexpr uint32_t MaxPnMtx = 10;
inline constexpr uint32_t MaxIndexAttr = 12;
inline constexpr uint32_t MaxUniformSize = 8192;
inline constexpr uint32_t XfRegCount = 88;
inline constexpr bool UseReversedZ = true;

enum DirtyFlag : uint8_t {
  DirtyPipeline = 1,  // the pipeline config must be repopulated
  DirtyTextures = 2,  // the texture bind group
  DirtyUniform = 4,  // the uniform block
  DirtyImmediates = 8,  // the draw immediates
  DirtyAll = 15,
};

struct Vec2 {
  float x = 0.0f, y = 0.0f;
  bool operator==(const Vec2&) const = default;
};
struct Vec4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
  bool operator==(const Vec4&) const = default;
};
struct Mat3x4 {
  Vec4 m0, m1, m2;
  bool operator==(const Mat3x4&) const = default;
};
struct Mat4x4 {
  Vec4 m0, m1, m2, m3;
  bool operator==(const Mat4x4&) const = default;
};
// The three columns of a 2 x 3 matrix.
struct Mat3x2 {
  Vec2 m0, m1, m2;
  bool operator==(const Mat3x2&) const = default;
};

struct PnMtx {
  Mat3x4 pos;
  Mat3x4 nrm;  // rows of three used
};

struct TevPass {
  uint8_t a = 0, b = 0, c = 0, d = 0;  // GXTevColorArg or GXTevAlphaArg
  bool operator==(const TevPass&) const = default;
};

struct TevOp {
  uint8_t op = 0;  // GXTevOp
  uint8_t bias = 0;  // GXTevBias
  uint8_t scale = 0;  // GXTevScale
  uint8_t outReg = 0;  // GXTevRegID
  bool clamp = true;
  bool operator==(const TevOp&) const = default;
};

inline constexpr uint8_t kColorArgZero = 15;  // GX_CC_ZERO
inline constexpr uint8_t kAlphaArgZero = 7;  // GX_CA_ZERO

struct TevStage {
  TevPass colorPass{kColorArgZero, kColorArgZero, kColorArgZero, kColorArgZero};
  TevPass alphaPass{kAlphaArgZero, kAlphaArgZero, kAlphaArgZero, kAlphaArgZero};
  TevOp colorOp;
  TevOp alphaOp;
  uint8_t kcSel = 0;
  uint8_t kaSel = 0;
  uint8_t texCoordId = 0xFF;
  uint8_t texMapId = 0xFF;
  uint8_t channelId = 0xFF;
  uint8_t tevSwapRas = 0;
  uint8_t tevSwapTex = 0;
  uint8_t indTexStage = 0;
  uint8_t indTexFormat = 0;
  uint8_t indTexBiasSel = 0;
  uint8_t indTexAlphaSel = 0;
  uint8_t indTexMtxId = 0;
  uint8_t indTexWrapS = 0;
  uint8_t indTexWrapT = 0;
  bool indTexUseOrigLOD = false;
  bool indTexAddPrev = false;
};

struct IndStage {
  uint8_t texCoordId = 0;
  uint8_t texMapId = 0;
  uint8_t scaleS = 0;  // GXIndTexScale
  uint8_t scaleT = 0;
};

struct ColorChannelConfig {
  uint8_t matSrc = 0;  // GXColorSrc
  uint8_t ambSrc = 0;
  uint8_t diffFn = 0;  // GXDiffuseFn
  uint8_t attnFn = 2;  // GXAttnFn, GX_AF_NONE
  bool lightingEnabled = false;
};

struct ColorChannelState {
  Vec4 matColor;
  Vec4 ambColor;
  uint8_t lightMask = 0;  // light i = bit i
};

struct Light {
  Vec4 pos;
  Vec4 dir;
  Vec4 color;
  Vec4 cosAtt;
  Vec4 distAtt;
};

struct TcgConfig {
  uint8_t type = 1;  // GXTexGenType, GX_TG_MTX2x4
  uint8_t src = 21;  // GXTexGenSrc
  uint8_t mtx = 60;  // GXTexMtx, GX_IDENTITY
  uint8_t postMtx = 125;  // GXPTTexMtx, GX_PTIDENTITY
  bool normalize = false;
  uint8_t embossSrc = 0;
};

struct FogState {
  uint32_t type = 0;  // GXFogType
  float a = 0.0f;
  float b = 0.5f;
  float c = 0.0f;
  Vec4 color;
  std::array<uint16_t, 10> rangeK{};
  int16_t rangeCenter = 0;
  bool rangeEnabled = false;
  uint32_t fog0Raw = 0;
  uint32_t fog1Raw = 0;
  uint32_t fog2Raw = 0;
};

struct TevSwap {
  uint8_t red = 0, green = 1, blue = 2, alpha = 3;  // GXTevColorChan
  bool operator==(const TevSwap&) const = default;
};

struct AlphaCompare {
  uint8_t comp0 = 7;  // GXCompare, GX_ALWAYS
  uint32_t ref0 = 0;
  uint8_t op = 0;  // GXAlphaOp
  uint8_t comp1 = 7;
  uint32_t ref1 = 0;
};

struct IndTexMtxInfo {
  Mat3x2 mtx;
  int8_t scaleExp = 0;
  uint8_t adjScaleRaw = 0;  // the five raw scale bits
};

struct TexCoordScale {
  uint16_t scaleS = 0;  // texture size - 1 as loaded
  uint16_t scaleT = 0;
  bool biasS = false;
  bool biasT = false;
  bool cylWrapS = false;
  bool cylWrapT = false;
  bool lineOffset = false;
  bool pointOffset = false;
};

struct AttrArray {
  const void* data = nullptr;  // game memory
  uint32_t size = 0;
  uint8_t stride = 0;
  bool le = true;  // the data is in host order
  gfx::Range cachedRange;  // its upload into the frame's storage buffer; (0, 0) = not uploaded
};

struct CopyTextureKey {
  const void* dest = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;  // GXTexFmt
  bool operator==(const CopyTextureKey&) const = default;
};

struct CopyTextureRef {
  gfx::TextureHandle handle;
  uint32_t revision = 0;
  CopyTextureKey key;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pixelFormat = 0;  // GXPixelFmt
};

// A texture map's binding as the texture cache resolved it.
struct TextureBind {
  gfx::TextureHandle ref;
  GXTexObj_ texObj{};
  uint64_t generation = 0;

  // The sampler that the bound object's wrap, filter, LOD and anisotropy bits describe.
  WGPUSamplerDescriptor get_descriptor() const;
};

using Viewport = webgpu::Viewport;

// A texture object record as the state starts it: nothing loaded, the format unset.
GXTexObj_ unloaded_tex_obj();

struct GXState {
  GXState();

  std::array<PnMtx, MaxPnMtx> pnMtx{};
  uint32_t currentPnMtx = 0;
  Mat4x4 proj;
  uint32_t projType = 0;  // GXProjectionType, GX_PERSPECTIVE
  FogState fog;
  uint32_t cullMode = 2;  // GXCullMode, GX_CULL_BACK
  uint8_t lineWidth = 0;  // sixths of a pixel
  uint8_t pointSize = 0;
  uint8_t lineTexOffset = 0;  // GXTexOffset
  uint8_t pointTexOffset = 0;
  bool lineHalfAspect = false;
  uint32_t blendMode = 0;  // GXBlendMode, GX_BM_NONE
  uint32_t blendFacSrc = 4;  // GXBlendFactor, GX_BL_SRCALPHA
  uint32_t blendFacDst = 5;  // GX_BL_INVSRCALPHA
  uint32_t blendOp = 0;  // GXLogicOp
  uint32_t depthFunc = 3;  // GXCompare, GX_LEQUAL
  Vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  uint32_t clearDepth = 0xFFFFFF;
  uint32_t pixelFmt = 0;  // GXPixelFmt, GX_PF_RGB8_Z24
  uint32_t zFmt = 0;  // GXZFmt16
  bool zCompLocBeforeTex = false;
  uint32_t dstAlpha = 0;  // 0xFFFFFFFF = off
  AlphaCompare alphaCompare;
  std::array<Vec4, MaxTevRegs> colorRegs{};
  std::array<Vec4, MaxKColors> kcolors{};
  std::array<ColorChannelConfig, MaxColorChannels> colorChannelConfig{};  // COLOR0, COLOR1, ALPHA0, ALPHA1
  std::array<ColorChannelState, MaxColorChannels> colorChannelState{};
  std::array<Light, 8> lights{};
  std::array<TevStage, MaxTevStages> tevStages{};
  std::array<GXTexObj_, MaxTextures> loadedTextures{};
  std::array<GXTlutObj_, MaxTluts> loadedTluts{};
  std::array<Mat3x4, MaxTexMtx> texMtxs{};
  std::array<Mat3x4, MaxPTTexMtx> ptTexMtxs{};
  std::array<TcgConfig, MaxTexCoord> tcgs{};
  std::array<TexCoordScale, MaxTexCoord> texCoordScales{};
  std::array<uint8_t, MaxVtxAttr> vtxDesc{};  // GXAttrType per attribute
  std::array<VtxFmt, MaxVtxFmt> vtxFmts{};
  std::array<TevSwap, MaxTevSwap> tevSwapTable{{{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}}};
  std::array<IndStage, MaxIndStages> indStages{};
  std::array<IndTexMtxInfo, MaxIndTexMtxs> indTexMtxs{};
  std::array<AttrArray, MaxVtxAttr> arrays{};
  bool depthCompare = true;
  bool depthUpdate = true;
  bool colorUpdate = true;
  bool alphaUpdate = true;
  uint8_t numChans = 0;
  uint8_t numIndStages = 0;
  uint8_t numTevStages = 0;
  uint8_t numTexGens = 0;
  float frontOffset = 0.0f;
  float frontScale = 0.0f;
  float backOffset = 0.0f;
  float backScale = 0.0f;
  float clamp = 0.0f;
  DoredoViewportPolicy viewportPolicy = DOREDO_VIEWPORT_FIT;
  Viewport logicalViewport{0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f};
  Viewport renderViewport{0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f};
  gfx::ClipRect logicalScissor{0, 0, 640, 480};
  gfx::ClipRect renderScissor{0, 0, 640, 480};
  gfx::ClipRect texCopySrc;
  uint32_t texCopyFmt = 0;  // GXTexFmt
  uint32_t texCopyDstWidth = 0;
  uint32_t texCopyDstHeight = 0;
  bool texCopyDstWide = false;
  const void* texCopyDest = nullptr;
  std::unordered_map<const void*, CopyTextureRef> copyTextures;
  bool drawsBlocking = false;
  std::array<TextureBind, MaxTextures> textures{};
  uint16_t lastVtxSize = 0;
  uint8_t lastVtxFmt = kNoVtxFmt;
  uint8_t dirty = DirtyAll;
  std::array<uint32_t, 256> bpRegCache{};
  std::bitset<256> bpRegValid;
  std::array<uint32_t, 256> cpRegCache{};
  std::bitset<256> cpRegValid;
  std::array<uint32_t, XfRegCount> xfRegCache{};
  std::bitset<XfRegCount> xfRegValid;
};

extern GXState g_gxState;

// Viewport and scissor of the game (logical) and of the render target. The register
// handlers and the port's subcommands set them.
void set_logical_viewport(const Viewport& viewport);
void set_render_viewport(const Viewport& viewport);
void set_logical_scissor(const gfx::ClipRect& rect);
void set_render_scissor(const gfx::ClipRect& rect);

// Performs one texture copy of the current render target into the copy texture that
// stands for `dest`.
void copy_tex(const void* dest, GXBool clear);

}  // namespace doredo::gx
