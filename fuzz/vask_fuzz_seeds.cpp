// Writes the seed corpus of the fuzz targets whose inputs the tests' own writers can make
// (archives, modules, cards and saves, settings, renderer rows, textures, collision,
// particles, effects, scene graphs, messages, fonts, scripts, zips and updates): small valid
// inputs, and for the targets that take any bytes a few plain ones to start from. Each
// target's seeds go into a folder of their own.
// Usage: vask_fuzz_seeds <folder>; creates <folder>/<target>/<name>.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <initializer_list>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include <unistd.h>

#include <zlib.h>

#include "doredo/card/CardRawFile.hpp"
#include "doredo/webgpu/gpu_cache_row.hpp"
#include "extern/doredo/lib/gfx/pipeline_records.hpp"
#include "pc_zip.h"
#include "support/colsys_file_writer.h"
#include "support/dds_test_writer.h"
#include "support/flare_file_writer.h"
#include "support/fsys_test_writer.h"
#include "support/game_data_fixture.h"
#include "support/game_disc_writer.h"
#include "support/kpl_archive_writer.h"
#include "support/kx_texture_writer.h"
#include "support/language_disc_writer.h"
#include "support/mirto_card_writer.h"
#include "support/particle_emitter_writer.h"
#include "support/picture_writer.h"
#include "support/script_image_writer.h"
#include "support/temp_folder.h"
#include "support/png_test_writer.h"
#include "support/word_sheet_writer.h"
#include "support/wzx_writer.h"
#include "support/zip_test_writer.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

void save(const fs::path& dir, const std::string& name, const Bytes& data) {
  fs::create_directories(dir);
  FILE* f = std::fopen((dir / name).c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

void be32(Bytes& b, size_t at, uint32_t v) { fsys_test::put32(b, at, v); }

void rel(Bytes& m, size_t at, uint16_t offset, uint8_t type, uint8_t section, uint32_t addend) {
  m[at] = uint8_t(offset >> 8), m[at + 1] = uint8_t(offset);
  m[at + 2] = type, m[at + 3] = section;
  be32(m, at + 4, addend);
}

// A room module: code, data and zero-filled sections, relocations of every kind against
// itself and the main program, and start and end code that publish and clear a global.
Bytes room_module() {
  enum : uint8_t { ADDR32 = 1, ADDR16 = 3, LO = 4, HI = 5, HA = 6, REL24 = 10, NOP = 201, SECTION = 202, END = 203 };
  Bytes m(0x300, 0);
  be32(m, 0x00, 5);
  be32(m, 0x0C, 4);
  be32(m, 0x10, 0x40);
  be32(m, 0x1C, 2);
  be32(m, 0x28, 0x80);
  be32(m, 0x2C, 16);
  m[0x30] = 1, m[0x31] = 1;
  be32(m, 0x34, 0);
  be32(m, 0x38, 0x30);
  be32(m, 0x48, 0x200 | 1), be32(m, 0x4C, 0x40);  // code
  be32(m, 0x50, 0x240), be32(m, 0x54, 0x40);  // data
  be32(m, 0x58, 0), be32(m, 0x5C, 0x20);  // zero-filled
  be32(m, 0x80, 5), be32(m, 0x84, 0xA0);
  be32(m, 0x88, 0), be32(m, 0x8C, 0x110);
  size_t at = 0xA0;
  for (auto [o, t, s, a] : {std::tuple{0, SECTION, 2, 0},
                            {0, ADDR32, 2, 8},
                            {4, LO, 3, 0},
                            {2, HI, 2, 0},
                            {2, ADDR16, 2, 4},
                            {4, REL24, 1, 0},
                            {4, NOP, 0, 0},
                            {0, HA, 2, 0},
                            {0, SECTION, 1, 0},
                            {0xA, HA, 2, 0},
                            {4, LO, 2, 0},
                            {0, END, 0, 0}}) {
    rel(m, at, uint16_t(o), uint8_t(t), uint8_t(s), uint32_t(a));
    at += 8;
  }
  at = 0x110;
  for (auto [o, t, s, a] : {std::tuple{0, SECTION, 1, 0},
                            {2, HA, 0, 0x80400000},
                            {4, LO, 0, 0x80400000},
                            {0x2E, HA, 0, 0x80400000},
                            {4, LO, 0, 0x80400000},
                            {0, END, 0, 0}}) {
    rel(m, at, uint16_t(o), uint8_t(t), uint8_t(s), uint32_t(a));
    at += 8;
  }
  const uint32_t code[] = {0x3C600000, 0x38630000, 0x3C800000, 0x38840000, 0x9421FFF0, 0x90810008,
                           0x7C3F0B78, 0x80BF0008, 0x90A30000, 0x38210010, 0x4E800020, 0x00000000,
                           0x3C600000, 0x38630000, 0x38000000, 0x90030000, 0x4E800020};
  for (size_t i = 0; i < sizeof code / 4; ++i) be32(m, 0x200 + 4 * i, code[i]);
  Bytes input{2};  // 32 bytes for the zero-filled section
  input.insert(input.end(), m.begin(), m.end());
  return input;
}

Bytes file_bytes(const fs::path& path, size_t limit) {
  Bytes b(std::min<size_t>(fs::file_size(path), limit));
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr || std::fread(b.data(), 1, b.size(), f) != b.size()) b.clear();
  if (f != nullptr) std::fclose(f);
  return b;
}

// Pipeline rows: the first byte is the type.
Bytes row(uint8_t type, const Bytes& blob) {
  Bytes r{type};
  r.insert(r.end(), blob.begin(), blob.end());
  return r;
}

Bytes drawing_gx_record() {
  Bytes r = gfx_test::gx_record();
  const size_t s = 8;
  auto attr = [&](size_t a, uint8_t type, uint8_t cnt, uint8_t comp, uint8_t offset) {
    r[s + 4 + a * 8] = type, r[s + 4 + a * 8 + 1] = cnt, r[s + 4 + a * 8 + 2] = comp, r[s + 4 + a * 8 + 3] = offset;
    r[s + 4 + a * 8 + 6] = 0;
  };
  attr(9, 1, 3, 4, 0);
  attr(10, 1, 9, 4, 12);
  attr(11, 1, 4, 5, 48);
  attr(13, 1, 2, 4, 52);
  r[s + 1] = 60;
  gfx_test::put32(r, s + 2472 + 4, 4);  // texgen 0 from TEX0
  const size_t st = s + 276;
  const uint32_t color[4] = {15, 8, 10, 15}, alpha[4] = {7, 4, 5, 7};
  for (size_t i = 0; i < 4; ++i)
    gfx_test::put32(r, st + 4 * i, color[i]), gfx_test::put32(r, st + 16 + 4 * i, alpha[i]);
  gfx_test::put32(r, st + 80, 0);
  gfx_test::put32(r, st + 84, 0);
  gfx_test::put32(r, st + 88, 4);
  return r;
}

Bytes pattern(size_t size, uint8_t step, uint8_t start) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = uint8_t(start + i * step);
  return b;
}

void put_be(Bytes& b, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}
void put_le(Bytes& b, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A display list input of the engine's reader: the attribute count, the 24-byte
// big-endian attribute records (attribute, kind, component count and type, fraction,
// stride, array), then the list itself.
struct Attr {
  uint32_t attr, kind, count, type;
};
Bytes display_list_input(const std::vector<Attr>& attrs, uint8_t primitive, uint16_t vertices, size_t vertex_bytes) {
  Bytes b{uint8_t(attrs.size())};
  for (const Attr& a : attrs) {
    put_be(b, a.attr, 4), put_be(b, a.kind, 4), put_be(b, a.count, 4), put_be(b, a.type, 4);
    put_be(b, 0, 1), put_be(b, 0, 1), put_be(b, 0, 2), put_be(b, 0, 4);
  }
  b.push_back(primitive);
  put_be(b, vertices, 2);
  const Bytes data = pattern(vertices * vertex_bytes, 17, 3);
  b.insert(b.end(), data.begin(), data.end());
  b.push_back(0);  // a NOP after the primitive
  return b;
}

// A zip of one deflated entry, as the update archives hold them: local record, data,
// central record and end record.
Bytes deflated_zip(const std::string& name, const Bytes& content) {
  Bytes packed(compressBound(uLong(content.size())) + 64);
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  z.next_in = const_cast<Bytef*>(content.data());
  z.avail_in = uInt(content.size());
  z.next_out = packed.data();
  z.avail_out = uInt(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  const uint32_t crc = uint32_t(crc32(0, content.data(), uInt(content.size())));
  Bytes b;
  put_le(b, 0x04034b50, 4), put_le(b, 20, 2), put_le(b, 0, 2), put_le(b, 8, 2), put_le(b, 0, 4);
  put_le(b, crc, 4), put_le(b, packed.size(), 4), put_le(b, content.size(), 4);
  put_le(b, name.size(), 2), put_le(b, 0, 2);
  b.insert(b.end(), name.begin(), name.end());
  b.insert(b.end(), packed.begin(), packed.end());
  const size_t central = b.size();
  put_le(b, 0x02014b50, 4), put_le(b, 20, 2), put_le(b, 20, 2), put_le(b, 0, 2), put_le(b, 8, 2), put_le(b, 0, 4);
  put_le(b, crc, 4), put_le(b, packed.size(), 4), put_le(b, content.size(), 4);
  put_le(b, name.size(), 2), put_le(b, 0, 2), put_le(b, 0, 2), put_le(b, 0, 2), put_le(b, 0, 2), put_le(b, 0, 4);
  put_le(b, 0, 4);
  b.insert(b.end(), name.begin(), name.end());
  const size_t central_size = b.size() - central;
  put_le(b, 0x06054b50, 4), put_le(b, 0, 2), put_le(b, 0, 2), put_le(b, 1, 2), put_le(b, 1, 2);
  put_le(b, central_size, 4), put_le(b, central, 4), put_le(b, 0, 2);
  return b;
}

// A font bank as the game opens it, after the target's two bytes (font index, cell
// width): the glyph count, the offset of the pixels, 8-byte glyph records (code, width,
// height, y offset, pixel offset) and 4-bit pixels, two to a byte.
Bytes font_bank_input() {
  struct Glyph {
    uint16_t code;
    uint8_t width, height;
    int8_t yoff;
  };
  const Glyph glyphs[] = {{0x48, 8, 12, 4}, {0x61, 6, 8, 6}, {0x3042, 12, 12, 2}, {0x20, 0, 1, 0}};
  const uint32_t data = 16 + 8 * uint32_t(std::size(glyphs));
  Bytes bank(data, 0);
  bank[0] = 0, bank[1] = uint8_t(std::size(glyphs));
  bank[4] = uint8_t(data >> 24), bank[5] = uint8_t(data >> 16), bank[6] = uint8_t(data >> 8), bank[7] = uint8_t(data);
  uint32_t off = 0;
  for (size_t i = 0; i < std::size(glyphs); ++i) {
    uint8_t* r = bank.data() + 16 + i * 8;
    r[0] = uint8_t(glyphs[i].code >> 8), r[1] = uint8_t(glyphs[i].code);
    r[2] = glyphs[i].width, r[3] = glyphs[i].height, r[4] = uint8_t(glyphs[i].yoff);
    r[5] = uint8_t(off >> 16), r[6] = uint8_t(off >> 8), r[7] = uint8_t(off);
    off += uint32_t(glyphs[i].width + 1) / 2 * glyphs[i].height;
  }
  const Bytes pixels = pattern(off, 0x11, 0x08);
  bank.insert(bank.end(), pixels.begin(), pixels.end());
  Bytes input{1, 20};
  input.insert(input.end(), bank.begin(), bank.end());
  return input;
}

}  // namespace

// A scene-graph archive: a joint "scene" with an opaque lit material on a triangle and a
// child joint, and an animation "anim" turning it. The material's alpha is `alpha`; with
// `texture` 1 it carries an 8 x 8 I8 image of the archive, with 2 an image whose word
// names no archive (it is not relocated), with 3 a C8 image with a palette of the archive.
Bytes kpl_scene(float alpha = 1.0f, int texture = 0) {
  kpltest::Archive a;
  kpltest::Joint root;
  root.flags = 0x40000u;  // opaque display objects
  const uint32_t root_at = kpltest::joint(a, root);
  kpltest::Joint leaf;
  leaf.position[1] = 1.0f;
  a.ptr(root_at + 8, kpltest::joint(a, leaf));
  kpltest::DisplayList tri;
  tri.prim(0x90, 3);  // triangles
  const float corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (const auto& c : corners) tri.f32(c[0]).f32(c[1]).f32(c[2]);
  const auto [tri_at, tri_n] = kpltest::display_list(a, tri);
  kpltest::PObj poly;
  poly.verts = kpltest::vtx_descs(a, {kpltest::VtxAttr{}});  // position, direct, three floats
  poly.n_display = tri_n;
  poly.display = tri_at;
  kpltest::MObj mat;
  mat.render_mode = 0x4u | 0x1u;  // lit material colour
  mat.mat = kpltest::material(a, {40, 40, 40, 255}, {200, 150, 100, 255}, {255, 255, 255, 255}, alpha, 20.0f);
  if (texture != 0) {
    kpltest::TObj t;
    if (texture == 3) {
      t.image = kpltest::image(a, 8, 8, 9, Bytes(64, 3));  // C8
      t.tlut = kpltest::tlut_desc(a, a.bytes(Bytes(512, 0x44), 32), 1, 0, 256);
    } else if (texture == 2) {
      t.image = a.reserve(24);
      a.u32(t.image, 0x7FFF0000u);  // a word no archive holds, not relocated
      a.u16(t.image + 4, 8);
      a.u16(t.image + 6, 8);
      a.u32(t.image + 8, 1);
    } else {
      t.image = kpltest::image(a, 8, 8, 1, Bytes(64, 7));  // I8
    }
    mat.tobj = kpltest::tobj(a, t);
  }
  a.ptr(root_at + 16, kpltest::dobj(a, 0, kpltest::mobj(a, mat), kpltest::pobj(a, poly)));
  kpltest::Curve turn;
  turn.type = 1;  // rotation x
  turn.keys = kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpLinear, {0.0f, 1.0f}, 10, false));
  const uint32_t anim = kpltest::anim_joint(a, 0, 0, kpltest::aobj(a, 0, 20.0f, kpltest::curves(a, {turn})));
  a.add_public("scene", root_at);
  a.add_public("anim", anim);
  return a.finish();
}

// Input of the display-list reader's fuzz target: an attribute count, the big-endian
// attribute records (array words are offsets from the list's start), then the list.
Bytes display_list_input(const std::vector<kpltest::VtxAttr>& attrs, const Bytes& list) {
  Bytes b = {uint8_t(attrs.size())};
  for (const kpltest::VtxAttr& v : attrs) {
    const size_t at = b.size();
    b.resize(at + 24, 0);
    be32(b, at, v.attr);
    be32(b, at + 4, v.type);
    be32(b, at + 8, v.cnt);
    be32(b, at + 12, v.comp);
    b[at + 16] = v.frac;
    b[at + 18] = uint8_t(v.stride >> 8), b[at + 19] = uint8_t(v.stride);
    be32(b, at + 20, v.array);
  }
  b.insert(b.end(), list.begin(), list.end());
  return b;
}

// A room collision file of two objects whose blocks share offsets: the first object's walk
// grid has no cells, and names the second's header where its cells would begin (accepted:
// an empty array claims nothing); with `asCheckList` the second object's grid header is also
// the first object's check list (refused).
Bytes shared_offsets(bool asCheckList) {
  colwriter::File f(2);
  const uint32_t tris = f.tris(colwriter::floor_square(-10, -10, 10, 10, 0.0f, 0x12, 0x21));
  colwriter::Object a, b;
  b.models[0] = f.grid(tris, 2, 2, 2, 10, 10, -10, -10, std::vector<std::vector<uint32_t>>(4, {0, 1}));
  a.models[0] = f.grid(0, 0, 0, 0, 0, 0, 0, 0, {});
  f.put32(a.models[0] + 8, b.models[0]);
  if (asCheckList) a.models[3] = b.models[0];
  f.object(0, a);
  f.object(1, b);
  return f.bytes();
}

// Particle banks of version 67 (first id 10) past the header checks: textured, lit,
// orbiting, trailing and point particles whose programs loop, change colour and size and
// start children, over an I4 group and a C8 group with a palette per image.
Bytes particle_bank(bool groups_only_i4) {
  constexpr uint32_t kTextured = 0x400, kTrail = 0x100000, kLit = 0x80000000u, kOrbit = 0x4, kFirst = 0x8;
  constexpr uint32_t kPoint = 0x40000000u, kReady = 0x100;
  std::vector<ptcl::Emitter> lists(4);
  lists[0].kind = kTextured | kFirst | kReady;
  lists[0].life = 30;
  lists[0].random = 0.5f;
  lists[0].vel[1] = 0.2f;
  lists[0].program =
      ptcl::Program().loop(3).prim(4, 255, 128, 0, 200).wait(2).loop_end().child(11).size(10, 2.0f).end();
  lists[1].kind = kTextured | kTrail | kLit | kFirst;
  lists[1].group = 1;
  lists[1].life = 20;
  lists[1].vel[0] = 0.5f;
  lists[1].program = ptcl::Program().gravity(-0.01f).friction(0.9f).vec(0x90, 1, 0, 0).wait(5).end();
  lists[2].type = 1;
  lists[2].kind = kOrbit | kFirst | kReady;
  lists[2].radius = 2.0f;
  lists[2].program = ptcl::Program().child_gen(13).wait(20).end();
  lists[3].kind = kPoint | kReady;
  lists[3].size = 8.0f;
  lists[3].program = ptcl::Program().size(6, 42.6f).wait(8).end();
  std::vector<Bytes> records;
  for (const ptcl::Emitter& e : lists) records.push_back(ptcl::record(e));
  std::vector<gamedisc::ParticleGroup> groups(groups_only_i4 ? 1 : 2);
  groups[0].fmt = 0, groups[0].w = 8, groups[0].h = 8, groups[0].num = 2;
  groups[0].images = {Bytes(32, 0x11), Bytes(32, 0x22)};
  if (!groups_only_i4) {
    groups[1].fmt = 9, groups[1].w = 8, groups[1].h = 4, groups[1].num = 2;
    groups[1].images = {Bytes(32, 1), Bytes(32, 2)};
    groups[1].palettes = {Bytes(512, 0xA1), Bytes(512, 0xA2)};
  }
  return gamedisc::particle_file(67, 10, records, groups, {10, 11, 13});
}

// A bank whose particles start a generator of their own list at birth, one particle a
// step each: the generators double every step.
Bytes particle_generators_at_birth() {
  std::vector<ptcl::Emitter> lists(1);
  lists[0].gen_life = 100;
  lists[0].life = 1000;
  lists[0].program = ptcl::Program().child_gen(10).raw({0x3F, 0xFF});
  std::vector<gamedisc::ParticleGroup> groups(1);
  groups[0].fmt = 0, groups[0].w = 8, groups[0].h = 8, groups[0].num = 1;
  groups[0].images = {Bytes(32, 0x11)};
  return gamedisc::particle_file(67, 10, {ptcl::record(lists[0])}, groups, {10});
}

// Effect entries as the move-effect loader reads them from a sequence buffer, one record
// after another: kinds 0 to 12, with embedded textures where the kind takes one.
std::vector<wzxw::Payload> effect_payloads() {
  using namespace wzxw;
  const Bytes tex = texture_image();
  return {
      fade(60, 1, {{{0, 0, 0, 10}, {200, 100, 50, 20}, 30}, {{1, 2, 3, 4}, {5, 6, 7, 8}, -1}}, 0, 0x4),
      bolt(120, BoltParams{}, tex),
      electron(90),
      lightning(60, tex),
      trace(30, 20, tex),
      leaves(60, LeavesParams{}),
      sea(60, 10, 7),
      surf(60),
      envmap(60, 1, 2, {{0.0f, 1.0f, 12}, {1.0f, 0.5f, 24}}),
      blur(90, 2, {{0.0f, 0.6f, 90}}),
      aura(60, 31),
      billboard(60, 2, 77, 1),
      warp(60, 2, 3.0f, 0.5f, 0.25f, tex),
  };
}

Bytes effect_records(const std::vector<wzxw::Payload>& payloads) {
  Bytes b;
  for (const wzxw::Payload& p : payloads) wzxw::write_payload(b, p);
  return b;
}

// The card save task's input: the save file's entry, another file's entry, the three slot
// headers, the tasks' choice and the bytes of the rest (see card_task_fuzz.cpp). Counters
// are given per slot; `legacy` seals the headers as the legacy PC form does (little-endian
// sums). Tasks 0 load, 1 save, 2 check, 3 quiet load, 4-7 the battle modes' stores, 8 the
// trade save, 9 a first save, 10 a debug save, 11 the delete.
Bytes card_task_card(const std::vector<int64_t>& counters, bool legacy, bool ours, uint8_t fill,
                     const std::vector<uint8_t>& tasks) {
  Bytes b(64 * 2 + 3 * 32, 0);
  const auto put_be = [&b](size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24), b[at + 1] = uint8_t(v >> 16), b[at + 2] = uint8_t(v >> 8), b[at + 3] = uint8_t(v);
  };
  const auto put_le = [&b](size_t at, uint32_t v) {
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8), b[at + 2] = uint8_t(v >> 16), b[at + 3] = uint8_t(v >> 24);
  };
  if (ours) {
    std::memcpy(&b[0], "RQ4E01", 6);
    std::memcpy(&b[8], "vexlorn_brekkaton", 17);
    put_be(44, 64), put_be(60, 0);
  }
  b[57] = 48;
  std::memcpy(&b[64], "GZZE01", 6);
  std::memcpy(&b[72], "other", 5);
  b[121] = 1;
  for (size_t i = 0; i < counters.size() && i < 3; ++i) {
    const size_t h = 128 + i * 32;
    b[h] = b[h + 1] = 1;
    uint32_t sum = 0;
    if (legacy) {
      put_le(h + 4, uint32_t(counters[i]));
      for (int w = 0; w < 8; ++w)
        sum += uint32_t(b[h + w * 4]) | uint32_t(b[h + w * 4 + 1]) << 8 | uint32_t(b[h + w * 4 + 2]) << 16 |
               uint32_t(b[h + w * 4 + 3]) << 24;
      put_le(h + 12, 0u - sum);
    } else {
      put_be(h + 4, uint32_t(counters[i]));
      for (int w = 0; w < 8; ++w) {
        const size_t at = h + size_t(w) * 4;
        sum += uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
      }
      put_be(h + 12, 0u - sum);
    }
  }
  for (size_t i = 0; i < 5; ++i) b.push_back(i < tasks.size() ? tasks[i] : 0);
  const Bytes body = fsys_test::text_like(1024, fill);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// Field scripts: the first byte picks the function to run (bit 7: register again after the
// run), the rest is the image.
Bytes script_seed(uint8_t pick, const scriptw::Image& image) {
  Bytes b = {pick};
  const Bytes i = image.build();
  b.insert(b.end(), i.begin(), i.end());
  return b;
}

void script_seeds(const fs::path& dir) {
  using namespace scriptw;
  {
    Image im;
    Code c;
    c.push(7).push(2).binary(21);  // 3
    c.push(0x40400000).binary(20, kFloat, kInt);  // 9.0
    c.push(2).binary(22, kInt, kFloat);  // 1.0
    c.push(5).binary(23, kInt, kFloat);  // 6.0
    c.push(0).binary(21, kInt, kFloat);  // divided by 0
    c.push(3).binary(24, kInt, kFloat).op(18).u8(kFloat).op(17).u8(kFloat);
    c.push(6).push(3).binary(13).push(8).binary(14).op(18).u8(kInt).op(17).u8(kInt);
    for (uint8_t cmp = 25; cmp <= 30; ++cmp) c.push(4).push(0x40800000).binary(cmp, kFloat, kInt).pop(1);
    c.push(1).push(0).binary(33).push(0).binary(34).op(2).op(9).op(0).op(1);
    im.functions = {c};
    save(dir, "arithmetic.bin", script_seed(0, im));
  }
  {
    // Globals, one of them relocated, and every way of reaching a variable.
    Image im;
    im.globals = {0x01020304, 0x10, 0, 0};
    im.relocs = {24 + 4 + 4};  // global 1 of a one-function image
    Code c;
    c.push(1).push(42).binary(31, kInt, kGlobalInt).pop(1);
    c.push(0).push(0x40A00000).binary(31, kFloat, kFrameInt).pop(1);
    c.push(0).op(19).u8(kGlobalInt).pop(1);
    c.push(2).op(15).u8(kGlobalInt).pop(2);
    c.push(0).op(16).u8(kGlobalInt).u16(3).pop(3);
    c.push(0).op(16).u8(kGlobalInt | kAddress).u16(2).pop(2);
    c.push(2).push(11).push(22).op(32).u8(kInt).u8(kGlobalInt).u16(2).pop(2);
    c.push(0).push(2).op(32).u8(kGlobalInt).u8(kFrameInt).u16(2).pop(2);
    c.push(0).op(19).u8(kFrameInt | kAddress).pop(1);
    c.op(1);
    im.functions = {c};
    save(dir, "variables.bin", script_seed(0, im));
    save(dir, "variables_again.bin", script_seed(0x80, im));
  }
  {
    // A call with two arguments and a local that adds them into its frame and returns,
    // and a call of a function the image does not have.
    Image im;
    Code main;
    main.push(10).push(20).push(0).call(1, 2, 1).pop(3).call(9, 0, 0).op(1);
    Code add;
    add.push(0).push(0).op(19).u8(kFrameInt).push(1).op(19).u8(kFrameInt).binary(23).binary(31, kInt, kFrameInt);
    add.pop(1).op(5);
    im.functions = {main, add};
    save(dir, "calls.bin", script_seed(0, im));
    save(dir, "return_only.bin", script_seed(1, im));
  }
  {
    Image im;
    Code c;
    c.push(0).push(1).push(5).push(0x3FC00000).push(7).call_with(37, 4).pop(1);
    c.push(0).push(3).call_with(37, 1).pop(1);
    c.push(0).push(0).call_with(37, 1).pop(1);
    c.push(0).push(2).call_with(37, 1).pop(1);
    c.op(1);
    im.functions = {c};
    save(dir, "natives.bin", script_seed(0, im));
  }
  {
    // printf with every conversion; the texts lie behind the code and their pushes are
    // relocated into addresses.
    Image im;
    const uint32_t at = 24 + 4;  // the function of a one-function image without globals
    const std::vector<std::string> texts = {"n=%d x=%5x f=%.2f c=%c s=%s%%\\n", "inner"};
    const uint32_t codeBytes = 6 * 6 + 5 + 1;
    Code c;
    uint32_t text_at = at + codeBytes;
    im.relocs.push_back(at + c.size() + 2);
    c.push(text_at);
    text_at += uint32_t(texts[0].size() + 1);
    c.push(42).push(255).push(0x3FC00000).push('A');
    im.relocs.push_back(at + c.size() + 2);
    c.push(text_at);
    c.call_with(35, 6).op(1);
    for (const std::string& t : texts) c.text(t);
    im.functions = {c};
    save(dir, "printf.bin", script_seed(0, im));
  }
  {
    // Counts global 0 to 5, waiting a frame each round.
    Image im;
    im.globals = {0};
    const uint32_t start = 24 + 4 + 4;  // one function, one global
    Code c;
    c.push(0).op(19).u8(kGlobalInt).push(5).binary(25);
    const size_t patch = c.size() + 1;
    c.jump(7, 0);
    c.push(0).push(0).op(19).u8(kGlobalInt).push(1).binary(23).binary(31, kInt, kGlobalInt).pop(1);
    c.push(1).call_with(36, 1).jump(6, start);
    const uint32_t end = start + c.size();
    for (int i = 0; i < 4; ++i) c.b[patch + size_t(i)] = uint8_t(end >> (24 - 8 * i));
    c.push(0x77).op(1);
    im.functions = {c};
    save(dir, "yield_loop.bin", script_seed(0, im));
  }
}

// Thread-table sequences: the table's size, then operations (0 create, 5 terminate, 6
// terminate a group, 8 a pass of all threads, 9 a pass of a group, 10 a link written over,
// 13 a close; see fuzz/kx_thread_fuzz.cpp), the threads reading theirs in between (7 a
// yield, 8 a return, 9 its own termination).
void thread_seeds(const fs::path& dir) {
  save(dir, "passes.bin", {19, 0, 5, 1, 0x12, 0, 1, 2, 0x13, 0, 5, 3, 0x32, 8, 7, 7, 7, 8, 7, 8, 9, 8, 8, 8});
  // Slot 0's next link set to an address outside the table, then a pass and a creation.
  save(dir, "bad_link.bin", {19, 0, 1, 1, 0x12, 0, 2, 1, 0x12, 10, 0, 5, 0x40, 0, 0, 4, 8, 7, 7, 0, 3, 1, 0x12, 6, 1});
  // Slot 0's next link set to slot 0 itself: a loop for the pass, the creation and the
  // group's termination.
  save(dir, "loop.bin", {19, 0, 1, 1, 0x12, 0, 2, 1, 0x12, 10, 0, 1, 0, 8, 7, 7, 7, 7, 0, 3, 1, 0x12, 6, 1, 8});
  // Groups blocked and run, a thread that keeps its result closed, arguments past eight.
  save(dir, "groups.bin",
       {9, 0, 1, 2, 0x00, 7, 0, 3, 0, 4, 2, 0x14, 9, 2, 8, 8, 3, 2, 9, 2, 4, 2, 8, 8, 13, 0, 5, 1, 6, 2, 12});
}

// Room-character sequences (see fuzz/people_fuzz.cpp): the pool's size, a model table of
// two records (object ids 0x2000 and 0x2100, animations of ten frames), then operations:
// 2 an open, 3 a close, 1 a free, 6 a push, 8 a restore, 9 frames, 10 a walk list, 11 a
// move, 12 a look. A group byte 0 is group 0, 2 group 9; an index byte 0 is 100, 3 is 1
// and 4 is 2; an object byte 0 is the first record, 4 the second; a float byte 4 takes the
// next byte as a whole number.
void people_seeds(const fs::path& dir) {
  Bytes head = {7, 2};
  for (uint32_t id : {0x2000u, 0x2100u}) {
    Bytes r = {0x04, 0, 1, 2, 3, 0xFF, 0xFF, 4, 5, 5, 0, 0};
    for (int i = 0; i < 4; ++i) r.push_back(uint8_t(id >> (24 - 8 * i)));
    for (float f : {10.0f, 30.0f, 3.0f, -60.0f, 60.0f, 0.0f, 0.0f}) {
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      for (int i = 0; i < 4; ++i) r.push_back(uint8_t(bits >> (24 - 8 * i)));
    }
    head.insert(head.end(), r.begin(), r.end());
  }
  head.push_back(8 | 1);
  head.push_back(8 | 1);
  auto seed = [&](const Bytes& ops) {
    Bytes b = head;
    b.insert(b.end(), ops.begin(), ops.end());
    return b;
  };
  // The hero and two characters, one on a looping walk list, one wandering and looking at
  // the hero; frames, the push, the restore after the room's close, frames again.
  const Bytes room = {2, 0, 0, 0, 2,  2,  3,  0, 2, 2, 4, 4, 10,   2, 3, 0, 4,    10, 2,   3, 1,
                      4, 0, 4, 0, 4,  5,  10, 2, 3, 1, 4, 5, 4,    0, 4, 5, 10,   2,  3,   6, 11,
                      2, 4, 0, 4, 15, 12, 2,  4, 0, 0, 0, 9, 0x19, 6, 0, 8, 0x10, 9,  0x19};
  save(dir, "room_push.bin", seed(room));
  // The same push restored without the close before it, and a short buffer.
  Bytes again = room;
  again.insert(again.end(), {6, 1, 8, 0, 9, 0x0A, 6, 3, 8, 0x02, 0});
  save(dir, "push_sizes.bin", seed(again));
  // Creations and frees in any order, one entry freed twice, then opens and closes.
  save(dir, "free_twice.bin", seed({0, 0, 0, 1, 1, 1, 1, 1, 0, 2, 2, 3, 0, 3, 1, 1, 4, 2, 3, 13, 0, 2, 2, 5, 4, 9, 8}));
  // A restore of two records from the bytes themselves: zeros but for their indices.
  Bytes raw = {8, 1 | 2, 2};
  for (uint8_t index : {1, 2}) {
    Bytes r(356, 0);
    r[12] = index;  // the index word, in the host order the push writes it
    r[16 + 0] = 0x00, r[16 + 1] = 0x20;
    raw.insert(raw.end(), r.begin(), r.end());
  }
  raw.insert(raw.end(), {9, 0x19});
  save(dir, "raw_restore.bin", seed(raw));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];

  const Bytes text = fsys_test::text_like(3000, 9);
  const Bytes archive = fsys_test::build_archive(7, {{0x1001, 5, text, true, "text", ""},
                                                     {0x1002, 5, Bytes(100, 3), false, "plain", ""},
                                                     {0x1003, 6, {}, false, "empty", ""}});
  save(root / "fsys", "archive.fsys", archive);
  save(root / "fsys", "external.fsys",
       fsys_test::build_archive(8, {{0x1, 5, Bytes(40, 1), false, "a", "/ext/a.bin"}}, true));
  save(root / "fsys", "toc.bin", fsys_test::build_toc({{0x777, "/other"}, {7, "/field/room"}}));
  // The field's tables: a reward count and its weighted rows; an entry index and two entries.
  save(root / "field_tables", "reward.bin", Bytes{0, 0, 0, 0, 2, 0, 77, 0, 3, 0, 78, 0, 1});
  {
    Bytes e{1, 0, 0, 0, 1};
    for (int k = 0; k < 32; ++k) e.push_back(uint8_t(k * 7));
    save(root / "field_tables", "entry.bin", e);
  }
  {
    // Two camera points and a target between them; a face index and a table of two faces.
    Bytes c{2, 0, 0, 0, 2};
    for (int k = 0; k < 12; ++k) c.push_back(0);
    for (int k = 0; k < 48; ++k) c.push_back(uint8_t(k * 5));
    save(root / "field_tables", "camera.bin", c);
    Bytes r{4, 0, 0, 0x02, 0x58};
    for (int k = 0; k < 2 * 0x4C; ++k) r.push_back(k == 0x4C + 0x0F ? 0x58 : k == 0x4C + 0x0E ? 0x02 : 0);
    save(root / "field_tables", "rooms.bin", r);
    save(root / "field_tables", "faces.bin",
         Bytes{3, 0, 0, 0, 1, 0, 0, 0, 2, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0, 0, 0, 0, 0, 0, 0});
  }
  save(root / "lzss", "text.lzss", fsys_test::lzss_pack(text));
  save(root / "lzss", "runs.lzss", fsys_test::lzss_pack(Bytes(500, 0x41)));
  {
    // The title pictures' battle-menu archive: a packed texture, a plain one with its
    // texels placed past the header, and a bare header.
    auto texture = [](uint16_t w, uint16_t h, uint32_t offset, const Bytes& texels) {
      Bytes b(128, 0);
      fsys_test::put32(b, 0, uint32_t(w) << 16 | h);
      fsys_test::put32(b, 8, 0x45);
      fsys_test::put32(b, 40, offset);
      if (offset > 128) b.resize(offset, 0);
      b.insert(b.end(), texels.begin(), texels.end());
      return b;
    };
    save(root / "title", "battle_menu.fsys",
         fsys_test::build_archive(0x77,
                                  {{0x1010, 5, texture(8, 4, 0, fsys_test::text_like(128, 3)), true, "menu_010", ""},
                                   {0x1070, 5, texture(4, 4, 160, Bytes(32, 0x7F)), false, "menu_070", ""},
                                   {0x1071, 5, Bytes(128, 0), false, "menu_07", ""}}));
  }

  {
    // The party screen's face archive: a plain face, a packed one, one shorter than its
    // header, and an id named twice.
    Bytes face(128, 0);
    for (int i = 0; i < 600; ++i) face.push_back(uint8_t(i / 3));
    save(root / "party_faces", "vexl_face.fsys",
         fsys_test::build_archive(0x51, {{0x5101, 5, face, false, "a", ""},
                                         {0x5102, 5, face, true, "b", ""},
                                         {0x5103, 5, Bytes(100, 7), false, "c", ""},
                                         {0x5101, 5, Bytes(200, 9), true, "d", ""}}));
    // Faces the game's texture load takes: a whole RGBA8 face, a packed one with two levels,
    // one through a palette, and one whose texel offset points 4 GB on.
    auto made = [](uint16_t side, int32_t format, uint8_t levels, uint32_t tlutFormat) {
      kxtexw::Texture t;
      t.width = side, t.height = side, t.format = format, t.levels = levels, t.tlutFormat = tlutFormat;
      return kxtexw::texture(t);
    };
    Bytes far = made(84, 69, 1, 0);
    kxtexw::put32(far, kxtexw::kMipData, 0xFFFFFF00u);
    save(root / "party_faces", "loaded_faces.fsys",
         fsys_test::build_archive(0x51, {{0x5101, 5, made(84, 69, 1, 0), false, "a", ""},
                                         {0x5102, 5, made(64, 144, 2, 0), true, "b", ""},
                                         {0x5103, 5, made(32, 1, 1, 3), false, "c", ""},
                                         {0x5104, 5, far, false, "d", ""}}));
  }

  {
    // The LOAD word's sheets: English and Japanese at their sizes, and a small one whose
    // texels start past its header.
    save(root / "title_word", "english.tex", wordsheet::entry(wordsheet::english()));
    save(root / "title_word", "japanese.tex", wordsheet::entry(wordsheet::japanese()));
    wordsheet::Sheet small(9, 6);
    small.ring(0, 5, 1, 8, 2);
    save(root / "title_word", "small.tex", wordsheet::entry(small));
  }

  {
    // A language's title texture: sprite 612's rectangle, then a 160 x 120 RGBA8 texture
    // whose Quit piece at (8, 60) is a pill with a light word in its middle.
    Bytes seed = {0, 8, 0, 60, 0, 143, 0, 50};
    Bytes file(128, 0);
    file[0] = 0, file[1] = 160, file[2] = 0, file[3] = 120, file[11] = 0x45;
    Bytes rgba(160 * 120 * 4, 0);
    for (int y = 63; y < 107; ++y) {
      for (int x = 12; x < 147; ++x) {
        uint8_t* p = &rgba[(size_t(y) * 160 + size_t(x)) * 4];
        const bool word = x > 58 && x < 98 && y > 75 && y < 90;
        p[0] = word ? 250 : 90, p[1] = word ? 250 : 149, p[2] = word ? 250 : 197, p[3] = 255;
      }
    }
    Bytes tiles(size_t(40) * 30 * 64, 0);
    for (int ty = 0; ty < 30; ++ty) {
      for (int tx = 0; tx < 40; ++tx) {
        for (int k = 0; k < 16; ++k) {
          const uint8_t* p = &rgba[(size_t(ty * 4 + k / 4) * 160 + size_t(tx * 4 + k % 4)) * 4];
          uint8_t* t = &tiles[(size_t(ty) * 40 + size_t(tx)) * 64];
          t[2 * k] = p[3], t[2 * k + 1] = p[0], t[32 + 2 * k] = p[1], t[33 + 2 * k] = p[2];
        }
      }
    }
    file.insert(file.end(), tiles.begin(), tiles.end());
    seed.insert(seed.end(), file.begin(), file.end());
    save(root / "language_quit", "quit_piece.bin", seed);
  }

  {
    // A language disc's archives: a bank and a font (a Japanese disc's) beside a texture,
    // packed and plain; the battle menu's with its named word sheet; a bank and a font
    // alone. The first byte picks the disc and the archive's kind.
    const Bytes bank = langdisc::bank(6, {{25, u"Voltikus"}, {26, u"Moosling"}});
    const Bytes font = gamedisc::font_file({{0, 22, 22, {{0x30ED, 3, 4, 0, Bytes(8, 0x9A)}}}}, true);
    auto with = [](uint8_t kind, const Bytes& file) {
      Bytes seed{kind};
      seed.insert(seed.end(), file.begin(), file.end());
      return seed;
    };
    save(root / "region_text", "japanese_common.bin",
         with(1, fsys_test::build_archive(1, {{langdisc::entry_id(langdisc::kBank, 1), 0, bank, true},
                                              {langdisc::entry_id(langdisc::kFont, 2), 0, font, false},
                                              {langdisc::entry_id(langdisc::kTexture, 3), 0, Bytes(200, 3), true}})));
    save(root / "region_text", "european_battle_menu.bin",
         with(2, fsys_test::build_archive(2, {{langdisc::entry_id(langdisc::kTexture, 1), 0,
                                               wordsheet::entry(wordsheet::Sheet(9, 6)), true, "menu_070"},
                                              {langdisc::entry_id(langdisc::kBank, 2), 0, bank, false}})));
    save(root / "region_text", "bank.bin", with(0, bank));
    save(root / "region_text", "font.bin", with(1, font));
  }

  {
    // A language's archive and the US disc's of the same id: the length of the first, then
    // both; one with an entry of its own, one with the entries in another order, one whose
    // US archive has another id.
    auto pair = [](const Bytes& own, const Bytes& us) {
      Bytes seed = {uint8_t(own.size() >> 8), uint8_t(own.size())};
      seed.insert(seed.end(), own.begin(), own.end());
      seed.insert(seed.end(), us.begin(), us.end());
      return seed;
    };
    const uint32_t picture = langdisc::entry_id(langdisc::kTexture, 2),
                   bank_id = langdisc::entry_id(langdisc::kBank, 1);
    const Bytes us = fsys_test::build_archive(10, {{bank_id, 7, Bytes(48, 1)}, {picture, 7, Bytes(200, 2)}});
    save(root / "lang_files", "longer_pieces.bin",
         pair(fsys_test::build_archive(10, {{bank_id, 7, Bytes(96, 3)}, {picture, 7, Bytes(330, 4)}}), us));
    save(root / "lang_files", "own_entry_reordered.bin",
         pair(fsys_test::build_archive(10, {{langdisc::entry_id(langdisc::kTexture, 3), 7, Bytes(40, 5)},
                                            {picture, 7, Bytes(120, 6), true},
                                            {bank_id, 7, Bytes(48, 7)}}),
              us));
    save(root / "lang_files", "other_archive.bin",
         pair(fsys_test::build_archive(11, {{picture, 7, Bytes(64, 8)}}), us));
  }

  {
    // A slot's autosave.ini as the autosave writes it, one with a place in two scripts and a
    // negative facing, and one with a path for its file.
    const std::string digest(40, 'a');
    auto ini = [&](const char* place, const char* file, const char* facing) {
      const std::string t = std::string("# autosave\nplace = ") + place +
                            "\nplay_seconds = 7200\nunix_time = 1800000000\nfile = " + file + "\nspot = " + digest +
                            " 207 106 3 12.5 0 -40.25 " + facing + "\n";
      return Bytes(t.begin(), t.end());
    };
    save(root / "autosave_ini", "written.ini", ini("Room 207", "01-RQ4E-vexlorn_brekkaton.gci", "90"));
    save(root / "autosave_ini", "scripts.ini", ini("\xE3\x82\xAF\xE3\x83\xAC Crater", "a.gci", "-90"));
    save(root / "autosave_ini", "path.ini", ini("Room", "../Slot 2/a.gci", "0"));
  }

  save(root / "rel", "module.rel", room_module());
  {
    // The game-data generator: the length of the main executable, it, then a room module.
    const Bytes dol = gamedatafixture::main_executable();
    const Bytes rel = gamedatafixture::room_module();
    Bytes seed = {uint8_t(dol.size() >> 24), uint8_t(dol.size() >> 16), uint8_t(dol.size() >> 8), uint8_t(dol.size())};
    seed.insert(seed.end(), dol.begin(), dol.end());
    save(root / "game_data", "main_dol_only.bin", seed);
    seed.insert(seed.end(), rel.begin(), rel.end());
    save(root / "game_data", "main_dol_and_room.bin", seed);
    // With the code that places the located objects.
    const Bytes coded = gamedatafixture::main_executable_with_code();
    Bytes with_code = {uint8_t(coded.size() >> 24), uint8_t(coded.size() >> 16), uint8_t(coded.size() >> 8),
                       uint8_t(coded.size())};
    with_code.insert(with_code.end(), coded.begin(), coded.end());
    with_code.insert(with_code.end(), rel.begin(), rel.end());
    save(root / "game_data", "main_dol_with_code.bin", with_code);
  }
  {
    // A disc's room archive: a text entry, the room module packed, and a cut copy of it.
    const Bytes archive = gamedatafixture::room_archive();
    save(root / "game_data_archive", "room_archive.fsys", archive);
    std::vector<fsys_test::Entry> entries(1);
    entries[0].data = gamedatafixture::room_module(), entries[0].name = "plain_rel";
    save(root / "game_data_archive", "plain_module.fsys", fsys_test::build_archive(0x00130000, entries));
  }
  {
    // The room-module group's completion (the module alone) and the archive slots (a mode
    // byte, then an archive of a packed entry, a module and a plain entry).
    // The fuzz targets' main-program globals answer to 0x80400000.
    Bytes module = fsys_test::room_module(0x80400000);
    save(root / "fsys_module_fuzz", "version3_bss.rel", module);
    be32(module, 0x20, 0);
    save(root / "fsys_module_fuzz", "version3_fixed.rel", module);
    be32(module, 0x1C, 2);
    save(root / "fsys_module_fuzz", "version2.rel", module);
    module = fsys_test::room_module(0x80400000);
    const Bytes slots = fsys_test::build_archive(0x00010203, {{0x1001, 5, text, true, "text", ""},
                                                              {0x2002, 7, module, false, "module", ""},
                                                              {0x1002, 5, Bytes(100, 3), false, "plain", ""}});
    for (uint8_t mode = 0; mode < 4; ++mode) {
      Bytes seed = {mode};
      seed.insert(seed.end(), slots.begin(), slots.end());
      save(root / "fsys_slot_fuzz", "mode" + std::to_string(mode) + ".bin", seed);
    }
  }
  script_seeds(root / "kx_vm_script_fuzz");
  thread_seeds(root / "kx_thread_fuzz");
  people_seeds(root / "people");
  // Message banks: plain texts, and texts with controls that take an operand byte (so that
  // the units after them stay on even bytes): the font, the colour and the wait.
  save(root / "msg_bank", "plain.msg",
       gamedisc::message_bank({{1, gamedisc::units_of("Hello")}, {2, gamedisc::units_of("Ab")}, {0x40, {}}}));
  save(root / "msg_bank", "controls.msg",
       gamedisc::message_bank({{1, {'A', 0xFFFF, 0x0700, 'B'}},
                               {3, {0xFFFF, 0x0801, 0x0203, 0x0400, 'C'}},
                               {0x10, {'W', 0xFFFF, 0x0902, 'x', 0xFFFF, 0x0000}}}));
  // Fonts: one record of six letters ended by the terminator record, and two records.
  {
    std::vector<gamedisc::FontGlyph> letters;
    for (int k = 0; k < 6; ++k) {
      const uint8_t w = uint8_t(k + 3);
      const Bytes pixels(size_t((w + 1) / 2) * 4, uint8_t(0x11 * (k + 1)));
      letters.push_back({uint16_t('A' + k), w, 4, int8_t(k - 2), pixels});
    }
    letters.push_back({uint16_t('H'), 6, 8, 0, Bytes(24, 0x88)});
    save(root / "msg_font", "one.fnt", gamedisc::font_file({{0, 8, 10, letters}}, true));
    save(root / "msg_font", "two.fnt", gamedisc::font_file({{1, 8, 10, letters}, {2, 12, 16, letters}}));
  }
  // Move scripts (the first byte chooses the battle: odd, two creatures a side): damage to
  // the defender, the damage chain, a store into a work variable, a status read of the
  // floor and a call of a script that returns.
  save(root / "ws_script", "damage.ws", {0x01, 0x0B, 0x12, 0x3C});
  save(root / "ws_script", "chain.ws", {0x01, 0x04, 0x05, 0x06, 0x07, 0x3C});
  save(root / "ws_script", "store.ws", {0x00, 0x2E, 0x80, 0x37, 0x90, 0x00, 0x01, 0x3C});
  save(root / "ws_script", "status.ws",
       {0x01, 0xF8, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x14, 0, 0, 0, 0, 0x80, 0x37, 0x90, 0x08, 0x3C});
  save(root / "ws_script", "call.ws", {0x01, 0x41, 0x80, 0x37, 0x80, 0x06, 0x3C, 0x3C});
  save(root / "particle_file", "bank.ptl", particle_bank(false));
  save(root / "particle_file", "bank_i4.ptl", particle_bank(true));
  save(root / "particle_file", "generators_at_birth.ptl", particle_generators_at_birth());
  save(root / "kpl", "scene.dat", kpl_scene());
  save(root / "kpl", "scene_nan_alpha.dat", kpl_scene(NAN));
  save(root / "kpl", "scene_image.dat", kpl_scene(1.0f, 1));
  save(root / "kpl", "scene_image_outside.dat", kpl_scene(1.0f, 2));
  save(root / "kpl", "scene_palette_image.dat", kpl_scene(0.5f, 3));
  // Engine textures as game data holds them: every format, one level and four.
  for (int32_t format : {0, 1, 48, 64, 65, 66, 67, 68, 69, 144, 160, 176}) {
    for (uint8_t levels : {1, 4}) {
      kxtexw::Texture t;
      t.width = 32, t.height = 16, t.format = format, t.levels = levels;
      t.tlutFormat = kxtexw::palette_entries(format) != 0 ? 3 : 0;
      save(root / "kx_texture_load", "format" + std::to_string(format) + "_" + std::to_string(levels) + ".tex",
           kxtexw::texture(t));
    }
  }
  // Lens flares: two sprites over an I4 and a C8 texture, and one texture shared by both
  // entries.
  save(root / "flare", "two_textures.flare",
       flarew::flare_file(300, 200, 50, 0.6f, 0.3f, {{1, 3, 0.0f, 1.0f}, {0, 5, 1.5f, 0.5f}},
                          {{3, 32, 16}, {5, 16, 16, 1}}));
  {
    Bytes shared = flarew::flare_file(300, 200, 50, 0.6f, 0.3f, {{1, 3, 0.0f, 1.0f}, {0, 4, 2.0f, 1.0f}},
                                      {{3, 32, 16}, {4, 8, 8}});
    const std::vector<uint32_t> at = flarew::texture_offsets(shared);
    be32(shared, 28 + 2 * 12 + 8 + 4, at[0]);  // the second entry names the first texture
    save(root / "flare", "shared_texture.flare", shared);
  }
  // Display lists: float positions with an 8-bit colour index into the list itself, s16
  // positions with fraction bits, and 16-bit indexed positions.
  {
    kpltest::VtxAttr pos, colour, s16pos, indexed;
    colour.attr = 11, colour.type = 2, colour.cnt = 1, colour.comp = 5, colour.stride = 4, colour.array = 0;
    s16pos.comp = 3, s16pos.frac = 4;
    indexed.type = 3, indexed.stride = 12, indexed.array = 4;
    kpltest::DisplayList f32s;
    f32s.prim(0x90, 3);
    for (int i = 0; i < 3; ++i) f32s.f32(float(i)).f32(1.0f).f32(2.0f).u8(uint8_t(i));
    save(root / "kx_gfx_parse", "f32_with_colour.bin", display_list_input({pos, colour}, f32s.bytes()));
    kpltest::DisplayList s16s;
    s16s.u8(0).prim(0x98, 4);
    for (int i = 0; i < 4; ++i) s16s.s16(int16_t(16 * i)).s16(-16).s16(32);
    save(root / "kx_gfx_parse", "s16.bin", display_list_input({s16pos}, s16s.bytes()));
    kpltest::DisplayList idx;
    idx.prim(0xA0, 3).u16(0).u16(1).u16(2);
    for (int i = 0; i < 12; ++i) idx.f32(float(i));
    save(root / "kx_gfx_parse", "indexed.bin", display_list_input({indexed}, idx.bytes()));
  }
  {
    const std::vector<wzxw::Payload> payloads = effect_payloads();
    save(root / "effect_entry", "every_kind.bin", effect_records(payloads));
    for (size_t k = 0; k < payloads.size(); ++k)
      save(root / "effect_entry", "kind_" + std::to_string(k) + ".bin", effect_records({payloads[k]}));
  }

  {
    const vask_test::TempFolder scratch_folder{"vask_fuzz_seeds"};
    const fs::path scratch = scratch_folder.path();
    const fs::path image = scratch / "card.raw";
    doredo::card::CardRawFile card;
    card.InitCard("RQ4E", "01");
    (void)card.open(image);
    card.format(doredo::card::ECardSlot::SlotA, doredo::card::ECardSize::Card59Mb);
    doredo::card::FileHandle fh;
    const Bytes data = fsys_test::text_like(2 * doredo::card::BlockSize, 4);
    if (card.createFile("save", data.size(), fh) == doredo::card::ECardResult::READY) {
      card.fileWrite(fh, data.data(), data.size());
      card.closeFile(fh);
    }
    card.commit();
    Bytes gci(64 + data.size());
    const size_t n = card.extractGci("save", gci.data(), gci.size());
    card.close();
    save(root / "raw", "card.raw", file_bytes(image, 7 * doredo::card::BlockSize));
    gci.resize(n);
    save(root / "gci", "save.gci", gci);
  }

  save(root / "card_task", "empty_slots.bin", card_task_card({0, 0, 0}, false, true, 1, {0, 1, 5, 6, 7}));
  save(root / "card_task", "three_saves.bin", card_task_card({1, 2, 3}, false, true, 2, {0, 1, 3, 4, 10}));
  save(root / "card_task", "equal_counters.bin", card_task_card({5, 5, 4}, false, true, 3, {2, 1, 8, 9, 11}));
  save(root / "card_task", "legacy.bin", card_task_card({7, 6, 5}, true, true, 4, {0, 1, 0, 6, 4}));
  save(root / "card_task", "last_counters.bin",
       card_task_card({0x7FFFFFFE, 0x7FFFFFFF, 9}, false, true, 5, {0, 1, 10, 3, 1}));
  save(root / "card_task", "negative_counters.bin", card_task_card({-1, -2, 1}, false, true, 6, {0, 1, 9, 5, 7}));
  save(root / "card_task", "no_save_file.bin", card_task_card({1, 2, 3}, false, false, 7, {0, 9, 1, 11, 0}));
  save(root / "card_task", "zeros.bin", Bytes(256, 0));

  {
    using ziptest::Entry;
    const auto bytes_of = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    const std::string version = "1.2.4\n";
    save(root / "zip", "release.zip",
         bytes_of(ziptest::zip_of({{"app/", ""},
                                   {"app/version.txt", version, true},
                                   {"app/bin/vaskbrek", std::string(3000, 'v'), true},
                                   {"app/readme.txt", "stored"}})));
    save(root / "zip", "save.zip",
         bytes_of(ziptest::zip_of({{"save/body.bin", std::string("\x01\x02\x00\x03", 4)}, {"a", ""}})));
    save(root / "zip", "unsafe_names.zip",
         bytes_of(ziptest::zip_of({{"app/version.txt", "1"}, {"../x", "x"}, {"/a", "a"}, {"a\\b", "b"}})));
    save(root / "zip", "claims.zip",
         bytes_of(ziptest::zip_of(
             {{"app/a.bin", std::string(5000, 'a'), true, 4999}, {"app/b.bin", "hello world", true, 0xF6000078}})));
    save(root / "zip", "records_past_end.zip", bytes_of(ziptest::zip_of({{"app/version.txt", "1.2.4"}}, 2)));
    // What a careful reader refuses, and what it reads though a plain walk would not.
    const std::vector<Entry> two = {{"app/version.txt", "1.2.4"}, {"app/data.bin", std::string(300, 'x')}};
    const auto changed = [&two](void (*change)(Entry&)) {
      std::vector<Entry> out = two;
      change(out[1]);
      return out;
    };
    save(root / "zip", "encrypted.zip", bytes_of(ziptest::zip_of(changed([](Entry& e) { e.flags = 1; }))));
    save(root / "zip", "checksum.zip", bytes_of(ziptest::zip_of(changed([](Entry& e) { e.crc = 0x12345678; }))));
    save(root / "zip", "local_name.zip",
         bytes_of(ziptest::zip_of(changed([](Entry& e) { e.local_name = "app/other.bin"; }))));
    save(root / "zip", "count_low.zip", bytes_of(ziptest::zip_shaped(two, ziptest::Shape{.count_delta = -1})));
    save(root / "zip", "overlap.zip", bytes_of(ziptest::zip_of(changed([](Entry& e) {
           e.central_packed = 301;
           e.local_packed = 301;
           e.claim = 301;
         }))));
    save(root / "zip", "stub.zip", bytes_of(ziptest::zip_shaped(two, ziptest::Shape{.prefix = std::string(64, '#')})));
    save(root / "zip", "zip_in_comment.zip",
         bytes_of(ziptest::zip_shaped(two, ziptest::Shape{.comment = ziptest::zip_of({{"app/version.txt", "9"}})})));
  }
  {
    const std::string sha(128, 'c');
    const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    save(root / "update_manifest", "manifest.txt",
         text("version = 1.2.4\nsize = 1234\nfile = release.zip\nsha512 = " + sha +
              "\nnotes.en = New\\nthings\nnotes.de = Neu\n"));
    save(root / "update_manifest", "state.ini",
         text("state = 6\nlatest = 1.2.4\nsize = 1234\ndone = 1234\nerror = \nlast_check = 13390000000\n"));
    save(root / "update_manifest", "versions.txt", text("1.0\n1.0-dev\n"));
    save(root / "update_manifest", "long_fields.txt",
         text("version = 1.2.4.00000000000000000000000001\nfile = " + std::string(256, 'r') +
              "\nsize = 99999999999999999999\n"));
  }

  save(root / "settings", "settings.ini",
       {'#',  ' ',  'V',  '\n', 'r', 'e', 'n', 'd', 'e', 'r', '_', 's', 'c', 'a', 'l', 'e',
        '=',  '2',  '\n', 'l',  'a', 'n', 'g', 'u', 'a', 'g', 'e', ' ', '=', ' ', 'e', 'n',
        '\r', '\n', 'v',  'o',  'l', 'u', 'm', 'e', '=', '0', 'x', '4', '0', '\n'});

  // Blob cache rows: one kept compressed and one kept raw, as the cache writes them, each
  // as a whole row, and the blobs themselves for the keeping shapes.
  {
    Bytes text(3000, 'd');
    for (size_t i = 0; i < text.size(); i += 7) text[i] = uint8_t(i);
    Bytes noise(300);
    uint32_t state = 5;
    for (uint8_t& b : noise) b = uint8_t((state = state * 1103515245u + 12345u) >> 24);
    for (const auto& [name, blob] : {std::pair{"compressed", text}, std::pair{"raw", noise}}) {
      std::vector<uint8_t> buffer;
      doredo::webgpu::CacheRowFields fields;
      std::string error;
      if (!doredo::webgpu::encode_cache_row(blob, buffer, fields, error)) continue;
      Bytes seed{0};
      for (int i = 0; i < 8; ++i) seed.push_back(uint8_t(uint64_t(fields.size) >> (8 * i)));
      seed.push_back(uint8_t(fields.compressed));
      for (int i = 0; i < 8; ++i) seed.push_back(uint8_t(uint64_t(fields.checksum) >> (8 * i)));
      seed.insert(seed.end(), fields.value.begin(), fields.value.end());
      save(root / "dawn_row", std::string(name) + ".row", seed);
      Bytes kept{1};
      kept.insert(kept.end(), blob.begin(), blob.end());
      save(root / "dawn_row", std::string(name) + ".blob", kept);
      Bytes changed{2, 0, 9, 0x40};
      changed.insert(changed.end(), blob.begin(), blob.end());
      save(root / "dawn_row", std::string(name) + ".changed", changed);
    }
  }

  save(root / "pipeline", "gx.row", row(1, gfx_test::gx_record()));
  save(root / "pipeline", "gx_drawing.row", row(1, drawing_gx_record()));
  Bytes uber = gfx_test::gx_record();
  uber[8 + 3] = 181;
  save(root / "pipeline", "gx_uber.row", row(1, uber));
  save(root / "pipeline", "edits.row", {'E', 0x00, 0x00, 0x00});
  save(root / "pipeline", "clear.row", row(0, gfx_test::clear_record(true, false, true)));
  save(root / "pipeline", "ui.row", row(2, gfx_test::rml_record(3)));
  // Texture decoding: a whole texture of each format (the fuzz target's format index),
  // 13x7 with one level and 64x32 with four, and a palette after the texels.
  for (uint8_t format = 0; format < 15; ++format) {
    for (auto [w, h, mips] : {std::tuple{13, 7, 1}, std::tuple{64, 32, 4}}) {
      const uint32_t texelBytes = 64 * 32 * 4 * 2;
      Bytes seed = {format,
                    uint8_t(w),
                    0,
                    uint8_t(h),
                    0,
                    uint8_t(mips),
                    0,
                    2,
                    16,
                    0,
                    uint8_t(texelBytes),
                    uint8_t(texelBytes >> 8),
                    0,
                    0};
      for (uint32_t i = 0; i < texelBytes + 32; ++i) seed.push_back(uint8_t(i * 37 + format));
      save(root / "texture", "format" + std::to_string(format) + "_" + std::to_string(w) + ".bin", seed);
    }
  }
  // Pictures: every colour type the reader expands, interlaced and not, 16-bit channels,
  // a palette with transparency, and a header claiming a size past the limits.
  {
    std::vector<uint8_t> rgba(5 * 3 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 29);
    save(root / "png", "rgba.png", vask_test::write_rgba_png(5, 3, rgba));
    vask_test::PngSpec grey;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 2;
    grey.width = 7;
    grey.height = 2;
    grey.interlaced = true;
    grey.rows = {{0x1B, 0xE4}, {0xE4, 0x1B}};
    save(root / "png", "grey2_interlaced.png", vask_test::write_png(grey));
    vask_test::PngSpec deep;
    deep.colourType = PNG_COLOR_TYPE_RGB;
    deep.bitDepth = 16;
    deep.width = 2;
    deep.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    save(root / "png", "rgb16.png", vask_test::write_png(deep));
    vask_test::PngSpec palette;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.width = 4;
    palette.palette = {{255, 0, 0}, {0, 255, 0}};
    palette.paletteAlpha = {128};
    palette.rows = {{0, 1, 1, 0}};
    save(root / "png", "palette_trns.png", vask_test::write_png(palette));
    save(root / "png", "too_wide_header.png", vask_test::png_header_only(16385, 1));
    // A claim far past what its 69 bytes hold, one packed as tightly as deflate allows, and a
    // picture of noise large enough to lift the run's length limit past the size checks.
    save(root / "png", "claims_more_than_it_holds.png", vask_test::png_claiming(8192, 8192, Bytes(1, 0)));
    vask_test::PngSpec tight;
    tight.width = tight.height = 512;
    tight.bitDepth = 1;
    tight.colourType = PNG_COLOR_TYPE_GRAY;
    tight.rows.assign(512, Bytes(64, 0));
    save(root / "png", "one_bit_tight.png", vask_test::write_png(tight));
    Bytes noise(size_t{128} * 128 * 4);
    uint32_t seed = 5;
    for (uint8_t& b : noise) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    save(root / "png", "noise_128.png", vask_test::write_rgba_png(128, 128, noise));
  }
  // Label pictures of the kinds the in-repo corpus lacks (TGA and PSD in their layouts, a
  // progressive JPEG) and cut ones; the first byte chooses the name (label_decode_fuzz.cpp).
  {
    Bytes px(size_t{24} * 16 * 4);
    uint32_t seed = 11;
    for (size_t i = 0; i < px.size(); ++i)
      px[i] = i % 4 == 3 ? 255 : uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    auto named = [](uint8_t name, Bytes file) {
      file.insert(file.begin(), name);
      return file;
    };
    auto cut = [](Bytes file) {
      file.resize(file.size() * 6 / 10);
      return file;
    };
    const Bytes tga = vask_test::tga_from_rgba(24, 16, px),
                tgaPacked = vask_test::tga_from_rgba(24, 16, px, {false, false, true});
    const Bytes psd = vask_test::psd_from_rgba(24, 16, px),
                psdPacked = vask_test::psd_from_rgba(24, 16, px, {true, 8, true});
    const Bytes jpeg = vask_test::jpeg_from_rgba(24, 16, px, 90, true);
    save(root / "label_decode", "tga", named(6, tga));
    save(root / "label_decode", "tga_packed_bottom_up", named(6, tgaPacked));
    save(root / "label_decode", "tga_packed_cut", named(6, cut(tgaPacked)));
    save(root / "label_decode", "psd", named(7, psd));
    save(root / "label_decode", "psd_packed", named(7, psdPacked));
    save(root / "label_decode", "psd_16_bit", named(7, vask_test::psd_from_rgba(24, 16, px, {false, 16, false})));
    save(root / "label_decode", "psd_packed_cut", named(7, cut(psdPacked)));
    save(root / "label_decode", "jpeg_progressive", named(1, jpeg));
    save(root / "label_decode", "jpeg_progressive_cut", named(1, cut(jpeg)));
    save(root / "label_decode", "bmp_cut", named(5, cut(vask_test::bmp_solid(24, 16, 1, 2, 3))));
    // Arithmetic-coded JPEGs, whole and without their end marker; WebPs of both kinds; claims
    // the files cannot hold: a 35-byte GIF of an 8192 x 8192 screen with one pixel drawn, a
    // WebP header of 4000 x 4000 over a small picture's data, and a packed BMP whose header
    // claims 4096 x 4096 and whose data ends at once.
    const Bytes arith = vask_test::jpeg_from_rgba(24, 16, px, 90, false, true);
    save(root / "label_decode", "jpeg_arithmetic", named(1, arith));
    save(root / "label_decode", "jpeg_arithmetic_no_end", named(1, Bytes(arith.begin(), arith.end() - 2)));
    save(root / "label_decode", "jpeg_arithmetic_progressive",
         named(1, vask_test::jpeg_from_rgba(24, 16, px, 90, true, true)));
    const Bytes lossless = vask_test::webp_from_rgba(24, 16, px), lossy = vask_test::webp_lossy_from_rgba(24, 16, px);
    save(root / "label_decode", "webp_lossless", named(2, lossless));
    save(root / "label_decode", "webp_lossy", named(2, lossy));
    save(root / "label_decode", "gif_screen_claim",
         named(3, {'G', 'I',  'F', '8', '9', 'a', 0, 0x20, 0, 0x20, 0x80, 0, 0, 0,    0,    0, 250, 10,
                   10,  0x2C, 0,   0,   0,   0,   1, 0,    1, 0,    0,    2, 2, 0x4C, 0x01, 0, 0x3B}));
    Bytes bigLossless = lossless;
    const uint32_t claim = (bigLossless[24] & 0xF0u) << 24 | 3999u | 3999u << 14;
    for (int i = 0; i < 4; ++i) bigLossless[21 + size_t(i)] = uint8_t(claim >> (8 * i));
    save(root / "label_decode", "webp_lossless_claim", named(2, bigLossless));
    Bytes bigLossy = lossy;
    bigLossy[26] = 0xA0, bigLossy[27] = 0x0F, bigLossy[28] = 0xA0, bigLossy[29] = 0x0F;
    save(root / "label_decode", "webp_lossy_claim", named(2, bigLossy));
    Bytes rle(54 + 8, 0);
    const uint8_t head[] = {'B', 'M', 64,   0, 0, 0, 0,    0, 0, 0, 62, 0, 0, 0, 40, 0, 0,
                            0,   0,   0x10, 0, 0, 0, 0x10, 0, 0, 1, 0,  8, 0, 1, 0,  0, 0};
    std::copy(std::begin(head), std::end(head), rle.begin());
    rle[46] = 2, rle[54 + 4] = 10, rle[54 + 5] = 10, rle[54 + 6] = 250;
    Bytes rleSmall = rle;
    rleSmall[19] = 0, rleSmall[18] = 16, rleSmall[23] = 0, rleSmall[22] = 16;  // 16 x 16, every row a run of colour 1
    for (int row = 0; row < 16; ++row) rleSmall.insert(rleSmall.end(), {16, 1, 0, 0});
    rleSmall.insert(rleSmall.end(), {0, 1});
    rle.insert(rle.end(), {0, 1});
    save(root / "label_decode", "bmp_packed", named(5, rleSmall));
    save(root / "label_decode", "bmp_packed_claim", named(5, rle));
  }
  // Texture packs: DDS files of each kind of format with and without chains, pack names of
  // every shape, and full loads of a base with its sidecars.
  {
    using vask_test::DdsSpec;
    auto dds = [](DdsSpec spec, bool bc1) {
      Bytes data(vask_test::chain_bytes(spec.width, spec.height, spec.mips, bc1));
      for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 11);
      return vask_test::write_dds(spec, data);
    };
    DdsSpec chain;
    chain.width = chain.height = 16;
    chain.mips = 5;
    save(root / "texture_dds", "dxt1_chain.dds", dds(chain, true));
    DdsSpec rgba;
    rgba.fourcc = nullptr;
    rgba.width = 8;
    rgba.height = 4;
    rgba.mips = 4;
    save(root / "texture_dds", "rgba_chain.dds", dds(rgba, false));
    DdsSpec bgra = rgba;
    bgra.rMask = 0x00FF0000;
    bgra.bMask = 0x000000FF;
    bgra.mips = 1;
    save(root / "texture_dds", "bgra.dds", dds(bgra, false));
    DdsSpec dx10;
    dx10.dx10 = true;
    dx10.dxgiFormat = 98;
    save(root / "texture_dds", "bc7_dx10.dds", vask_test::write_dds(dx10, Bytes(16, 3)));
    dx10.dxgiFormat = 134;
    save(root / "texture_dds", "astc_dx10.dds", vask_test::write_dds(dx10, Bytes(16, 4)));
    const char* names[] = {"tex1_64x32_00000000000000ab_5.png",
                           "tex1_8x8_m_00000000000000ff_$_9.dds",
                           "tex1_8x8_$_0000000000000010_9.png",
                           "tex1_8x8_0000000000000001_14_arb.dds",
                           "tex1_8x8_m_0000000000000001_14_arb.DDS",
                           "tex1_8x8_1234abcdef0123456789_5.png",
                           "tex1_8x8_1_5_mip1.png"};
    int n = 0;
    for (const char* name : names) {
      save(root / "texture_pack_name", "name" + std::to_string(n++), Bytes(name, name + std::strlen(name)));
    }
    auto file = [](Bytes& out, const Bytes& bytes) {
      out.push_back(uint8_t(bytes.size()));
      out.push_back(uint8_t(bytes.size() >> 8));
      out.insert(out.end(), bytes.begin(), bytes.end());
    };
    auto solid = [](uint32_t w, uint32_t h) { return vask_test::write_rgba_png(w, h, Bytes(size_t{w} * h * 4, 0x40)); };
    Bytes pngChain = {1 | 2};
    file(pngChain, solid(8, 4));
    file(pngChain, solid(4, 2));
    file(pngChain, solid(2, 1));
    file(pngChain, solid(1, 1));
    save(root / "texture_load", "png_sidecars.bin", pngChain);
    Bytes tinyBase = {1};
    for (int i = 0; i < 6; ++i) file(tinyBase, solid(1, 1));
    save(root / "texture_load", "one_texel_many_sidecars.bin", tinyBase);
    DdsSpec base;
    base.width = base.height = 8;
    Bytes ddsChain = {2};
    file(ddsChain, dds(base, true));
    base.width = base.height = 4;
    file(ddsChain, dds(base, true));
    save(root / "texture_load", "dds_sidecar.bin", ddsChain);
    Bytes bc7 = {2};
    dx10.dxgiFormat = 98;
    file(bc7, vask_test::write_dds(dx10, Bytes(16, 3)));
    save(root / "texture_load", "bc7.bin", bc7);
    // Files large enough to reach the size checks: a 64 x 64 RGBA chain, a noisy 64 x 64 PNG
    // with its first sidecar, headers whose levels pass the byte budget or the file, and the
    // same as the pack's own files.
    auto rgbaSquare = [](uint32_t side, uint32_t mips) {
      DdsSpec spec;
      spec.fourcc = nullptr;
      spec.width = spec.height = side;
      spec.mips = mips;
      return spec;
    };
    Bytes ddsBig = {0};
    file(ddsBig, dds(rgbaSquare(64, 7), false));
    save(root / "texture_load", "rgba_chain_64.bin", ddsBig);
    Bytes noisy(size_t{64} * 64 * 4), noisyHalf(size_t{32} * 32 * 4);
    uint32_t seed = 9;
    for (uint8_t& b : noisy) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    for (uint8_t& b : noisyHalf) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    Bytes pngBig = {1};
    file(pngBig, vask_test::write_rgba_png(64, 64, noisy));
    file(pngBig, vask_test::write_rgba_png(32, 32, noisyHalf));
    save(root / "texture_load", "png_noise_64.bin", pngBig);
    Bytes pastBudget = {0};
    file(pastBudget, vask_test::write_dds(rgbaSquare(16384, 15), Bytes(64, 1)));
    save(root / "texture_load", "levels_past_the_budget.bin", pastBudget);
    Bytes cut = {2};
    Bytes cutChain = dds(chain, true);
    cutChain.resize(cutChain.size() / 2);
    file(cut, cutChain);
    save(root / "texture_load", "chain_cut.bin", cut);
    const std::pair<const char*, Bytes> asFiles[] = {{"rgba_chain_64", ddsBig},
                                                     {"png_noise_64", pngBig},
                                                     {"png_sidecars", pngChain},
                                                     {"levels_past_the_budget", pastBudget}};
    for (auto [name, input] : asFiles) {
      input[0] |= 16;
      save(root / "texture_load", std::string(name) + "_files.bin", input);
    }
  }
  // A room's collision: a floor on a 2 x 2 grid with a flagged wall and thru triangles, a
  // moving object sharing the floor's triangles, and check and sun lists.
  {
    colwriter::File f(2);
    const auto floor = colwriter::floor_square(-10, -10, 10, 10, 0.0f, 0x12, 0x21);
    const uint32_t tris = f.tris(floor);
    colwriter::Tri wall;
    wall.v = {5, -10, -10, 5, -10, 10, 5, 30, -10};
    wall.n = {-1, 0, 0};
    wall.b49 = 7;
    wall.id = 3;
    const uint32_t walls = f.tris({wall});
    const std::vector<std::vector<uint32_t>> both(4, {0, 1}), one(4, {0});
    colwriter::Object fixed;
    fixed.models[0] = f.grid(tris, 2, 2, 2, 10, 10, -10, -10, both);
    fixed.models[1] = f.grid(walls, 1, 2, 2, 10, 10, -10, -10, one);
    fixed.models[2] = f.grid(walls, 1, 2, 2, 10, 10, -10, -10, one);
    fixed.models[3] = f.list(f.tris({wall}, true), 1);
    fixed.models[5] = f.list(f.sun_tris({wall}), 1);
    f.object(0, fixed);
    colwriter::Object moving;
    moving.flags = 1;
    moving.models[0] = f.grid(tris, 2, 0, 0, 0, 0, 0, 0, {});
    moving.models[1] = f.grid(walls, 1, 0, 0, 0, 0, 0, 0, {});
    f.object(1, moving);
    save(root / "colsys", "room.ccd", f.bytes());
  }
  save(root / "colsys", "empty_cells_at_a_header.ccd", shared_offsets(false));
  save(root / "colsys", "header_also_a_check_list.ccd", shared_offsets(true));
  // Readback captures: a mode byte (bit 0: peeks), then the subcommand's payload: stream,
  // sequence and count, then the items. A copy item's address names the fuzz target's
  // destination of its low byte.
  {
    const auto capture = [](uint8_t mode, uint32_t count) {
      Bytes b = {mode};
      for (int i = 0; i < 7; ++i) b.push_back(0);
      b.push_back(1);  // stream 1
      for (int i = 0; i < 7; ++i) b.push_back(0);
      b.push_back(5);  // sequence 5
      b.push_back(uint8_t(count >> 24)), b.push_back(uint8_t(count >> 16));
      b.push_back(uint8_t(count >> 8)), b.push_back(uint8_t(count));
      return b;
    };
    const auto u64 = [](Bytes& b, uint64_t v) {
      for (int s = 56; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    };
    const auto peeks = [&](uint8_t mode, std::vector<std::tuple<uint8_t, uint16_t, uint16_t>> items) {
      Bytes b = capture(mode, uint32_t(items.size()));
      b.push_back(1);  // alpha mode
      uint64_t key = 0x10;
      for (auto [kind, x, y] : items) {
        u64(b, key++);
        b.push_back(kind);
        b.push_back(uint8_t(x >> 8)), b.push_back(uint8_t(x)), b.push_back(uint8_t(y >> 8)), b.push_back(uint8_t(y));
      }
      return b;
    };
    const auto copies = [&](uint8_t mode, std::vector<uint8_t> picks) {
      Bytes b = capture(mode, uint32_t(picks.size()));
      uint64_t key = 0x20;
      for (uint8_t pick : picks) u64(b, key++), u64(b, pick);
      return b;
    };
    save(root / "gx_capture", "peeks.bin", peeks(1, {{0, 0, 0}, {1, 639, 479}, {1, 20, 30}}));
    save(root / "gx_capture", "peeks_native.bin", peeks(1 | 8 | 16, {{1, 5, 5}, {0, 7, 9}}));
    save(root / "gx_capture", "peeks_outside.bin", peeks(1, {{0, 640, 0}}));
    save(root / "gx_capture", "peeks_offscreen.bin", peeks(1 | 2, {{0, 1, 1}}));
    save(root / "gx_capture", "copies.bin", copies(0, {0, 1, 2, 3, 5}));
    save(root / "gx_capture", "copies_refused.bin", copies(4, {4, 11, 200}));
    save(root / "gx_capture", "copies_at_limit.bin", copies(0, {6, 7, 8, 9}));
    save(root / "gx_capture", "copies_over_limit.bin", copies(0, {6, 7, 8, 9, 10}));
    save(root / "gx_capture", "copies_dropped.bin", copies(0, std::vector<uint8_t>(4097, 1)));
  }
  {
    // A room's map archive: its public table with two model descriptions, a light, a
    // camera and a fog word (each description two words, as the room tests write them).
    kpltest::Archive a;
    auto desc = [&a](uint32_t tag) {
      const uint32_t at = a.reserve(8);
      a.u32(at, tag);
      return at;
    };
    auto list = [&a](const std::vector<uint32_t>& entries) {
      const uint32_t at = a.reserve(4 * (entries.size() + 1));
      for (size_t i = 0; i < entries.size(); ++i) a.ptr(uint32_t(at + 4 * i), entries[i]);
      return at;
    };
    const uint32_t models = list({desc(10), desc(11)});
    const uint32_t lights = list({desc(20)});
    const uint32_t camera = desc(30);
    const uint32_t extra = a.reserve(4);
    a.ptr(extra, desc(40));
    const uint32_t table = a.reserve(16);
    a.ptr(table, models);
    a.ptr(table + 4, camera);
    a.ptr(table + 8, lights);
    a.ptr(table + 12, extra);
    a.add_public("scene_data", table);
    save(root / "floor_read", "map.arc", a.finish());
  }
  // The card save file and the battle modes' section: each target repeats a short input
  // to the full size and writes proper headers around it, so plain bytes reach every check.
  save(root / "card_save", "zeros.bin", Bytes(0x2000, 0));
  save(root / "card_save", "pattern.bin", pattern(0x2000, 13, 7));
  save(root / "bz_section", "zeros.bin", Bytes(1024, 0));
  save(root / "bz_section", "pattern.bin", pattern(4096, 29, 1));
  // The link's exchanges: for each, a handheld that answers the handshake and echoes the
  // command, then has words ready (a counted block's header claims 30 pairs).
  for (uint8_t which = 0; which < 18; ++which) {
    Bytes b{which, 40};
    auto add = [&](std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); };
    add({1, 0, 0, 0, 8, 0, 8, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0, 0, 0});
    const uint8_t codes[18] = {0,    0x22, 0x33, 0x33, 0x44, 0x55, 0x60, 0x66, 0x77,
                               0x88, 0x99, 0x99, 0xAA, 0,    0,    0,    0xAA, 0};
    add({0, 0, 0, 8, 0, 8, 0x12, 0x34, 0, codes[which]});
    for (int i = 0; i < 40; ++i) {
      add({0, 8});
      add({0, 8, 0, 0, uint8_t(i == 3 ? 0 : 0x40), uint8_t(i == 3 ? 30 : i)});
    }
    save(root / "tbx_link", "exchange_" + std::to_string(which) + ".bin", b);
  }
  // Handheld records: zeros, and a hero block whose six creatures claim a species.
  save(root / "tbx_records", "zeros.bin", Bytes(632, 0));
  {
    Bytes hero = pattern(632, 7, 3);
    for (int i = 0; i < 6; ++i) hero[20 + i * 100 + 19] = 0x40;
    hero[14] = 0;
    hero[15] = 30;
    save(root / "tbx_records", "hero.bin", hero);
  }
  // Scanned cards: a trainer card of three levels, a battle-place card, and a save section
  // of two series with cards present and an EX trainer appearing.
  {
    mirtotest::RawCard c;
    c.level_max = 3;
    c.pack_max = 6;
    c.card_max = 5;
    c.pack = 6;
    c.card = 5;
    c.trainer[2].vexlorn[0] = 2;
    c.vexlorn[1].shadow = 70;
    c.ex_text[0][0] = u"EX";
    save(root / "mirto_card", "trainer.bin", mirtotest::write_card(c));
    mirtotest::RawCard place;
    place.kind = 1;
    place.floor = 12;
    save(root / "mirto_card", "place.bin", mirtotest::write_card(place));
    Bytes area(18892, 0);
    const struct {
      uint32_t at;
      uint8_t number, levels, packs, cards;
    } series[] = {{0, 1, 2, 2, 2}, {400, 2, 3, 6, 5}};
    for (const auto& e : series) {
      area[e.at + 1] = uint8_t('A' + e.number);
      area[e.at + 26] = e.number;
      area[e.at + 27] = e.levels;
      area[e.at + 28] = e.packs;
      area[e.at + 29] = e.cards;
      area[e.at + 36 + 118 + 12] = 1;  // level 0's first cell is present
    }
    area[16384] = 1;  // an EX trainer appears for series 2, level 1
    area[16385] = 2;
    area[16386] = 1;
    save(root / "mirto_card", "section.bin", area);
  }
  // Display lists: positions and colours of a triangle, positions and texture coordinates
  // of a quad in 16-bit integers, and normals alone.
  save(root / "kx_gfx_parse", "triangle.bin", display_list_input({{9, 1, 1, 4}, {11, 1, 1, 5}}, 0x90, 3, 16));
  save(root / "kx_gfx_parse", "quad.bin", display_list_input({{9, 1, 1, 3}, {13, 1, 1, 4}}, 0x80, 4, 14));
  save(root / "kx_gfx_parse", "normals.bin", display_list_input({{10, 1, 0, 4}}, 0x98, 5, 12));
  // Move scripts: an empty one and two of plain bytes.
  save(root / "ws_script", "empty.bin", Bytes{0});
  save(root / "ws_script", "ramp.bin", pattern(64, 1, 0));
  save(root / "ws_script", "pattern.bin", pattern(512, 37, 5));
  // Zip archives: stored entries through the archive writer, and one deflated entry.
  {
    const vask_test::TempFolder scratch_folder{"vask_fuzz_seeds_zip"};
    const fs::path scratch = scratch_folder.path();
    const Bytes version{'1', '.', '2', '\n'}, body = pattern(300, 3, 9);
    const PcZipFile files[] = {{"app/version.txt", version.data(), version.size()},
                               {"save/body.bin", body.data(), body.size()},
                               {"a", version.data(), 0}};
    const fs::path stored = scratch / "stored.zip";
    if (pc_zip_write(stored.c_str(), files, int(std::size(files))) != 0)
      save(root / "zip", "stored.zip", file_bytes(stored, 1u << 20));
    const fs::path empty = scratch / "empty.zip";
    if (pc_zip_write(empty.c_str(), nullptr, 0) != 0) save(root / "zip", "empty.zip", file_bytes(empty, 1u << 20));
    save(root / "zip", "deflated.zip", deflated_zip("app/version.txt", pattern(2000, 1, 0)));
  }
  save(root / "font_bank", "bank.bin", font_bank_input());
  // A save slot's setup, and one-file saves: the archive writer's, with all four members
  // or the save alone, and one holding a path.
  {
    const std::string basic = "name = Mine\ntessaron_accurate = 1\nspot = Agate Village\n";
    save(root / "slot_ini", "basic.ini", Bytes(basic.begin(), basic.end()));
    const std::string odd = "# mine\n; old\nname=x\r\nfuture = 1\n\xc3\xa9 = \xff\nspot =\n= lost\nname = second\n";
    save(root / "slot_ini", "odd.ini", Bytes(odd.begin(), odd.end()));
    Bytes gci(64 + 8192, 0);
    std::memcpy(gci.data(), "RQ4E01", 6);
    std::memcpy(gci.data() + 8, "vexlorn_brekkaton", 17);
    gci[57] = 1;  // one block
    const std::string manifest = "format = 1\nslot = 1\n", ini = basic, extras = "[names]\n";
    const vask_test::TempFolder scratch_folder{"vask_fuzz_seeds_vasksave"};
    const fs::path scratch = scratch_folder.path();
    const PcZipFile full[] = {{"manifest.ini", manifest.data(), manifest.size()},
                              {"01-RQ4E-vexlorn_brekkaton.gci", gci.data(), gci.size()},
                              {"slot.ini", ini.data(), ini.size()},
                              {"extras.ini", extras.data(), extras.size()}};
    if (pc_zip_write((scratch / "full").c_str(), full, int(std::size(full))) != 0)
      save(root / "vasksave_import", "full.vasksave", file_bytes(scratch / "full", 1u << 20));
    if (pc_zip_write((scratch / "save").c_str(), full + 1, 1) != 0)
      save(root / "vasksave_import", "save_only.vasksave", file_bytes(scratch / "save", 1u << 20));
    const std::string path = ziptest::zip_of({{"../x", "x"}, {"a.gci", std::string(gci.begin(), gci.end())}});
    save(root / "vasksave_import", "path.vasksave", Bytes(path.begin(), path.end()));
  }
  // A lens flare with a texture entry but no element.
  save(root / "flare", "texture_only.flr", flarew::flare_file(100, 50, 10, 1.0f, 0.5f, {}, {{7, 16, 16}}));
  // A slot's extras.ini as the game writes it, an older one, and a damaged one.
  {
    const std::string v3 =
        "# Velmaris's extras\nversion=3\ngci=0123456789abcdef0123456789abcdef01234567\nhero.full=\xC3\x89lodie\n"
        "hero.ts=Elodie\nbox2.full=Bo\xC3\xAEte\nbox2.ts=BOX 2\nnick.0403020108070605.full=Sir \xF0\x9F\x98\x80\n"
        "nick.0403020108070605.ts=Nibbles\nnick.0403020108070605.species=Nibblit\n";
    save(root / "names_extras", "v3.ini", Bytes(v3.begin(), v3.end()));
    const std::string v2 = "version=2\r\nnick.0102030405060708.full=x\r\nnick.0102030405060708.ts=y\r\n";
    save(root / "names_extras", "v2.ini", Bytes(v2.begin(), v2.end()));
    const std::string bad = "hero.full=\xF0\x9F\nhero.ts\n=\n#partner.full=a\npartner.full=\xC0\x8Ainjected=1\n";
    save(root / "names_extras", "bad.ini", Bytes(bad.begin(), bad.end()));
  }
  // Measured messages for the re-wrap: a count byte, then units of (offset, kind, pen x)
  // as 16-, 8- and 16-bit numbers, then the box and the text.
  {
    Bytes fits = {5, 0, 0, 0, 8, 0, 2, 0, 16, 0, 4, 1, 24, 0, 6, 0, 32, 0, 8, 6, 32, 40, 40, 0};
    for (char c : std::string("AB CD")) fits.insert(fits.end(), {0, uint8_t(c)});
    fits.insert(fits.end(), {0, 0});
    save(root / "msg_rewrap", "short.bin", fits);
  }
  return 0;
}
