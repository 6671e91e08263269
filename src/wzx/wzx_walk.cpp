// The game's walk through a sequence file, and the time scaling. The console trusted every
// size and count in a file; here each one is held against the data's length before a
// byte behind it is used, so a damaged file fails to load instead of being read past its
// end.
#include "vask/wzx_format.hpp"

namespace vask::wzx {

int32_t length_frames(float length) {
  if (!(length == length)) return 0;
  if (length >= 2147483648.0f) return INT32_MAX;
  if (length <= -2147483648.0f) return INT32_MIN;
  return int32_t(length);
}

int32_t scale_ticks(int32_t frames, int32_t rate) { return length_frames(float(frames) * float(rate) / 60.0f); }

namespace {

// Where the fixed words of a payload end and where its embedded file lies (size 0: none).
struct Layout {
  int64_t words = 0;
  int64_t file_at = 0;
  int64_t file_size = 0;
};

void with_file(Layout& l, int64_t words, int64_t at, int64_t size) {
  l.words = words;
  l.file_at = at;
  l.file_size = size;
}

Layout effect_layout(const Span& s, int64_t p, int64_t end) {
  Layout l;
  l.words = end;
  switch (s.s32(p)) {
    case kBolt: with_file(l, p + 96, align32(p + 96), s.s32(p + 88)); break;
    case kLightning: with_file(l, p + 96, align32(p + 96), int64_t(s.u32(p + 88))); break;
    case kTrace: with_file(l, p + 32, align32(p + 36), s.s32(p + 28)); break;
    case kLeaves: with_file(l, p + 72, align32(p + 72), s.s32(p + 64)); break;
    case kSea: {
      const int64_t words = p + (s.s32(p + 72) == 1 ? 76 : 80);
      with_file(l, words, align32(words), int64_t(s.u32(p + 68)));
      break;
    }
    case kSurf: with_file(l, p + 64, align32(p + 64), s.s32(p + 56)); break;
    case kBillboard: with_file(l, p + 32, align32(p + 36), s.s32(p + 12)); break;
    case kWarp: {
      const int64_t words = p + (s.s32(p + 32) == 1 ? 36 : 40);
      with_file(l, words, align32(words), s.s32(p + 28));
      break;
    }
    default: break;
  }
  return l;
}

Layout payload_layout(const Span& s, const Block& b, int64_t end) {
  const int64_t p = b.payload;
  Layout l;
  l.words = end;
  switch (b.type) {
    case kModel: with_file(l, p + 36, align32(p + 36), s.s32(p + 28)); break;
    case kParticles: {
      const int64_t at = particle_bank_at(s, p);
      l.words = at;
      if (b.bank_link == 0) {
        l.file_at = at;
        l.file_size = int64_t(particle_bank_size(s, p));
      }
      break;
    }
    case kEffect: l = effect_layout(s, p, end); break;
    default: break;
  }
  return l;
}

Walk header_fits(const Span& s, const Header& h) {
  const int64_t n = int64_t(s.n);
  const int64_t words = h.at + (h.mode == 1 ? 16 : h.mode == 2 ? 20 : 24);
  if (words > n) return Walk::short_header;
  if (h.mode != 1 && h.mode != 2) {
    if (h.camera_word < 0 || h.camera_at + int64_t(h.camera_word) > n) return Walk::short_header;
  }
  if (h.count_word < 1) return Walk::bad_count;
  // The smallest entry is a 108-byte block with an 8-byte payload.
  if (int64_t(h.count_word) - 1 > (n - h.first_entry) / 116) return Walk::bad_count;
  return Walk::ok;
}

}  // namespace

Walk walk_game(const Span& s, const Header& h, Step* steps, int32_t capacity, int32_t& count) {
  count = 0;
  if (s.p == nullptr) return Walk::short_header;
  const Walk head = header_fits(s, h);
  if (head != Walk::ok) return head;
  const int64_t n = int64_t(s.n);
  const int32_t entries = h.count_word - 1;
  int64_t q = h.first_entry;
  for (int32_t i = 0; i < entries; ++i) {
    Step st;
    if (!read_block(s, q, st.block)) return Walk::does_not_fit;
    const Block& b = st.block;
    if (b.payload > n) return Walk::does_not_fit;
    if (b.type < kValue || b.type > kControl) return Walk::bad_kind;
    if (!payload_end(s, b, st.end)) {
      // An effect whose form has no end can only be the file's last entry: it runs to the
      // end of the data.
      if (i + 1 != entries) return Walk::no_end;
      st.end = n;
    }
    if (b.type == kValue && s.s32(b.payload) == 3 && s.s32(b.payload + 4) < 0) return Walk::does_not_fit;
    const Layout l = payload_layout(s, b, st.end);
    if (st.end < b.payload || l.words > n || l.file_size < 0 ||
        (l.file_size > 0 && (l.file_at < b.payload || l.file_at > n || l.file_size > n - l.file_at)))
      return Walk::does_not_fit;
    st.file_at = l.file_size > 0 ? l.file_at : 0;
    st.file_size = l.file_size;
    if (steps != nullptr && i < capacity) steps[i] = st;
    count = i + 1;
    q = st.end;
  }
  return Walk::ok;
}

const char* walk_text(Walk w) {
  switch (w) {
    case Walk::ok: return "ok";
    case Walk::short_header: return "the header or its camera archive does not fit";
    case Walk::bad_count: return "the entry count does not fit the file";
    case Walk::bad_kind: return "an entry has no valid kind";
    case Walk::does_not_fit: return "an entry does not fit the file";
    case Walk::no_end: return "an effect without an end is not the last entry";
  }
  return "?";
}

}  // namespace vask::wzx
