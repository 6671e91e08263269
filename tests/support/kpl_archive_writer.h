// Writers of the scene-graph archive format for tests, fuzz seeds and benchmarks: the
// archive itself (data block, relocation, public and extern tables, names), the object
// descriptions models are made of, and the packed key streams of animation curves. Both
// readers of the format (the game's scene-graph library and the studio's model reader)
// are tested against files made here, so nothing comes from a real disc.
//
// Every pointer a writer places goes through Archive::ptr, which also puts the slot in the
// relocation table: a pointer the table misses is a test's own choice (write the word with
// Archive::u32 instead). Offsets are data-block offsets, as the file stores them; the block
// opens with one reserved zero word, so no description lands at offset 0 and the helpers
// below can take 0 as "none".
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

namespace kpltest {

using Bytes = std::vector<uint8_t>;

// Big-endian stores into a byte vector, growing it as needed.
void put8(Bytes& b, size_t at, uint8_t v);
void put16(Bytes& b, size_t at, uint16_t v);
void put32(Bytes& b, size_t at, uint32_t v);
void putf(Bytes& b, size_t at, float v);
uint32_t float_bits(float v);

class Archive {
 public:
  Archive();

  // Appends n zero bytes at the given alignment and returns their offset.
  uint32_t reserve(size_t n, size_t align = 4);
  uint32_t bytes(const Bytes& b, size_t align = 4);
  uint32_t floats(const std::vector<float>& v);  // big-endian, aligned to 4
  uint32_t string(const std::string& s);  // zero-terminated

  void u8(uint32_t at, uint8_t v);
  void u16(uint32_t at, uint16_t v);
  void u32(uint32_t at, uint32_t v);
  void f32(uint32_t at, float v);

  // Stores `target` in the slot at `at` and enters the slot in the relocation table.
  void ptr(uint32_t at, uint32_t target);
  // Like ptr, but 0 leaves the slot zero and out of the table (a null pointer).
  void ptr_or_null(uint32_t at, uint32_t target);
  // A relocation entry only: the slot keeps its value; `at` may lie anywhere.
  void reloc(uint32_t at) { relocs_.push_back(at); }

  void add_public(const std::string& name, uint32_t offset) { publics_.push_back({name, offset}); }
  void add_extern(const std::string& name, uint32_t offset) { externs_.push_back({name, offset}); }
  void set_version(uint32_t v) { version_ = v; }

  Bytes& data() { return data_; }
  const Bytes& data() const { return data_; }
  const std::vector<uint32_t>& relocations() const { return relocs_; }

  // The whole file: header (with its true file size), data block, relocation, public and
  // extern tables, then the names in table order (public names first).
  Bytes finish() const;

 private:
  Bytes data_;
  std::vector<uint32_t> relocs_;
  std::vector<std::pair<std::string, uint32_t>> publics_, externs_;
  uint32_t version_ = 0;
};

// ---- Key streams ----------------------------------------------------------------------

// Low-level encoder for streams made byte by byte (odd headers, unknown opcodes, cut
// streams). Multi-byte numbers in a key stream are least significant byte first.
class KeyStream {
 public:
  // A pack header: `count` keys of opcode `op` (any of 0 to 15), continuation bytes as needed.
  KeyStream& header(uint8_t op, uint32_t count);
  // A key value or slope in the format `frac`: 0 a raw float; 0x20 | n signed 16-bit,
  // 0x40 | n unsigned 16-bit, 0x60 | n signed 8-bit, 0x80 | n unsigned 8-bit, each holding
  // v * 2^n rounded and clamped to its range; any other format writes nothing (it reads
  // nothing back either).
  KeyStream& value(uint8_t frac, float v);
  // The frame count between two keys: 7 bits a byte, least significant group first.
  KeyStream& wait(uint32_t frames);
  KeyStream& byte(uint8_t b);
  KeyStream& raw(const Bytes& b);
  const Bytes& bytes() const { return b_; }

 private:
  Bytes b_;
};

// Opcodes of a key.
enum KeyOp : uint8_t {
  kOpNone = 0,
  kOpConstant = 1,
  kOpLinear = 2,
  kOpSpline0 = 3,  // spline with zero end slope
  kOpSpline = 4,  // value and slope
  kOpSlope = 5,  // slope only; followed directly by the next key
  kOpKey = 6,  // step key (reported once)
};

struct Key {
  uint8_t op = kOpLinear;
  float value = 0;
  float slope = 0;
  int64_t wait = -1;  // frames to the next key; negative: no wait after this key
};

// The stream of `keys`: consecutive keys of one opcode share a pack header; each key
// writes what its opcode reads (1, 2, 3, 6: value; 4: value, slope; 5: slope; others
// nothing), then its wait when it has one.
Bytes encode_keys(uint8_t frac_value, uint8_t frac_slope, const std::vector<Key>& keys);
// Keys of one opcode at the given values, `wait` frames apart, a wait after every key
// (also the last) unless `trailing_wait` is false.
std::vector<Key> keys_of(uint8_t op, const std::vector<float>& values, uint32_t wait, bool trailing_wait = true);

// ---- Descriptions ---------------------------------------------------------------------
// Each writer appends one description and returns its offset; pointer fields take data
// offsets, 0 for none.

struct Joint {
  uint32_t class_name = 0;
  uint32_t flags = 0;
  uint32_t child = 0, next = 0;
  uint32_t u = 0;  // first display object, spline or particle list, by the flags
  float rotation[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
  float position[3] = {0, 0, 0};
  uint32_t mtx = 0;  // 3 x 4 inverse bind matrix
  uint32_t robj = 0;  // first reference object
};
uint32_t joint(Archive& a, const Joint& j);  // 64 bytes
uint32_t matrix34(Archive& a, const float m[12]);  // 48 bytes, rows of four

uint32_t dobj(Archive& a, uint32_t next, uint32_t mobj, uint32_t pobj);  // 16 bytes

struct PObj {
  uint32_t next = 0;
  uint32_t verts = 0;  // attribute list (vtx_descs)
  uint16_t flags = 0;  // 0x1000 shape set, 0x2000 envelope; culling in bits 14-15
  uint16_t n_display = 0;
  uint32_t display = 0;
  uint32_t u = 0;  // joint, shape set, or envelope pointer list
};
uint32_t pobj(Archive& a, const PObj& p);  // 24 bytes

struct VtxAttr {
  uint32_t attr = 9, type = 1, cnt = 1, comp = 4;
  uint8_t frac = 0;
  uint16_t stride = 0;
  uint32_t array = 0;
};
// The attribute list, closed by an entry of attribute 255.
uint32_t vtx_descs(Archive& a, const std::vector<VtxAttr>& attrs);

// Envelope lists: one list of (joint description, weight) per matrix slot; returns the
// zero-ended list of pointers to them.
uint32_t envelopes(Archive& a, const std::vector<std::vector<std::pair<uint32_t, float>>>& envs);

struct ShapeSet {
  uint16_t flags = 0, nb_shape = 0;
  int32_t nb_vertex_index = 0, nb_normal_index = 0;
  uint32_t vertex_desc = 0, vertex_idx_list = 0, normal_desc = 0, normal_idx_list = 0;
};
uint32_t shape_set(Archive& a, const ShapeSet& s);  // 28 bytes
// One 24-byte attribute entry (no terminator), as a shape set's vertex or normal description.
uint32_t vtx_desc(Archive& a, const VtxAttr& v);
// A list of pointers, one per entry (0 entries stay null); with `terminated` a zero word follows.
uint32_t ptr_list(Archive& a, const std::vector<uint32_t>& targets, bool terminated = false);

// A display list: primitives of GX commands, padded with zeros to a multiple of 32 bytes.
class DisplayList {
 public:
  DisplayList& prim(uint8_t op, uint16_t nverts);
  DisplayList& u8(uint8_t v);
  DisplayList& u16(uint16_t v);
  DisplayList& f32(float v);
  DisplayList& s16(int16_t v) { return u16(uint16_t(v)); }
  Bytes padded() const;
  uint16_t n32() const { return uint16_t((b_.size() + 31) / 32); }
  const Bytes& bytes() const { return b_; }

 private:
  Bytes b_;
};
// Writes the list at 32-byte alignment; the pair is (offset, length in 32-byte units).
std::pair<uint32_t, uint16_t> display_list(Archive& a, const DisplayList& d);

struct MObj {
  uint32_t class_name = 0;
  uint32_t render_mode = 0;
  uint32_t tobj = 0;
  uint32_t mat = 0;
  uint32_t render = 0;
  uint32_t pe = 0;
};
uint32_t mobj(Archive& a, const MObj& m);  // 24 bytes
struct Colour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};
uint32_t material(Archive& a, Colour ambient, Colour diffuse, Colour specular, float alpha, float shininess);  // 20
uint32_t pe_desc(Archive& a, const uint8_t bytes12[12]);

struct TObj {
  uint32_t class_name = 0;
  uint32_t next = 0;
  uint32_t id = 0;
  uint32_t src = 4;  // texture-coordinate generation source (4: the first coordinate set)
  float rotate[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
  float translate[3] = {0, 0, 0};
  uint32_t wrap_s = 1, wrap_t = 1;
  uint8_t repeat_s = 1, repeat_t = 1;
  uint32_t flags = 0;
  float blending = 1;
  uint32_t mag_filter = 1;
  uint32_t image = 0, tlut = 0, lod = 0, tev = 0;
};
uint32_t tobj(Archive& a, const TObj& t);  // 92 bytes

struct ImageDesc {
  uint32_t data = 0;
  uint16_t width = 0, height = 0;
  uint32_t format = 0;
  uint32_t mipmap = 0;
  float min_lod = 0, max_lod = 0;
};
uint32_t image_desc(Archive& a, const ImageDesc& d);  // 24 bytes
// Texel data (32-byte aligned) with its description.
uint32_t image(Archive& a, uint16_t w, uint16_t h, uint32_t format, const Bytes& texels);
uint32_t tlut_desc(Archive& a, uint32_t data, uint32_t format, uint32_t name, uint16_t n_entries);  // 16
uint32_t tev_desc(Archive& a, const uint8_t bytes32[32]);

// Animations.
struct Curve {
  uint8_t type = 0;
  uint8_t frac_value = 0, frac_slope = 0;
  float startframe = 0;
  Bytes keys;
  bool null_stream = false;  // the description names no stream (ad 0)
};
// The key streams and the chain of curve descriptions (20 bytes each); returns the first.
uint32_t curves(Archive& a, const std::vector<Curve>& c);
uint32_t aobj(Archive& a, uint32_t flags, float end_frame, uint32_t fobj, uint32_t obj_id = 0);  // 16
uint32_t anim_joint(Archive& a, uint32_t child, uint32_t next, uint32_t aobj, uint32_t robj_anim = 0,
                    uint32_t flags = 0);  // 20
uint32_t mat_anim_joint(Archive& a, uint32_t child, uint32_t next, uint32_t matanim);  // 12
uint32_t mat_anim(Archive& a, uint32_t next, uint32_t aobj, uint32_t texanim, uint32_t renderanim = 0);  // 16
struct TexAnim {
  uint32_t next = 0;
  uint32_t id = 0;
  uint32_t aobj = 0;
  uint32_t image_table = 0, tlut_table = 0;
  uint16_t n_images = 0, n_tluts = 0;
};
uint32_t tex_anim(Archive& a, const TexAnim& t);  // 24
uint32_t shape_anim_joint(Archive& a, uint32_t child, uint32_t next, uint32_t dobjs);  // 12
uint32_t shape_anim_dobj(Archive& a, uint32_t next, uint32_t shape_anims);  // 8
uint32_t shape_anim(Archive& a, uint32_t next, uint32_t aobj);  // 8

// Reference objects: the kind and sub-kind in `flags` (0x80000000 active). For a joint
// reference `u` is the joint description (a pointer); for a limit the float; for a hint
// the hint description (a pointer).
uint32_t robj_joint(Archive& a, uint32_t next, uint32_t flags, uint32_t joint_desc);
uint32_t robj_limit(Archive& a, uint32_t next, uint32_t flags, float limit);
uint32_t robj_hint(Archive& a, uint32_t next, uint32_t flags, uint32_t hint);
uint32_t ik_hint(Archive& a, float bone_length, float rotate_x);  // 8

struct Spline {
  uint8_t type = 0;
  int16_t numcv = 0;
  float tension = 0;
  float total = 0;
  std::vector<float> cv;  // three per point
  std::vector<float> seg;  // segment starts, fractions of the length
  std::vector<float> poly;  // five per segment
};
uint32_t spline(Archive& a, const Spline& s);  // 24 bytes and its arrays

// A byte-code expression reference object driving `track` of its owner (flags: the
// reference kind and its active bit, or'ed with the track): the code and its zero-ended
// argument list of (value mask, joint description) pairs.
uint32_t robj_bytecode(Archive& a, uint32_t next, uint32_t flags, const Bytes& code,
                       const std::vector<std::pair<uint32_t, uint32_t>>& args);

// World objects, cameras and lights.
uint32_t wobj(Archive& a, float x, float y, float z, uint32_t robj = 0);  // 20 bytes

struct Camera {
  uint32_t class_name = 0;
  uint16_t flags = 0;  // 1: an up vector instead of a roll
  uint16_t projection = 1;  // 1 perspective (56 bytes), 2 frustum, 3 orthographic (64 bytes)
  int16_t viewport[4] = {0, 640, 0, 480};  // left, right, top, bottom
  uint16_t scissor[4] = {0, 640, 0, 480};
  uint32_t eye = 0, interest = 0;  // world objects
  float roll = 0;
  uint32_t up = 0;  // three floats
  float near_plane = 1, far_plane = 100;
  float params[4] = {45, 4.0f / 3.0f, 0, 0};  // field of view and aspect, or the four edges
};
uint32_t camera(Archive& a, const Camera& c);

struct Light {
  uint32_t class_name = 0;
  uint32_t next = 0;
  uint16_t flags = 0;  // kind in bits 0-1, then diffuse, specular, alpha ...
  uint16_t attn_flags = 0;  // bit 0: raw attenuation parameters
  Colour colour;
  uint32_t position = 0, interest = 0;  // world objects
  uint32_t params = 0;
};
uint32_t light(Archive& a, const Light& l);  // 28 bytes
// A point light's brightness at a distance and its fall-off function.
uint32_t point_light_params(Archive& a, float ref_br, float ref_dist, uint32_t dist_func);  // 12

// The engine's camera set: the camera description and a zero-ended list of its animations
// (0 for none), as a map's scene and a camera archive name it.
uint32_t camera_set(Archive& a, uint32_t camera, const std::vector<uint32_t>& anims = {});  // 8 bytes

// A model set (joint, animations, material animations, shape animations: zero-ended
// pointer lists, 0 for none) and the scene whose public symbol "scene_data" lists sets;
// a room's map scene also names its camera description, its lights (a zero-ended list) and
// its fog description (through a word that holds its address).
struct ModelSet {
  uint32_t joint = 0;
  std::vector<uint32_t> anims, mat_anims, shape_anims;
};
uint32_t model_set(Archive& a, const ModelSet& s);  // 16 bytes
uint32_t scene(Archive& a, const std::vector<uint32_t>& sets, uint32_t camera = 0,
               const std::vector<uint32_t>& lights = {}, uint32_t fog = 0);  // registers "scene_data"

}  // namespace kpltest
