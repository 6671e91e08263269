// The game-state logs of the move-effect owners and their animations (every frame of their
// ranges), the live sound voices (new and gone), the pads' sticks and the message window's
// errors of the event lines, and the scan of the program's zero-initialised data for values
// that point into its initialised data, on entering a room.
#include <algorithm>
#include <string.h>

#include "pc_state_log.h"

namespace pc_state_log {
namespace {

constexpr uint32_t kPairSlots = 2 * Logs::kBssPairs;  // open addressing stays at most half full

// The table index is the hash modulo 65536, so only its low 16 bits count. Unmixed, those would
// come from the value alone, and many addresses holding the same pointer would crowd one slot. The
// first shift folds the address half into the low half.
uint64_t pair_hash(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdull;
  key ^= key >> 33;
  return key;
}

}  // namespace

void Logs::owners_frame(uint32_t game_frame) {
  if (owners_ == 0 || game_ == nullptr || game_->owners == nullptr || !owners_range_.has(game_frame)) return;
  // scratch_ is shared with other logs, so the records in it hold only until the next one fills
  // it. A larger kOwners or record must still fit, and this check stops the build if it does not.
  static_assert(sizeof(PcStateOwner) * kOwners <= sizeof scratch_, "the owners fit the scratch buffer");
  PcStateOwner* owners = reinterpret_cast<PcStateOwner*>(scratch_);
  uint32_t count = game_->owners(owners, kOwners);
  if (count > kOwners) count = kOwners;
  for (uint32_t i = 0; i < count; ++i) {
    // A copy, so the clearing below changes only what is printed and not the record in scratch_.
    PcStateOwner o = owners[i];
    if (o.playing == 0) {
      // Without a sequence its columns and its timing record's are 0.
      o.seq_time = o.seq_part = o.seq_shift = 0;
      o.seq_b20 = o.seq_u46 = 0;
      o.seq_s21 = 0;
      memset(o.timing, 0, sizeof o.timing);
    }
    fprintf(src_.out, "[owners] %u,%u,%d,%u,%u,%u,%u,%u,%d,%u,%d,%d,%u,%d,%d,%d,%u,%d,%d,%d,%d\n", game_frame,
            retrace(), o.slot, o.index, o.b22, o.b24, o.b25, o.u16_32, o.s28, o.b117, o.playing != 0 ? 1 : 0,
            o.seq_time, o.seq_b20, o.seq_s21, o.seq_part, o.seq_shift, o.seq_u46, o.timing[0], o.timing[1], o.timing[2],
            o.timing[3]);
  }
}

void Logs::anim_frame(uint32_t game_frame) {
  if (anim_ == 0 || game_ == nullptr || game_->owners == nullptr || !anim_range_.has(game_frame)) return;
  PcStateOwner* owners = reinterpret_cast<PcStateOwner*>(scratch_);
  uint32_t count = game_->owners(owners, kAnimOwners);
  if (count > kAnimOwners) count = kAnimOwners;
  for (uint32_t i = 0; i < count; ++i) {
    const PcStateOwner& o = owners[i];
    const bool playing = o.playing != 0;
    // An idle owner is shown as move -1 and part -1, the values AnimMemory starts with, so one
    // that has never played gives no start line.
    const int32_t move = playing ? static_cast<int32_t>(o.seq_move) : -1;
    const int32_t part = playing ? o.seq_part : -1;
    const int32_t shift = playing ? o.seq_shift : 0;
    const int32_t time = playing ? o.seq_time : 0;
    const uint64_t sequence = playing ? o.sequence : 0;
    // The memory goes by position in the game's list, not by o.slot, so a reordered list shows up
    // as new starts.
    AnimMemory& last = anim_last_[i];
    // A new sequence, move or part gives a start line; a change of shift or time alone does not.
    // An owner that stops also differs from its memory and gives one with -1,-1. Frames outside
    // the range never get here, so the memory can be older than the previous frame.
    if (last.sequence != sequence || last.move != move || last.part != part) {
      fprintf(src_.out, "[anim] start %u,%d,%d,%d,%d,%d,%.2f,%.2f\n", game_frame, o.slot, move, part, shift, o.anim_a,
              o.anim_frame, o.anim_end);
      last.sequence = sequence, last.move = move, last.part = part;
    }
    fprintf(src_.out, "[anim] %u,%d,%u,%d,%d,%.2f,%.2f,%d,%d,%d,%d,%d\n", game_frame, o.slot, o.index, o.anim_a,
            o.anim_b, o.anim_frame, o.anim_end, playing ? 1 : 0, move, part, shift, time);
  }
}

void Logs::vids_frame(uint32_t game_frame) {
  if (vids_ == 0 || game_ == nullptr || game_->live_vids == nullptr) return;
  uint32_t now[kVids];
  uint32_t count = game_->live_vids(now, kVids);
  if (count > kVids) count = kVids;
  uint32_t sorted_now[kVids], sorted_last[kVids];
  memcpy(sorted_now, now, count * sizeof(uint32_t));
  memcpy(sorted_last, vids_last_, vids_last_count_ * sizeof(uint32_t));
  std::sort(sorted_now, sorted_now + count);
  std::sort(sorted_last, sorted_last + vids_last_count_);
  char added[6144], gone[6144];
  // Each id takes at most 8 digits and a space, so 512 of them need 4608 characters and neither
  // list reaches its limit.
  List on(added, sizeof added, sizeof added - 12), off(gone, sizeof gone, sizeof gone - 12);
  // The sorted copies serve only the searches. Walking the unsorted arrays keeps the game's own
  // order in the output. At the first call nothing is remembered, so every live id is listed as
  // new.
  for (uint32_t i = 0; i < count; ++i) {
    if (!std::binary_search(sorted_last, sorted_last + vids_last_count_, now[i])) on.add("%x", now[i]);
  }
  for (uint32_t i = 0; i < vids_last_count_; ++i) {
    if (!std::binary_search(sorted_now, sorted_now + count, vids_last_[i])) off.add("%x", vids_last_[i]);
  }
  // Stored before the early return, so the order is kept up to date even in frames that print
  // nothing. Reordering alone gives no line.
  memcpy(vids_last_, now, count * sizeof(uint32_t));
  vids_last_count_ = count;
  if (on.len == 0 && off.len == 0) return;
  fprintf(src_.out, "[vids] %u,%u,%s,%s\n", game_frame, retrace(), added, gone);
}

void Logs::pads_frame(uint32_t game_frame) {
  if (game_ == nullptr || game_->pads == nullptr) return;
  PcStatePad pads[kPads];
  uint32_t count = game_->pads(pads, kPads);
  if (count > kPads) count = kPads;
  const unsigned step = game_->frame_step != nullptr ? game_->frame_step() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    const PcStatePad& p = pads[i];
    // Only records whose id is 1 are printed; the others are passed over.
    if (p.id != 1) continue;
    fprintf(
        src_.out,
        "[ev] frame=%u stick latched %d %d current %d %d filtered %.4f %.4f out %d %d smooth %u/%d mode %u step %u\n",
        game_frame, p.latched[0], p.latched[1], p.current[0], p.current[1], p.filtered[0], p.filtered[1], p.out[0],
        p.out[1], p.smooth_count, p.smooth_frames, p.mode, step);
  }
}

void Logs::msgwin_frame(uint32_t game_frame) {
  if (game_ == nullptr || game_->msgwin_error == nullptr) return;
  int32_t type = 0;
  uint32_t error = 0;
  // A failed read leaves the remembered type alone, so the next good one is compared with the last
  // type seen before the gap. Only the type is compared: a new error number under the same type
  // gives no line.
  if (game_->msgwin_error(&type, &error) == 0) return;
  // The first frame gives the starting point; only a change after it is a line.
  if (msgwin_known_ && type != msgwin_last_)
    fprintf(src_.out, "[ev] frame=%u msgwin type=%d error=%u\n", game_frame, type, error);
  msgwin_known_ = true;
  msgwin_last_ = type;
}

// The room is not used. Pairs are remembered for the whole run, so each entry prints only those
// not seen at earlier ones.
void Logs::bss_scan(uint32_t) {
  const uint8_t* bss = nullptr;
  size_t size = 0;
  uintptr_t data_begin = 0, data_end = 0;
  if (src_.program_data == nullptr || src_.program_data(&bss, &size, &data_begin, &data_end) == 0 || bss == nullptr)
    return;
  // Allocated at the first scan that has data to look at and released by the destructor. The
  // trailing () clears the table, which the probing needs, since a zero entry means free.
  if (bss_pairs_ == nullptr) bss_pairs_ = new uint64_t[kPairSlots]();
  // The logs' own state (and so the remembered pairs' table pointer) is not scanned.
  const uint8_t* own_begin = reinterpret_cast<const uint8_t*>(this);
  const uint8_t* own_end = own_begin + sizeof *this;
  // Rounds the start up to a multiple of 4: 0x1001 becomes 0x1004, and 0x1000 stays.
  const uintptr_t first = (reinterpret_cast<uintptr_t>(bss) + 3) & ~static_cast<uintptr_t>(3);
  const uintptr_t last = reinterpret_cast<uintptr_t>(bss) + size;
  // Stopping at 32768 pairs keeps half of the table free, so the probing below always meets an
  // empty slot or the pair itself. The end test keeps the last read inside the data.
  for (uintptr_t at = first; at + 4 <= last && bss_count_ < kBssPairs; at += 4) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(at);
    if (p >= own_begin && p < own_end) continue;
    uint32_t value = 0;
    memcpy(&value, p, sizeof value);
    if (value == 0 || value < data_begin || value >= data_end) continue;
    // Zero marks a free slot; a pair is never zero, as its value lies in the data.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(at)) << 32) | value;
    // Address and value together form the key, so a known address that now holds another pointer
    // counts as a new pair and is printed again.
    uint64_t slot = pair_hash(key) % kPairSlots;
    bool known = false;
    // Linear probing that wraps from slot 65535 to 0. When the pair is new, the loop leaves `slot`
    // on the free entry that the store below fills.
    for (uint32_t probe = 0; probe < kPairSlots; ++probe, slot = (slot + 1) % kPairSlots) {
      if (bss_pairs_[slot] == 0) break;
      if (bss_pairs_[slot] == key) {
        known = true;
        break;
      }
    }
    if (known) continue;
    bss_pairs_[slot] = key;
    ++bss_count_;
    fprintf(src_.out, "[bssptr] %08X,%08X\n", static_cast<uint32_t>(at), value);
  }
}

}  // namespace pc_state_log
