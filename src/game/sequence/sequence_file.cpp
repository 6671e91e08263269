// Reading a sequence file into its timed entries. The walk of the format module has checked
// that every part lies inside the data before anything here reads it; the entries are
// then timed and ordered as the sequence system plays them.
#include "sequence/sequence_file.h"

namespace seq {

namespace {

using vask::wzx::Span;

// An index outside 0 to 15 reads as 0, so a timing index that names no slot adds nothing to a
// start time.
int32_t at16(const int32_t* v, int32_t i) { return i >= 0 && i < 16 ? v[i] : 0; }

// Times add and subtract in 32 bits with wrap-around, as on the console.
int32_t add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

// Keys are 16 bytes apart with their ticks at offset 8. They are scaled one by one before summing,
// so rounding happens per key. The sum ends at the first key that does not fit in the data, and a
// count of 0 or less gives 0.
int32_t keys_sum(const Span& s, int64_t keys, int32_t count, int32_t rate) {
  int32_t sum = 0;
  for (int32_t k = 0; k < count && s.holds(keys + 16 * int64_t(k), 16); ++k)
    sum = add(sum, vask::wzx::scale_ticks(s.s32(keys + 16 * int64_t(k) + 8), rate));
  return sum;
}

// Form 1 of the environment map and the screen blur: three keys of a third of the
// duration each.
int32_t thirds(int32_t ticks) { return ticks / 3 * 3; }

// Puts entry i into the start order behind the entries already there.
void link(File& f, int32_t i) {
  FileEntry& e = f.entries[size_t(i)];
  const bool control = e.step.block.type == vask::wzx::kControl;
  if (f.first < 0) {
    f.first = i;
    return;
  }
  FileEntry& head = f.entries[size_t(f.first)];
  // A control entry goes ahead of a head with the same start; other types queue behind it.
  if (e.start < head.start || (e.start == head.start && control)) {
    e.next = f.first;
    f.first = i;
    return;
  }
  int32_t cur = f.first;
  for (;;) {
    FileEntry& c = f.entries[size_t(cur)];
    // Past the head, a control entry lands right behind the first entry of equal start: with
    // starts 0, 5, 5 a control at 5 becomes the third. Another type at 5 would go last.
    if (control && e.start == c.start && cur != f.first) {
      e.next = c.next;
      c.next = i;
      return;
    }
    if (c.next < 0 || f.entries[size_t(c.next)].start > e.start) {
      e.next = c.next;
      c.next = i;
      return;
    }
    cur = c.next;
  }
}

}  // namespace

// Fills an empty length slot from the effect's payload at p. Some forms carry one more word before
// the keys, hence the two key offsets.
int32_t effect_length(const Span& s, int64_t p, int32_t rate) {
  const int32_t ticks = vask::wzx::scale_ticks(s.s32(p + 4), rate);
  switch (s.s32(p)) {
    case vask::wzx::kFade: {
      const int32_t form = s.s32(p + 20);
      return keys_sum(s, p + (form == 1 || form == 2 ? 24 : 28), s.s32(p + 16), rate);
    }
    case vask::wzx::kEnvMap: {
      const int32_t form = s.s32(p + 24);
      // Form 1 drops the remainder of the division: 100 ticks give 99.
      return form == 2 ? keys_sum(s, p + 28, s.s32(p + 20), rate) : form == 1 ? thirds(ticks) : 0;
    }
    case vask::wzx::kBlur: {
      const int32_t form = s.s32(p + 16);
      if (form == 1) return thirds(ticks);
      if (form == 2 || form == 3) return keys_sum(s, p + (form == 2 ? 20 : 24), s.s32(p + 12), rate);
      return 0;
    }
    case vask::wzx::kBillboard: return 0;
    default: return s.s32(p) >= 1 && s.s32(p) <= 12 ? ticks : 0;
  }
}

// On failure out stays empty. A caller may read twice: without model_length, model entries with an
// empty length slot keep 0 there and are marked, and a second pass with the callback fills them.
FileRead read_file(const uint8_t* p, size_t n, const vask::wzx::Motion* motions, int32_t motion_count, int32_t rate,
                   File& out, vask::wzx::Walk* walk, ModelLength model_length, void* context) {
  namespace fmt = vask::wzx;
  out = File{};
  const Span s{p, n};
  fmt::Header h;
  if (!fmt::read_header(s, fmt::Reading::game, h)) return FileRead::no_header;
  // The stored word is one more than the number of entries: 5 means 4, while 0 and 1 both mean
  // none.
  const int32_t count = h.count_word > 1 ? h.count_word - 1 : 0;
  // A count too large for the data at 116 bytes per entry reserves no steps, so the allocation
  // stays bounded by the file's size.
  std::vector<fmt::Step> steps(size_t(count) <= n / 116 ? size_t(count) : 0);
  int32_t walked = 0;
  const fmt::Walk w = fmt::walk_game(s, h, steps.data(), int32_t(steps.size()), walked);
  if (walk != nullptr) *walk = w;
  if (w != fmt::Walk::ok) return FileRead::walk_failed;

  File f;
  f.slot = fmt::fix_slot(h.slot, motion_count);
  f.mode = h.mode;
  f.flags = fmt::mode_flags(h.flag_word, h.mode);
  f.camera_byte = h.mode == 5 ? int32_t(uint8_t(h.value)) : 2;
  if (h.mode != 1 && h.mode != 2 && h.camera_word > 0) {
    f.camera_at = h.camera_at;
    f.camera_size = h.camera_word;
  }
  const fmt::Motion* motion = motions != nullptr && f.slot < motion_count ? &motions[f.slot] : nullptr;
  // Sized once before linking, since link and the loop hold references into the vector.
  f.entries.resize(size_t(walked));
  for (int32_t i = 0; i < walked; ++i) {
    FileEntry& e = f.entries[size_t(i)];
    e.step = steps[size_t(i)];
    const fmt::Block& b = e.step.block;
    const int64_t q = b.payload;
    for (int k = 0; k < 16; ++k) e.timing[k] = fmt::scale_ticks(b.timing[k], rate);
    // length_index counts from 1, so 1 names timing[0]; base_index and own_index count from 0.
    int32_t* length = b.length_index >= 1 && b.length_index <= 16 ? &e.timing[b.length_index - 1] : nullptr;
    switch (b.type) {
      case fmt::kValue:
        e.value_kind = s.s32(q);
        e.value = s.s32(q + 4);
        if (e.value_kind == 0) e.value = fmt::scale_ticks(e.value, rate);
        if (e.value_kind == 3) e.value_kind = e.value = 0;
        break;
      case fmt::kModel:
        if (length != nullptr && *length == 0) {
          e.length_from_model = true;
          // The callback's result is stored as it is, without rate scaling.
          if (model_length != nullptr) *length = model_length(context, p + e.step.file_at, e.step.file_size, s.s32(q));
        }
        break;
      case fmt::kParticles:
        if (b.bank_link == 0) {
          e.bank_of = e.step.file_size > 0 ? i : -1;
        } else {
          // Copying the found entry's bank_of resolves chains: if 4 links to 2 and 2 to 0, entry 4
          // gets 0.
          for (int32_t j = 0; j < i; ++j) {
            if (f.entries[size_t(j)].step.block.key != b.bank_link) continue;
            e.bank_of = f.entries[size_t(j)].bank_of;
            break;
          }
        }
        break;
      case fmt::kEffect: {
        e.effect_kind = s.s32(q);
        e.effect_ticks = fmt::scale_ticks(s.s32(q + 4), rate);
        switch (e.effect_kind) {
          case fmt::kBolt: e.selector[0] = s.s32(q + 84); break;
          case fmt::kLightning: e.selector[0] = s.low16(q + 84); break;
          case fmt::kTrace:
            e.selector[0] = s.s32(q + 20);
            e.selector[1] = s.s32(q + 24);
            break;
          case fmt::kLeaves: e.selector[0] = int16_t(s.u32(q + 60)); break;
          default: break;
        }
        // Must precede the start calculation, as own_index may name this slot and later entries
        // may anchor on it.
        if (length != nullptr && *length == 0) *length = effect_length(s, q, rate);
        break;
      }
      default: break;
    }
    // The anchor: an earlier entry in start order with the linked key, else the owner's
    // motion key time.
    int32_t anchor = motion != nullptr ? at16(motion->values, b.base_index) : 0;
    if (b.link_key != 0) {
      // Among entries sharing the key, the earliest start wins; without a match the motion time
      // stays.
      for (int32_t j = f.first; j >= 0; j = f.entries[size_t(j)].next) {
        const FileEntry& l = f.entries[size_t(j)];
        if (l.step.block.key != b.link_key) continue;
        anchor = add(l.start, at16(l.timing, b.base_index));
        break;
      }
    }
    // With a linked start of 10, its timing 20 and an own timing of 5, the start is 25, so both
    // moments meet at 30.
    e.start = sub(anchor, at16(e.timing, b.own_index));
    link(f, i);
  }
  // Beginning at 0 means that positive starts are not pulled forward. An earliest start of -12
  // shifts all entries by 12, which leaves their order intact.
  int32_t earliest = 0;
  for (const FileEntry& e : f.entries) earliest = e.start < earliest ? e.start : earliest;
  if (earliest < 0) {
    f.start_offset = sub(0, earliest);
    for (FileEntry& e : f.entries) e.start = add(e.start, f.start_offset);
  }
  out = std::move(f);
  return FileRead::ok;
}

}  // namespace seq
