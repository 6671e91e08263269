// The studio's reading of a move-effect script: the format module walks the file, this
// keeps what the studio shows of it and fills the length time points the file leaves
// empty. A file the reading refuses leaves nothing behind.
#include "wzx.hpp"

#include <stdio.h>
#include <stdlib.h>

#include <memory>

#include "vask/wzx_format.hpp"

namespace {

using vask::wzx::Span;

// The reader copies the file, then walks its entries in order, turning each into a VaskWzxEntry
// plus, under the same index, a decoded effect record, the offset of an embedded model or a
// particle bank. Effects fill an empty time point during the walk; models do so in a second pass,
// because measuring one goes through vask_wzx_model, which needs the finished entries. The
// accessors at the end copy records out, but the texture pixels and banks they point to stay the
// script's and last until vask_wzx_free.
void colour(const Span& s, int64_t at, uint8_t* out) {
  // The channels are stored last first: file bytes 10 20 30 40 come out as 40 30 20 10, so the
  // alpha in out[3] is the first byte stored.
  for (int c = 0; c < 4; ++c) out[c] = s.byte(at + 3 - c);
}

// Sums of key lengths wrap in 32 bits, as the console's do.
int32_t sum_len(const VaskWzxFade& f) {
  uint32_t n = 0;
  // A held key has length -1 and takes one off the sum: keys of 30 and -1 give 29.
  for (int k = 0; k < f.count; ++k) n += uint32_t(f.key[k].len);
  return int32_t(n);
}

template <typename R>
int32_t sum_ticks(const R& r) {
  uint32_t n = 0;
  for (int k = 0; k < r.count; ++k) n += uint32_t(r.key[k].ticks);
  return int32_t(n);
}

// The outputs are written only once the texture has decoded, so a refusal leaves the caller's size
// and pixels as they were.
bool decode_texture(const Span& s, int64_t at, int32_t size, int32_t* w, int32_t* h, vask::Bytes& rgba) {
  if (size <= 0 || !s.holds(at, size)) return false;
  const vask::Bytes file(s.p + at, s.p + at + size);
  int tw = 0, th = 0;
  vask::Bytes px;
  if (!vask::decode_texture_file(file, &tw, &th, px)) return false;
  *w = tw;
  *h = th;
  rgba = std::move(px);
  return true;
}

// Three keys of a third of the effect each: up to the value, held, then back to 0.
template <typename R>
void three_keys(R& r, float v, int32_t frames) {
  // The division drops the remainder, so 100 frames give three keys of 33 and a summed length of
  // 99, not 100.
  const int32_t third = frames / 3;
  r.count = 3;
  r.key[0] = {0.0f, v, third};
  r.key[1] = {v, v, third};
  r.key[2] = {0.0f, 0.0f, third};
}

// Keys lie 16 bytes apart: from, to, then ticks at offset 8. The count is held to 0 to 16. Blur
// asks for negative ticks to become 0; the environment map keeps them, because
// vask_wzx_envmap_value reads -1 as a key that holds for good.
template <typename R>
void value_keys(const Span& s, int64_t at, int32_t count_word, bool clamp_ticks, R& r) {
  r.count = count_word < 0 ? 0 : count_word > 16 ? 16 : count_word;
  for (int k = 0; k < r.count; ++k) {
    const int64_t q = at + 16 * k;
    int32_t ticks = s.s32(q + 8);
    if (clamp_ticks && ticks < 0) ticks = 0;
    r.key[k] = {s.f32(q), s.f32(q + 4), ticks};
  }
}

// Reads the record of the effect at p into the script; answers the length the effect
// fills an empty time point with.
int32_t read_effect(VaskWzx& w, int i, const Span& s, int64_t p, VaskWzxEntry& e) {
  // Only the low 16 bits count as a length, so 0x10020 is 32 frames and the result is never
  // negative.
  const int32_t frames16 = e.effect_frames & 0xFFFF;
  switch (e.effect_kind) {
    case vask::wzx::kFade: {
      VaskWzxFade f{};
      f.target = s.byte(p + 15);
      const int32_t count_word = s.s32(p + 16);
      f.count = count_word < 0 ? 0 : count_word > 16 ? 16 : count_word;
      const int32_t form = s.s32(p + 20);
      // Forms 1 and 2 have no flag word, so their keys start 4 bytes earlier, at p + 24, and the
      // flags read as 0.
      const bool short_form = form == 1 || form == 2;
      const uint32_t flag_word = short_form ? 0 : s.u32(p + 24);
      // Target 0 uses its alpha and its colours whatever the flags say. For other targets bit 0
      // turns alpha on and bit 2 drops the colours, so a flag word of 5 sets both.
      f.use_alpha = f.target == 0 ? 1 : int32_t(flag_word & 1);
      f.ignore_rgb = f.target == 0 ? 0 : int32_t((flag_word >> 2) & 1);
      const int64_t keys = p + (short_form ? 24 : 28);
      for (int k = 0; k < f.count; ++k) {
        VaskWzxFadeKey& key = f.key[k];
        colour(s, keys + 16 * k, key.from);
        colour(s, keys + 16 * k + 4, key.to);
        key.len = s.s32(keys + 16 * k + 8);
        // A key of negative length has no end to blend towards, so both its colours become the
        // midpoint: from 200 to 100 gives 150, and 0 to 255 gives 127 after truncation.
        if (key.len < 0) {
          key.len = -1;
          for (int c = 0; c < 4; ++c) {
            const float from = key.from[c], to = key.to[c];
            key.from[c] = key.to[c] = uint8_t(int((to - from) * 0.5f + from));
          }
        }
      }
      w.fades[i] = f;
      return sum_len(f);
    }
    case vask::wzx::kBolt: {
      VaskWzx::Bolt b;
      for (int a = 0; a < 3; ++a) {
        b.p.jitter[a] = s.f32(p + 12 + 4 * a);
        b.p.spread[a] = s.f32(p + 24 + 4 * a);
        b.p.scale[a] = s.f32(p + 36 + 4 * a);
        b.p.step[a] = s.f32(p + 48 + 4 * a);
      }
      b.p.height = s.f32(p + 60);
      b.p.width = s.f32(p + 64);
      b.p.branch = s.f32(p + 68);
      b.p.count = s.low16(p + 72);
      b.p.depth = s.low16(p + 76);
      colour(s, p + 80, b.p.rgba);
      b.p.part = s.s32(p + 84);
      b.p.frames = frames16;
      const int32_t t = s.s32(p + 88);
      // A texture that is missing or does not decode does not refuse the script: the bolt is kept
      // with a 0 x 0 texture, and vask_wzx_bolt then answers a null tex_rgba.
      if (!decode_texture(s, vask::wzx::align32(p + 96), t, &b.p.tex_width, &b.p.tex_height, b.rgba)) {
        b.p.tex_width = b.p.tex_height = 0;
        b.rgba.clear();
      }
      w.bolts[i] = std::move(b);
      return frames16;
    }
    case vask::wzx::kLeaves: {
      VaskWzxLeaves l{};
      // The pointers stand in file order, since the loop below fills them from consecutive floats
      // at p + 12; lift, at index 6, comes from p + 36.
      float* f[10] = {&l.scale_base, &l.scale_range, &l.near_base, &l.near_range, &l.far_base,
                      &l.far_range,  &l.lift,        &l.speed,     &l.first_base, &l.first_range};
      for (int k = 0; k < 10; ++k) *f[k] = s.f32(p + 12 + 4 * k);
      const int32_t n = s.low16(p + 52);
      l.count = n < 32 ? n : 32;
      l.fade_start = s.low16(p + 56);
      l.attach = s.s32(p + 60);
      l.frames = frames16;
      const int32_t m = s.s32(p + 64);
      // The offset goes to model_at and the size to the entry; vask_wzx_model needs both, so
      // without a model it answers 0 for this effect.
      if (m > 0) {
        w.model_at[i] = size_t(vask::wzx::align32(p + 72));
        e.model_size = m;
      }
      w.leaves[i] = l;
      return frames16;
    }
    case vask::wzx::kEnvMap: {
      VaskWzxEnvMap m{};
      m.mode = s.s32(p + 12);
      m.type = s.s32(p + 16);
      // The word at p + 20 has two meanings: with form 2 it is the number of keys that follow,
      // otherwise it is the float that three_keys spreads over the effect.
      if (s.s32(p + 24) == 2) value_keys(s, p + 28, s.s32(p + 20), false, m);
      else three_keys(m, s.f32(p + 20), frames16);
      w.envmaps[i] = m;
      return sum_ticks(m);
    }
    case vask::wzx::kBlur: {
      VaskWzxBlur b{};
      // Form 3 has an extra word for the screen flag at p + 20, which moves its keys to p + 24;
      // form 2 starts them at p + 20. In the remaining forms p + 12 is a float value instead of a
      // key count.
      const int32_t form = s.s32(p + 16);
      if (form == 2) {
        b.screen = 1;
        value_keys(s, p + 20, s.s32(p + 12), true, b);
      } else if (form == 3) {
        b.screen = s.s32(p + 20) != 0 ? 1 : 0;
        value_keys(s, p + 24, s.s32(p + 12), true, b);
      } else {
        b.screen = 1;
        three_keys(b, s.f32(p + 12), frames16 < 0 ? 0 : frames16);
      }
      w.blurs[i] = b;
      return sum_ticks(b);
    }
    case vask::wzx::kBillboard: {
      const int32_t m = s.s32(p + 12);
      if (m > 0) {
        VaskWzxBillboard b{};
        b.anim = s.s32(p + 20);
        b.subid = s.low16(p + 24);
        b.loop = s.s32(p + 28) == 1 ? 1 : 0;
        w.billboards[i] = b;
        w.model_at[i] = size_t(vask::wzx::align32(p + 36));
        e.model_size = m;
      }
      // A billboard offers no length, so its empty time point stays 0.
      return 0;
    }
    case vask::wzx::kWarp: {
      VaskWzx::Warp x;
      x.p.particles = s.low16(p + 12) != 0 ? 1 : 0;
      x.p.follow = s.low16(p + 16) != 0 ? 1 : 0;
      x.p.size = s.f32(p + 20);
      x.p.strength = s.f32(p + 24);
      const int32_t form = s.s32(p + 32);
      // Only form 2 stores a peak, in the word at p + 36. Form 1 ends before that word, which is
      // why its texture is looked for from p + 36 and that of the other forms from p + 40.
      x.p.peak = form == 2 ? s.f32(p + 36) : 1.0f;
      x.p.frames = frames16;
      const int32_t t = s.s32(p + 28);
      if (!decode_texture(s, vask::wzx::align32(p + (form == 1 ? 36 : 40)), t, &x.p.tex_width, &x.p.tex_height,
                          x.rgba)) {
        x.p.tex_width = x.p.tex_height = 0;
        x.rgba.clear();
      }
      w.warps[i] = std::move(x);
      return frames16;
    }
    // Kinds from 0 to 12 without a record of their own still last their frame count; any other
    // kind gives 0.
    default: return e.effect_kind >= 0 && e.effect_kind <= 12 ? frames16 : 0;
  }
}

void fill_time_point(VaskWzxEntry& e, int32_t length, const char* what, int i) {
  // length_index counts from 1, with 0 for no length point: a value of 3 fills timing[2], and only
  // if the file left it at 0.
  if (e.length_index < 1 || e.length_index > 16) return;
  int32_t& slot = e.timing[e.length_index - 1];
  if (slot != 0 || getenv("VASK_WZX_NOFILL") != nullptr) return;
  slot = length;
  if (length != 0 && getenv("VASK_DEBUG_WZX_FILL") != nullptr) {
    if (what == nullptr)
      fprintf(stderr, "[wzx fill] entry %d effect kind %d: time point %d = %d\n", i, e.effect_kind, e.length_index - 1,
              length);
    else fprintf(stderr, "[wzx fill] entry %zu model: time point %d = %d\n", size_t(i), e.length_index - 1, length);
  }
}

VaskWzx* read_script(const uint8_t* p, size_t n) {
  if (p == nullptr || n < vask::wzx::kStudioMinSize) return nullptr;
  auto w = std::make_unique<VaskWzx>();
  w->data.assign(p, p + n);
  const Span s{w->data.data(), w->data.size()};
  vask::wzx::Header h;
  if (!vask::wzx::read_header(s, vask::wzx::Reading::studio, h)) return nullptr;
  w->header.slot = h.slot;
  w->header.value = h.value;
  w->header.mode = h.mode;
  // The file stores one more than the number of entries, so a word of 5 means 4. Subtracting
  // unsigned keeps the lowest value from overflowing.
  w->header.count = int32_t(uint32_t(h.count_word) - 1u);
  w->header.flags = vask::wzx::mode_flags(h.flag_word, h.mode);
  w->header.camera_size = h.camera_size;

  std::map<int32_t, int> by_key;
  int64_t q = h.first_entry;
  const int count = w->header.count;
  w->entries.reserve(size_t(count));
  // With this room reserved, storing a bank below needs no allocation, so push_back cannot throw
  // and lose it.
  w->banks.reserve(size_t(count));
  w->bank_of.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    vask::wzx::Block b;
    if (!vask::wzx::read_block(s, q, b)) return nullptr;
    if (b.type < 1 || b.type > 6) return nullptr;
    VaskWzxEntry e{};
    e.key = b.key;
    e.type = b.type;
    e.attach = b.attach;
    e.follow = b.follow;
    e.link_key = b.link_key;
    e.own_index = b.own_index;
    e.base_index = b.base_index;
    e.length_index = b.length_index;
    memcpy(e.timing, b.timing, sizeof e.timing);
    e.flags = b.flags;
    e.part = b.part;
    e.bank_link = b.bank_link;
    const int64_t at = b.payload;
    VaskParticleBank* bank = nullptr;
    int bank_of = -1;
    int64_t next = 0;
    if (!vask::wzx::payload_end(s, b, next)) return nullptr;
    // An effect whose size words lead its end back to the file's start has no end either.
    if (b.type == vask::wzx::kEffect && next == 0) return nullptr;
    switch (b.type) {
      case vask::wzx::kValue:
        e.value_kind = s.s32(at);
        e.value = s.s32(at + 4);
        e.value_f = s.f32(at + 4);
        break;
      case vask::wzx::kModel: {
        const vask::wzx::ModelPayload m = vask::wzx::read_model_payload(s, at);
        e.model_anim = m.anim;
        e.model_tex_anim = m.tex_anim;
        e.model_carry = m.carry;
        e.model_carry_joint = m.carry_joint;
        e.model_flags = m.flags;
        e.model_size = m.archive_size;
        w->model_at[i] = size_t(vask::wzx::align32(at + 36));
        break;
      }
      case vask::wzx::kParticles: {
        const vask::wzx::ParticlePayload pp = vask::wzx::read_particle_payload(s, at);
        e.emitter = pp.emitter;
        e.mode = pp.mode;
        if (b.bank_link != 0) {
          // Only entries already read are in by_key, so a link to a later one finds no bank.
          // Copying the found entry's bank_of resolves chains: if entry 2 links to 1 and 1 to 0,
          // both end up with bank 0.
          const auto found = by_key.find(b.bank_link);
          bank_of = found == by_key.end() ? -1 : w->bank_of[size_t(found->second)];
          break;
        }
        const int64_t d = vask::wzx::particle_bank_at(s, at);
        const uint32_t size = vask::wzx::particle_bank_size(s, at);
        if (at + 12 > int64_t(n) || !s.holds(d, size)) return nullptr;
        bank = vask_particle_bank_read(s.p + d, size);
        // A bank that cannot be parsed leaves the entry without one, while a bank outside the file
        // refuses the whole script.
        if (bank != nullptr) {
          e.has_bank = 1;
          bank_of = i;
        }
        break;
      }
      case vask::wzx::kEffect:
        e.effect_kind = s.s32(at);
        e.effect_frames = s.s32(at + 4);
        break;
      case vask::wzx::kSound:
        e.sound = s.s32(at);
        e.sound_kind = s.s32(at + 4);
        break;
      case vask::wzx::kControl: e.control = s.s32(at); break;
    }
    // This has to come before the entry is stored, because both calls change e: read_effect may
    // set its model_size and fill_time_point its timing.
    if (b.type == vask::wzx::kEffect) fill_time_point(e, read_effect(*w, i, s, at, e), nullptr, i);
    // emplace keeps the first entry of a repeated key, so later links go to that one.
    if (e.key != 0) by_key.emplace(e.key, i);
    // The bank is the script's from here on, so a later refusal frees it.
    w->banks.push_back(bank);
    // Each entry adds one element to banks, null if it has none of its own, so an entry index is
    // also a bank index.
    w->bank_of.push_back(bank_of);
    w->entries.push_back(e);
    q = next;
  }
  // The walk may end past the last byte by as much as the alignment adds, so padding after the
  // last payload can be absent.
  if (q > vask::wzx::align32(int64_t(n))) return nullptr;

  for (size_t i = 0; i < w->entries.size(); ++i) {
    VaskWzxEntry& e = w->entries[i];
    if (e.type != vask::wzx::kModel || e.length_index < 1 || e.length_index > 16 || e.timing[e.length_index - 1] != 0 ||
        getenv("VASK_WZX_NOFILL") != nullptr)
      continue;
    // The model starts zeroed because vask_model_free below also runs when nothing was loaded.
    VaskModel m{};
    int32_t length = 0;
    if (vask_wzx_model(w.get(), int(i), &m) && m.animation_count > 0) {
      // An animation number outside the model's range is measured as animation 0.
      const int a = e.model_anim >= 0 && e.model_anim < m.animation_count ? e.model_anim : 0;
      length = vask::wzx::length_frames(vask_model_animation_length(&m, a));
    }
    vask_model_free(&m);
    fill_time_point(e, length, "model", int(i));
  }
  return w.release();
}

// Each map holds only entries of its own effect kind, so asking for the wrong kind finds nothing
// and answers 0.
template <typename Map, typename Out>
int copy_out(const VaskWzx* w, int i, Out* out, const Map VaskWzx::*map) {
  if (w == nullptr || out == nullptr) return 0;
  const auto found = (w->*map).find(i);
  if (found == (w->*map).end()) return 0;
  *out = found->second;
  return 1;
}

}  // namespace

VaskWzx::~VaskWzx() {
  // Linked entries keep an index instead of a second pointer, so each bank is freed once.
  for (VaskParticleBank* b : banks) vask_particle_bank_free(b);
}

extern "C" {

VaskWzx* vask_wzx_read(const uint8_t* p, size_t n) {
  return vask::guarded<VaskWzx*>(nullptr, [&] { return read_script(p, n); });
}

void vask_wzx_free(VaskWzx* w) { delete w; }

int vask_wzx_header(const VaskWzx* w, VaskWzxHeader* out) {
  if (w == nullptr || out == nullptr) return 0;
  *out = w->header;
  return 1;
}

int vask_wzx_entry(const VaskWzx* w, int i, VaskWzxEntry* out) {
  if (w == nullptr || out == nullptr || i < 0 || size_t(i) >= w->entries.size()) return 0;
  *out = w->entries[size_t(i)];
  return 1;
}

// Serves model entries as well as leaves and billboards, whose archives are also noted in
// model_at. The archive is parsed anew on each call, and the caller releases the result with
// vask_model_free.
int vask_wzx_model(const VaskWzx* w, int i, VaskModel* out) {
  if (w == nullptr || out == nullptr || i < 0 || size_t(i) >= w->entries.size()) return 0;
  const auto at = w->model_at.find(i);
  if (at == w->model_at.end()) return 0;
  const int32_t size = w->entries[size_t(i)].model_size;
  if (size <= 0 || !vask::inside(at->second, uint64_t(size), w->data.size())) return 0;
  return vask::guarded(0, [&] {
    const vask::Bytes file(w->data.begin() + ptrdiff_t(at->second), w->data.begin() + ptrdiff_t(at->second) + size);
    *out = VaskModel{};
    return vask::parse_kpl_model(file, out) ? 1 : 0;
  });
}

int vask_wzx_fade(const VaskWzx* w, int i, VaskWzxFade* out) { return copy_out(w, i, out, &VaskWzx::fades); }
int vask_wzx_blur(const VaskWzx* w, int i, VaskWzxBlur* out) { return copy_out(w, i, out, &VaskWzx::blurs); }
int vask_wzx_billboard(const VaskWzx* w, int i, VaskWzxBillboard* out) {
  return copy_out(w, i, out, &VaskWzx::billboards);
}
int vask_wzx_leaves(const VaskWzx* w, int i, VaskWzxLeaves* out) { return copy_out(w, i, out, &VaskWzx::leaves); }
int vask_wzx_envmap(const VaskWzx* w, int i, VaskWzxEnvMap* out) { return copy_out(w, i, out, &VaskWzx::envmaps); }

int vask_wzx_bolt(const VaskWzx* w, int i, VaskWzxBolt* out) {
  if (w == nullptr || out == nullptr) return 0;
  const auto found = w->bolts.find(i);
  if (found == w->bolts.end()) return 0;
  *out = found->second.p;
  out->tex_rgba = found->second.rgba.empty() ? nullptr : found->second.rgba.data();
  return 1;
}

int vask_wzx_warp(const VaskWzx* w, int i, VaskWzxWarp* out) {
  if (w == nullptr || out == nullptr) return 0;
  const auto found = w->warps.find(i);
  if (found == w->warps.end()) return 0;
  *out = found->second.p;
  out->tex_rgba = found->second.rgba.empty() ? nullptr : found->second.rgba.data();
  return 1;
}

// Entries linked to one bank get the same pointer, which vask_wzx_run_ticks relies on to load it
// once.
const VaskParticleBank* vask_wzx_bank(const VaskWzx* w, int i) {
  if (w == nullptr || i < 0 || size_t(i) >= w->entries.size()) return nullptr;
  const int b = w->bank_of[size_t(i)];
  return b >= 0 ? w->banks[size_t(b)] : nullptr;
}

}  // extern "C"
