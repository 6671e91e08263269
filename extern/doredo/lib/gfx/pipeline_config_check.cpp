// Range checks of stored pipeline configurations. The records come back from a file, so
// every field a shader generator or pipeline builder switches on or indexes with is
// checked against the values the program itself can write.
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <mutex>

#include <fmt/format.h>

#include "doredo/gfx/pipeline_cache.hpp"

namespace doredo::gfx {

namespace {

// Decides whether a stored configuration record can be used, answering with an empty string or a
// description of the first problem. check_pipeline_config compares size and version first, then
// runs the field checks of the record's type through a RecordReader, and finally asks the check
// function registered for that type, if there is one. The reader indexes the bytes without bounds
// tests of its own, so the exact size comparison must come before it. Field offsets are written
// out as numbers and have to change together with the record layouts.
class RecordReader {
 public:
  explicit RecordReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  uint8_t u8(size_t offset) const { return m_bytes[offset]; }
  // Assembles the value with the lowest byte first, whatever the machine's byte order or the
  // offset's alignment: bytes 01 02 00 00 give 513.
  uint32_t u32(size_t offset) const {
    return uint32_t(m_bytes[offset]) | uint32_t(m_bytes[offset + 1]) << 8 | uint32_t(m_bytes[offset + 2]) << 16 |
           uint32_t(m_bytes[offset + 3]) << 24;
  }

  // Each check records the first failure only; later ones are skipped.
  void max8(size_t offset, uint32_t max, const char* field) { limit(u8(offset), max, field, offset); }
  void max32(size_t offset, uint32_t max, const char* field) { limit(u32(offset), max, field, offset); }
  void boolean(size_t offset, const char* field) { limit(u8(offset), 1, field, offset); }
  void zero8(size_t offset, const char* field) { limit(u8(offset), 0, field, offset); }
  void one_of32(size_t offset, std::initializer_list<uint32_t> allowed, const char* field) {
    const uint32_t value = u32(offset);
    for (uint32_t candidate : allowed) {
      if (value == candidate) {
        return;
      }
    }
    fail(field, offset, value);
  }
  // A u32 that is either at most `max` or the "none" value.
  void max32_or(size_t offset, uint32_t max, uint32_t none, const char* field) {
    // With max 7 and none 0xFF, the values 7 and 255 pass while 8 fails.
    const uint32_t value = u32(offset);
    if (value > max && value != none) {
      fail(field, offset, value);
    }
  }
  void finite_float(size_t offset, const char* field) {
    const uint32_t bits = u32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // Refuses infinities and NaN. The message shows the raw bits as an integer, so positive
    // infinity appears as 2139095040.
    if (!std::isfinite(value)) {
      fail(field, offset, bits);
    }
  }
  void fail(const char* field, size_t offset, uint32_t value) {
    // Keeping the first failure means the order of the checks decides which field is reported.
    if (m_error.empty()) {
      m_error = fmt::format("{} at byte {} has the invalid value {}", field, offset, value);
    }
  }
  // Moves the message out, so it is called once, after all checks.
  std::string take_error() { return std::move(m_error); }

 private:
  void limit(uint32_t value, uint32_t max, const char* field, size_t offset) {
    // Values are unsigned, so an upper limit is enough: a stored -1 reads as 4294967295 and fails.
    if (value > max) {
      fail(field, offset, value);
    }
  }

  std::span<const uint8_t> m_bytes;
  std::string m_error;
};

// The highest WebGPU texture format value of the core enumeration.
constexpr uint32_t MaxTextureFormat = 0x5F;

void check_clear(RecordReader& r) {
  r.boolean(4, "clearColor");
  r.boolean(5, "clearAlpha");
  r.boolean(6, "clearDepth");
  r.zero8(7, "_pad");
}

// Bytes 0 to 3 hold the version, already compared by check_pipeline_config, so the fields start at
// 4.
void check_rml_fields(RecordReader& r) {
  r.max32(4, RmlPipelineKindCount - 1, "kind");
  const uint32_t colorFormat = r.u32(8);
  // Zero is refused for the colour format but accepted for the stencil format below.
  if (colorFormat == 0 || colorFormat > MaxTextureFormat) {
    r.fail("colorFormat", 8, colorFormat);
  }
  r.one_of32(12, {1, 4}, "sampleCount");
  r.max32(16, 2, "vertexLayout");
  const uint32_t stencilFormat = r.u32(20);
  if (stencilFormat > MaxTextureFormat) {
    r.fail("stencilFormat", 20, stencilFormat);
  }
  r.max32(24, 4, "stencilMode");
  r.max32(28, 1, "blendMode");
  r.max32(32, 15, "colorWriteMask");
}

// Offsets of the GX record (see the GX pipeline configuration's layout).
constexpr size_t ShaderConfigAt = 8;

// Checks one 20-byte operation: four 32-bit values, a flag and three padding bytes. Each stage
// holds two of them.
void check_tev_op(RecordReader& r, size_t at) {
  r.one_of32(at + 0, {0, 1, 8, 9, 10, 11, 12, 13, 14, 15}, "tev op");
  r.max32(at + 4, 2, "tev bias");  // 3 is the hardware's compare mode, written as an operation
  r.max32(at + 8, 3, "tev scale");
  r.max32(at + 12, 3, "tev outReg");
  r.boolean(at + 16, "tev clamp");
  r.zero8(at + 17, "tev op pad");
  r.zero8(at + 18, "tev op pad");
  r.zero8(at + 19, "tev op pad");
}

// Checks one 132-byte stage. Four colour arguments fill bytes 0 to 15 and four alpha arguments 16
// to 31; the two operations follow at 32 and 52.
void check_tev_stage(RecordReader& r, size_t at) {
  for (size_t i = 0; i < 4; ++i) {
    r.max32(at + i * 4, 15, "tev colour argument");
    r.max32(at + 16 + i * 4, 7, "tev alpha argument");
  }
  check_tev_op(r, at + 32);
  check_tev_op(r, at + 52);
  const uint32_t kcSel = r.u32(at + 72);
  // Leaves a gap: 0 to 7 and 12 to 31 pass, 8 to 11 fail. The alpha selector below has a wider
  // one, 8 to 15.
  if (kcSel > 0x1F || (kcSel > 7 && kcSel < 0x0C)) {
    r.fail("kcSel", at + 72, kcSel);
  }
  const uint32_t kaSel = r.u32(at + 76);
  if (kaSel > 0x1F || (kaSel > 7 && kaSel < 0x10)) {
    r.fail("kaSel", at + 76, kaSel);
  }
  r.max32_or(at + 80, 7, 0xFF, "texCoordId");
  // A texture map may carry the "texture disabled" bit above its number.
  const uint32_t texMap = r.u32(at + 84) & ~0x100u;
  if (texMap > 7 && texMap != 0xFF) {
    r.fail("texMapId", at + 84, r.u32(at + 84));
  }
  r.max32_or(at + 88, 8, 0xFF, "channelId");
  r.max32(at + 92, 3, "tevSwapRas");
  r.max32(at + 96, 3, "tevSwapTex");
  r.max32(at + 100, 3, "indTexStage");
  r.max32(at + 104, 3, "indTexFormat");
  r.max32(at + 108, 7, "indTexBiasSel");
  r.max32(at + 112, 3, "indTexAlphaSel");
  // The gaps at 4 and 8 are why this is a list and not a limit.
  r.one_of32(at + 116, {0, 1, 2, 3, 5, 6, 7, 9, 10, 11}, "indTexMtxId");
  r.max32(at + 120, 6, "indTexWrapS");
  r.max32(at + 124, 6, "indTexWrapT");
  r.boolean(at + 128, "indTexUseOrigLOD");
  r.boolean(at + 129, "indTexAddPrev");
  r.zero8(at + 130, "tev stage pad");
  r.zero8(at + 131, "tev stage pad");
}

void check_gx(RecordReader& r) {
  r.one_of32(4, {1}, "msaaSamples");
  const size_t s = ShaderConfigAt;
  const uint8_t fogType = r.u8(s + 0);
  static constexpr bool kFogTypes[16] = {true,  false, true, false, true, true, true, true,
                                         false, false, true, false, true, true, true, true};
  // The range test comes first, because it keeps the table index within its 16 entries. Types 1,
  // 3, 8, 9 and 11 are refused.
  if (fogType > 15 || !kFogTypes[fogType]) {
    r.fail("fogType", s, fogType);
  }
  // The low three bits may hold anything: 0x07 passes, 0x08 fails.
  if ((r.u8(s + 2) & 0xF8) != 0) {
    r.fail("pad1", s + 2, r.u8(s + 2));
  }
  if (r.u8(s + 3) != 0 && r.u8(s + 3) != 181) {
    r.fail("pad2", s + 3, r.u8(s + 3));
  }
  // 26 entries of 8 bytes run from s + 4 to s + 212, where the swap table starts. The blocks below
  // follow one another the same way, so resizing one shifts all offsets after it.
  for (size_t i = 0; i < 26; ++i) {
    const size_t at = s + 4 + i * 8;
    r.max8(at + 0, 3, "attrType");
    // A component count: 2 or 3 for positions, 3 or 9 (NBT) for normals, 3 or 4 for
    // colours, 1 or 2 for texture coordinates; 0xFF for an attribute not sent.
    const uint8_t cnt = r.u8(at + 1);
    // Accepts 1 to 4, 9 and 0xFF for every attribute, without regard to which attribute it is.
    if (cnt != 0xFF && (cnt < 1 || (cnt > 4 && cnt != 9))) {
      r.fail("attribute cnt", at + 1, cnt);
    }
    if (r.u8(at + 2) > 5 && r.u8(at + 2) != 0xFF) {
      r.fail("attribute compType", at + 2, r.u8(at + 2));
    }
    r.boolean(at + 6, "attribute le");
    r.boolean(at + 7, "attribute nbt3");
  }
  for (size_t i = 0; i < 16; ++i) {
    r.max32(s + 212 + i * 4, 3, "tevSwapTable channel");
  }
  // All 16 stages are checked, including those beyond tevStageCount, so unused ones must hold
  // valid values too.
  for (size_t i = 0; i < 16; ++i) {
    check_tev_stage(r, s + 276 + i * 132);
  }
  // Only the ubershader builds without stages of its own.
  const uint32_t stages = r.u32(s + 2388);
  // Zero stages pass only together with the marker 181 at s + 3, which was itself checked above.
  if (stages > 16 || (stages == 0 && r.u8(s + 3) != 181)) {
    r.fail("tevStageCount", s + 2388, stages);
  }
  for (size_t i = 0; i < 4; ++i) {
    const size_t at = s + 2392 + i * 20;
    r.max32(at + 0, 1, "matSrc");
    r.max32(at + 4, 1, "ambSrc");
    r.max32(at + 8, 2, "diffFn");
    r.max32(at + 12, 2, "attnFn");
    r.boolean(at + 16, "lightingEnabled");
    r.zero8(at + 17, "colour channel pad");
    r.zero8(at + 18, "colour channel pad");
    r.zero8(at + 19, "colour channel pad");
  }
  for (size_t i = 0; i < 8; ++i) {
    const size_t at = s + 2472 + i * 20;
    r.max32(at + 0, 10, "texgen type");
    r.max32(at + 4, 21, "texgen src");
    const uint32_t mtx = r.u32(at + 8);
    // Multiples of 3 from 0 to 60: 30 passes, 31 fails.
    if (mtx > 60 || mtx % 3 != 0) {
      r.fail("texgen mtx", at + 8, mtx);
    }
    const uint32_t postMtx = r.u32(at + 12);
    // Allows 64, 67 and so on up to 121, plus 125. The latter needs its own test, as 125 - 64 = 61
    // is no multiple of 3.
    if (postMtx != 125 && (postMtx < 64 || postMtx > 121 || (postMtx - 64) % 3 != 0)) {
      r.fail("texgen postMtx", at + 12, postMtx);
    }
    r.boolean(at + 16, "texgen normalize");
    r.max8(at + 17, 7, "texgen embossSrc");
    r.zero8(at + 18, "texgen pad");
    r.zero8(at + 19, "texgen pad");
  }
  const size_t ac = s + 2632;
  r.max32(ac + 0, 7, "alpha comp0");
  r.max32(ac + 4, 255, "alpha ref0");
  r.max32(ac + 8, 3, "alpha op");
  r.max32(ac + 12, 7, "alpha comp1");
  r.max32(ac + 16, 255, "alpha ref1");
  for (size_t i = 0; i < 4; ++i) {
    const size_t at = s + 2652 + i * 16;
    r.max32(at + 0, 7, "indirect texCoordId");
    r.max32_or(at + 4, 7, 0xFF, "indirect texMapId");
    r.max32(at + 8, 8, "indirect scaleS");
    r.max32(at + 12, 8, "indirect scaleT");
  }
  r.max32(s + 2716, 4, "numIndStages");
  r.max32(2728, 7, "depthFunc");
  r.max32(2732, 3, "cullMode");
  r.max32(2736, 3, "blendMode");
  r.max32(2740, 7, "blendFacSrc");
  r.max32(2744, 7, "blendFacDst");
  r.max32(2748, 15, "blendOp");
  r.max32_or(2752, 255, 0xFFFFFFFF, "dstAlpha");
  r.finite_float(2756, "polygonOffset");
  r.finite_float(2760, "polygonOffsetScale");
  r.finite_float(2764, "polygonOffsetClamp");
  r.boolean(2768, "depthCompare");
  r.boolean(2769, "depthUpdate");
  r.boolean(2770, "alphaUpdate");
  r.boolean(2771, "colorUpdate");
}

std::mutex g_checkMutex;
// Indexed by shader type and guarded by g_checkMutex; an entry without a registered function is
// empty.
std::array<PipelineCheckFunction, ShaderTypeCount> g_checkFunctions;

}  // namespace

uint32_t pipeline_config_version(ShaderType type) {
  switch (type) {
    case ShaderType::Clear: return ClearPipelineConfigVersion;
    case ShaderType::GX: return GXPipelineConfigVersion;
    case ShaderType::Rml: return RmlPipelineConfigVersion;
  }
  return 0;
}

// Returns 0 for a value outside the enumeration, which check_pipeline_config takes as an unknown
// type.
size_t pipeline_config_size(ShaderType type) {
  switch (type) {
    case ShaderType::Clear: return ClearPipelineConfigSize;
    case ShaderType::GX: return GXPipelineConfigSize;
    case ShaderType::Rml: return RmlPipelineConfigSize;
  }
  return 0;
}

// Replaces the earlier function of that type. A type beyond the array makes at() throw
// std::out_of_range.
void set_pipeline_check_function(ShaderType type, PipelineCheckFunction check) {
  std::lock_guard<std::mutex> lock(g_checkMutex);
  g_checkFunctions.at(static_cast<size_t>(type)) = std::move(check);
}

std::string check_pipeline_config(ShaderType type, std::span<const uint8_t> config) {
  const size_t expected = pipeline_config_size(type);
  if (expected == 0) {
    return fmt::format("unknown shader type {}", static_cast<uint32_t>(type));
  }
  // The size must match exactly, since the reader below relies on every offset existing.
  if (config.size() != expected) {
    return fmt::format("{} bytes instead of {}", config.size(), expected);
  }
  RecordReader reader(config);
  if (reader.u32(0) != pipeline_config_version(type)) {
    return fmt::format("version {} instead of {}", reader.u32(0), pipeline_config_version(type));
  }
  switch (type) {
    case ShaderType::Clear: check_clear(reader); break;
    case ShaderType::GX: check_gx(reader); break;
    case ShaderType::Rml: check_rml_fields(reader); break;
  }
  std::string error = reader.take_error();
  if (!error.empty()) {
    return error;
  }
  // Fields in range can still combine into a record the owner cannot build.
  PipelineCheckFunction owner;
  {
    std::lock_guard<std::mutex> lock(g_checkMutex);
    // Copied under the lock and called after its release, so the function may register another one
    // or run a check itself without deadlock. The plain index is within range because unknown
    // types have already returned.
    owner = g_checkFunctions[static_cast<size_t>(type)];
  }
  // Without a registered function, passing the field checks is enough.
  return owner ? owner(config) : std::string();
}

}  // namespace doredo::gfx
