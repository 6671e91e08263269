// Particle banks: one particle file read into its emitter records and its texture
// groups decoded to RGBA, with read-only accessors for the studio and the simulator.
#include <stdlib.h>

#include <algorithm>
#include <memory>

#include "internal.hpp"
#include "kpl/particle_check.h"

// Turns one big-endian particle file into a bank that owns a copy of its bytes. read_bank checks
// the header, notes where each emitter record starts and ends, and has read_group decode the
// textures up front under one shared pixel budget; emitter fields are decoded from the copy on
// request. Slots that are empty or fail to decode stay in place, so indices match the file's own
// numbering. Pointers handed out reach into the bank and last until vask_particle_bank_free.
struct VaskParticleBank {
  struct Group {
    uint32_t fmt = 0, tlut = 0, w = 0, h = 0, num = 0;
    std::vector<VaskImage> images;
    std::vector<uint8_t> present;
  };

  vask::Bytes data;
  uint32_t desc = 0, tex = 0, ref = 0;
  uint16_t version = 0;
  uint32_t first_id = 0, count = 0, table = 0;
  // Absolute offsets into data, one pair per table slot. An emitter_off of 0 marks an empty slot;
  // a real record cannot have it because desc is at least 1.
  std::vector<uint32_t> emitter_off, emitter_end;
  std::vector<Group> groups;

  // The images hold raw pixel pointers that the vector does not release. This also runs when
  // read_bank gives up halfway, since a unique_ptr holds the bank until the end.
  ~VaskParticleBank() {
    for (Group& g : groups)
      for (VaskImage& img : g.images) vask_image_free(&img);
  }
};

namespace {

constexpr uint32_t kMaxEmitters = 4096;
constexpr uint32_t kMaxGroups = 1024;
constexpr uint32_t kMaxImages = 256;
constexpr uint32_t kRecordHead = 60;
// The pixels one bank decodes: 16 bytes for each byte of the file and 16 MiB more. Without
// shared data no format makes more than 8 of a byte (I4, C4, CMPR), so only a file whose
// tables name the same data again and again (up to 262,144 pictures of 4 MiB) reaches it.
constexpr uint64_t kDecodedPerByte = 16;
// A 1 MiB file may decode 16 + 16 = 32 MiB, which is eight 1024x1024 pictures at 4 MiB each.
constexpr uint64_t kMinDecoded = uint64_t(16) << 20;

// Decodes the group whose header is at file offset gp: 24 bytes of fields, then a table of offsets
// with the num images first and the palettes after them. Those offsets count from the start of the
// texture bank, not from the group. The budget shrinks only when a picture decodes.
void read_group(VaskParticleBank& b, uint32_t gp, VaskParticleBank::Group& g, uint64_t& budget) {
  using vask::be32;
  const vask::Bytes& d = b.data;
  g.num = be32(d, gp);
  g.fmt = be32(d, uint64_t(gp) + 4);
  g.tlut = be32(d, uint64_t(gp) + 8);
  g.w = be32(d, uint64_t(gp) + 12);
  g.h = be32(d, uint64_t(gp) + 16);
  const uint16_t pal_count = vask::be16(d, uint64_t(gp) + 20);
  const uint8_t pal_flag = vask::u8(d, uint64_t(gp) + 23);
  const bool paletted = g.fmt == 8 || g.fmt == 9 || g.fmt == 10;
  const uint64_t entries = KPL_ParticleGroupEntries(g.fmt, g.num, pal_count, pal_flag);
  const int tlut_fmt = g.tlut > 2 ? 2 : int(g.tlut);
  const int tlut_count = g.fmt == 8 ? 16 : g.fmt == 9 ? 256 : 16384;
  for (uint32_t k = 0; k < g.num && k < kMaxImages; ++k) {
    const uint32_t image = be32(d, uint64_t(gp) + 24 + 4ull * k);
    std::vector<uint32_t> palette;
    if (paletted) {
      // With bit 0 of the flag set, the images share the palette in slot num; otherwise image k
      // has its own in slot num + k. With num 4, image 2 uses slot 4 or slot 6. A slot at or past
      // entries is not read and leaves the palette empty.
      const uint64_t pi = (pal_flag & 1) ? g.num : uint64_t(g.num) + k;
      const uint32_t pal = pi < entries ? be32(d, uint64_t(gp) + 24 + 4 * pi) : 0;
      if (pal != 0 && uint64_t(b.tex) + pal < d.size()) {
        const size_t at = size_t(b.tex) + pal;
        palette = vask::decode_tlut(d.data() + at, d.size() - at, tlut_fmt, tlut_count);
      }
    }
    VaskImage img{};
    const uint64_t pixels = uint64_t(g.w) * g.h * 4;
    // Sides of at most 1024 keep one picture to 4 MiB. A picture that costs more than the
    // remaining budget is skipped, yet a smaller one in a later group may still fit.
    if (g.w >= 1 && g.w <= 1024 && g.h >= 1 && g.h <= 1024 && image != 0 && uint64_t(b.tex) + image < d.size() &&
        pixels <= budget) {
      const size_t at = size_t(b.tex) + image;
      vask::Bytes rgba;
      if (vask::decode_gx(d.data() + at, d.size() - at, int(g.fmt), int(g.w), int(g.h), paletted ? &palette : nullptr,
                          rgba)) {
        img.rgba = static_cast<uint8_t*>(malloc(rgba.size()));
        if (img.rgba == nullptr) throw std::bad_alloc();
        memcpy(img.rgba, rgba.data(), rgba.size());
        img.width = int32_t(g.w);
        img.height = int32_t(g.h);
        budget -= pixels;
      }
    }
    // Pushed even when nothing was decoded, so that image k keeps its index. present notes only
    // that the file names an offset; it can be 1 while rgba is null.
    g.images.push_back(img);
    g.present.push_back(image != 0 ? 1 : 0);
  }
}

VaskParticleBank* read_bank(const uint8_t* p, size_t size) {
  using vask::be32;
  if (p == nullptr || size < 20 || memcmp(p, "GPT1", 4) != 0) return nullptr;
  auto b = std::make_unique<VaskParticleBank>();
  b->data.assign(p, p + size);
  const vask::Bytes& d = b->data;
  b->desc = be32(d, 4);
  b->tex = be32(d, 8);
  b->ref = be32(d, 16);
  // The command bank must lie inside the file and before the texture bank. tex may equal size: the
  // bank then has no texture groups.
  if (b->desc == 0 || b->desc >= size || b->tex > size || b->tex <= b->desc) return nullptr;
  b->version = vask::be16(d, b->desc);
  // A non-zero version puts a first id word before the count, which moves the count from desc + 4
  // to desc + 8 and the table from desc + 8 to desc + 12.
  const uint64_t count_at = b->version != 0 ? uint64_t(b->desc) + 8 : uint64_t(b->desc) + 4;
  b->first_id = b->version != 0 ? be32(d, uint64_t(b->desc) + 4) : 0;
  b->count = be32(d, count_at);
  b->table = b->desc + (b->version != 0 ? 12 : 8);
  if (b->count > kMaxEmitters || uint64_t(b->table) + 4ull * b->count > size) return nullptr;
  std::vector<uint32_t> starts;
  std::vector<uint32_t> rel(b->count, 0);
  b->emitter_off.assign(b->count, 0);
  b->emitter_end.assign(b->count, 0);
  for (uint32_t i = 0; i < b->count; ++i) {
    rel[i] = be32(d, uint64_t(b->table) + 4ull * i);
    if (rel[i] == 0) continue;
    b->emitter_off[i] = b->desc + rel[i];
    starts.push_back(rel[i]);
  }
  std::sort(starts.begin(), starts.end());
  // The texture bank's start ends the last record. With starts 0x20, 0x80, 0x80 and textures at
  // 0x200, the ends are 0x80, 0x200 and 0x200: upper_bound skips equal starts, so two slots naming
  // one record get the same program.
  starts.push_back(b->tex - b->desc);
  for (uint32_t i = 0; i < b->count; ++i) {
    if (rel[i] == 0) continue;
    const auto next = std::upper_bound(starts.begin(), starts.end(), rel[i]);
    // A record that starts at or after the texture bank has no end: it holds no program.
    b->emitter_end[i] = next != starts.end() ? b->desc + *next : b->emitter_off[i];
  }
  // Offsets relative to the command bank may pass 4 GiB; such a record lies outside.
  for (uint32_t i = 0; i < b->count; ++i)
    if (rel[i] != 0 && uint64_t(b->desc) + rel[i] > 0xFFFFFFFFu) b->emitter_off[i] = b->emitter_end[i] = 0xFFFFFFFFu;
  if (uint64_t(b->tex) + 4 <= size) {
    const uint32_t groups = be32(d, b->tex);
    if (groups > kMaxGroups) return nullptr;
    b->groups.resize(groups);
    uint64_t budget = kDecodedPerByte * uint64_t(size) + kMinDecoded;
    for (uint32_t g = 0; g < groups; ++g) {
      const uint32_t go = be32(d, uint64_t(b->tex) + 4 + 4ull * g);
      // A skipped group stays in the list with zero fields and no images, so later groups keep
      // their numbers.
      if (go == 0 || uint64_t(b->tex) + go >= size) continue;
      read_group(*b, b->tex + go, b->groups[g], budget);
    }
  }
  return b.release();
}

}  // namespace

extern "C" VaskParticleBank* vask_particle_bank_read(const uint8_t* p, size_t size) {
  return vask::guarded<VaskParticleBank*>(nullptr, [&] { return read_bank(p, size); });
}

extern "C" void vask_particle_bank_free(VaskParticleBank* b) { delete b; }

extern "C" uint32_t vask_particle_bank_count(const VaskParticleBank* b, int32_t* first_id) {
  if (b == nullptr) return 0;
  if (first_id != nullptr) *first_id = int32_t(b->first_id);
  return b->count;
}

extern "C" uint32_t vask_particle_bank_ref(const VaskParticleBank* b, int i) {
  if (b == nullptr || i < 0 || uint32_t(i) >= b->count) return 0;
  return vask::be32(b->data, uint64_t(b->ref) + 4ull * uint32_t(i));
}

// Returns 1 for a valid index even when the slot is empty, with present left at 0; 0 means bad
// arguments.
extern "C" int vask_particle_emitter(const VaskParticleBank* b, int i, VaskParticleEmitter* out) {
  if (out == nullptr || b == nullptr || i < 0 || uint32_t(i) >= b->count) return 0;
  *out = VaskParticleEmitter{};
  out->index = i;
  out->id = int32_t(uint32_t(i) + b->first_id);
  const uint64_t e = b->emitter_off[size_t(i)];
  if (e == 0) return 1;
  out->present = 1;
  const vask::Bytes& d = b->data;
  out->type = vask::be16(d, e);
  out->tex_group = vask::be16(d, e + 2);
  out->gen_life = vask::be16(d, e + 4);
  out->life = vask::be16(d, e + 6);
  out->kind = vask::be32(d, e + 8);
  float* f[12] = {&out->gravity, &out->friction, &out->vel[0], &out->vel[1],   &out->vel[2],   &out->radius,
                  &out->angle,   &out->random,   &out->size,   &out->param[0], &out->param[1], &out->param[2]};
  for (int k = 0; k < 12; ++k) *f[k] = vask::bef32(d, e + 12 + 4 * k);
  // A record runs to the next one by position, but never past the file: a damaged start
  // beyond the end must not hand out a program longer than the bytes behind it.
  uint64_t end = b->emitter_end[size_t(i)];
  if (end > d.size()) end = d.size();
  // A start at 0x100 and an end at 0x180 give 128 - 60 = 68 bytes of program.
  out->code_size = e + kRecordHead < end ? int32_t(end - e - kRecordHead) : 0;
  return 1;
}

// The result can be non-null while code_size is 0, so read no more than the size
// vask_particle_emitter reports.
extern "C" const uint8_t* vask_particle_emitter_code(const VaskParticleBank* b, int i) {
  if (b == nullptr || i < 0 || uint32_t(i) >= b->count) return nullptr;
  const uint64_t e = b->emitter_off[size_t(i)];
  if (e == 0 || e + kRecordHead > b->data.size()) return nullptr;
  return b->data.data() + e + kRecordHead;
}

extern "C" int vask_particle_group_count(const VaskParticleBank* b) { return b != nullptr ? int(b->groups.size()) : 0; }

extern "C" int vask_particle_group(const VaskParticleBank* b, int g, int32_t* fmt, int32_t* w, int32_t* h,
                                   int32_t* images) {
  if (b == nullptr || g < 0 || size_t(g) >= b->groups.size()) return 0;
  const VaskParticleBank::Group& grp = b->groups[size_t(g)];
  if (fmt != nullptr) *fmt = int32_t(grp.fmt);
  if (w != nullptr) *w = int32_t(grp.w);
  if (h != nullptr) *h = int32_t(grp.h);
  if (images != nullptr) *images = int32_t(grp.images.size());
  return 1;
}

extern "C" const VaskImage* vask_particle_group_image(const VaskParticleBank* b, int g, int i) {
  if (b == nullptr || g < 0 || size_t(g) >= b->groups.size()) return nullptr;
  const VaskParticleBank::Group& grp = b->groups[size_t(g)];
  if (i < 0 || size_t(i) >= grp.images.size() || grp.images[size_t(i)].rgba == nullptr) return nullptr;
  return &grp.images[size_t(i)];
}

// Can be true where vask_particle_group_image returns null, which tells a picture that was not
// decoded from one the file leaves out.
bool vask::particle_image_present(const VaskParticleBank* b, int g, int i) {
  if (b == nullptr || g < 0 || size_t(g) >= b->groups.size()) return false;
  const VaskParticleBank::Group& grp = b->groups[size_t(g)];
  return i >= 0 && size_t(i) < grp.present.size() && grp.present[size_t(i)] != 0;
}
