// The walk through a move-effect sequence file. Every position is checked only where a
// reader must refuse; everything else reads through the guarded span, so a damaged file
// reads zeros instead of leaving its bytes.
#include "vask/wzx_format.hpp"

#include <string.h>

#include "doredo/byte_order.hpp"

namespace vask::wzx {

// The length is compared with what remains after off, never through off + len, so a huge value
// cannot overflow; testing off <= n first keeps the subtraction from wrapping. With n = 136, four
// bytes at 132 fit and four at 133 do not.
bool Span::holds(int64_t off, int64_t len) const {
  return off >= 0 && len >= 0 && uint64_t(off) <= n && uint64_t(len) <= n - uint64_t(off);
}

uint32_t Span::u32(int64_t off) const { return holds(off, 4) ? doredo::load_be32(p + off) : 0; }

float Span::f32(int64_t off) const {
  const uint32_t bits = u32(off);
  float f;
  memcpy(&f, &bits, 4);
  return f;
}

// Modes below 1 take the first branch too. A flag word of 0x1F8001 becomes 0x79 in mode 3, 1 in
// mode 5 and stays whole in mode 6.
uint32_t mode_flags(uint32_t flag_word, int32_t mode) {
  if (mode <= 3) return (flag_word & 0xFFE07FFFu) | 0x78u;
  if (mode <= 5) return flag_word & 0xFFE07FFFu;
  return flag_word;
}

// The game's reading refuses only a null span here: header words past the end read 0, and out is
// written only on success.
bool read_header(const Span& s, Reading r, Header& out) {
  if (s.p == nullptr) return false;
  if (r == Reading::studio && s.n < kStudioMinSize) return false;
  Header h;
  h.at = s.u32(0x68) == 1 ? 0x6C : 0x70;
  h.slot = s.s32(h.at);
  h.count_word = s.s32(h.at + 4);
  h.flag_word = s.u32(h.at + 8);
  h.value = s.s32(h.at + 12);
  h.mode = s.s32(h.at + 16);
  // The unsigned subtraction turns a count word of 0 into 0xFFFFFFFF, so one test refuses it along
  // with counts that are too large; 1 (no entries) and 4097 pass.
  if (r == Reading::studio && uint32_t(h.count_word) - 1u > kStudioMaxEntries) return false;
  if (h.mode == 1) {
    // The entries start at the mode word itself, so the first block's key is that same word.
    h.first_entry = h.at + 16;
  } else if (h.mode == 2) {
    h.first_entry = h.at + 20;
  } else {
    h.camera_word = s.s32(h.at + 20);
    h.camera_size = h.camera_word > 0 ? h.camera_word : 0;
    // With the header at 0x70, 136 rounds up to 160; a camera of 100 bytes then puts the first
    // entry at 160 + 128 = 288.
    h.camera_at = align32(h.at + 24);
    h.first_entry = h.camera_at + align32(h.camera_size);
  }
  out = h;
  return true;
}

bool read_block(const Span& s, int64_t q, Block& out) {
  if (q + 108 > int64_t(s.n)) return false;
  Block b;
  b.key = s.s32(q);
  b.type = s.s32(q + 4);
  b.attach = s.s32(q + 8);
  b.follow = s.s32(q + 12);
  b.link_key = s.s32(q + 16);
  b.own_index = s.s32(q + 20);
  b.base_index = s.s32(q + 24);
  b.length_index = s.s32(q + 28);
  for (int k = 0; k < 16; ++k) b.timing[k] = s.s32(q + 32 + 4 * k);
  b.flags = s.u32(q + 96);
  b.part = s.s32(q + 100);
  b.form = s.s32(q + 104);
  // This word lies past the 108 bytes checked above, so it reads 0 when the data ends there.
  b.bank_link = b.form == 2 ? s.s32(q + 108) : 0;
  b.payload = q + (b.form == 1 ? 108 : 112);
  out = b;
  return true;
}

ModelPayload read_model_payload(const Span& s, int64_t p) {
  ModelPayload m;
  m.anim = s.s32(p);
  m.anim_type = s.s32(p + 4);
  m.tex_anim = s.s32(p + 8);
  m.tex_anim_type = s.s32(p + 12);
  m.carry = s.s32(p + 16);
  m.carry_joint = s.s32(p + 20);
  m.flags = s.u32(p + 24);
  m.archive_size = s.s32(p + 28);
  return m;
}

int64_t particle_bank_at(const Span& s, int64_t p) { return p + (s.u32(p + 12) == 3 ? 20 : 16); }

int64_t particle_end(const Span& s, const Block& b) {
  const int64_t d = particle_bank_at(s, b.payload);
  // With a link the size word is ignored. Otherwise the size is rounded, not the end position: a
  // bank of 100 bytes at 1016 ends at 1144.
  if (b.bank_link != 0) return d;
  return d + align32(int64_t(particle_bank_size(s, b.payload)));
}

namespace {

// Keys take 16 bytes each; a negative count is taken as none.
int64_t keys_end(int64_t start, int32_t count) { return start + 16 * int64_t(count > 0 ? count : 0); }

}  // namespace

bool effect_end(const Span& s, int64_t p, int64_t& end) {
  const int64_t size = int64_t(s.n);
  switch (s.s32(p)) {
    case kFade: {
      const int32_t form = s.s32(p + 20);
      end = keys_end(p + (form == 1 || form == 2 ? 24 : 28), s.s32(p + 16));
      return true;
    }
    case kBolt: end = align32(p + 96) + align32(s.s32(p + 88)); return true;
    case kElectron: end = p + 40; return true;
    // The size is unsigned here and for kSea, so a word with its top bit set moves the end far
    // forward; the signed sizes of kBolt and others move it backwards.
    case kLightning: end = align32(p + 96) + align32(int64_t(s.u32(p + 88))); return true;
    case kTrace: end = align32(p + 36) + align32(s.s32(p + 28)); return true;
    case kLeaves: end = align32(p + 72) + align32(s.s32(p + 64)); return true;
    case kSea: end = align32(p + (s.s32(p + 72) == 1 ? 64 : 68) + 12) + align32(int64_t(s.u32(p + 68))); return true;
    case kSurf: end = align32(p + 64) + align32(s.s32(p + 56)); return true;
    case kEnvMap: {
      const int32_t form = s.s32(p + 24);
      if (p + 28 > size || (form != 1 && form != 2)) return false;
      end = form == 2 ? keys_end(p + 28, s.s32(p + 20)) : p + 28;
      return true;
    }
    case kBlur: {
      const int32_t form = s.s32(p + 16);
      if (p + 20 > size || form < 1 || form > 3) return false;
      end = form == 3 ? keys_end(p + 24, s.s32(p + 12)) : form == 2 ? keys_end(p + 20, s.s32(p + 12)) : p + 20;
      return true;
    }
    case kAura: end = p + 52; return true;
    case kBillboard: {
      const int32_t m = s.s32(p + 12);
      end = align32(p + 36) + (m != 0 ? align32(m) : 0);
      return true;
    }
    case kWarp: end = align32(p + (s.s32(p + 32) == 1 ? 24 : 28) + 12) + align32(s.s32(p + 28)); return true;
    // An unknown effect kind is not refused; it takes 12 bytes.
    default: end = p + 12; return true;
  }
}

bool payload_end(const Span& s, const Block& b, int64_t& end) {
  const int64_t p = b.payload;
  switch (b.type) {
    case kValue: {
      const int32_t v = s.s32(p + 4);
      end = p + 12 + (s.s32(p) == 3 ? 8 * int64_t(v > 0 ? v : 0) : 0);
      return true;
    }
    case kModel: {
      // Unlike the signed effect sizes, a negative archive size counts as 0 here.
      const int32_t m = s.s32(p + 28);
      end = align32(p + 36) + align32(m > 0 ? m : 0);
      return true;
    }
    case kParticles: end = particle_end(s, b); return true;
    case kEffect: return effect_end(s, p, end);
    case kSound: {
      const int32_t k = s.s32(p + 4);
      end = p + (k == 1 || k == 2 ? 8 : 12);
      return true;
    }
    case kControl: end = p + 8; return true;
    default: return false;
  }
}

}  // namespace vask::wzx
