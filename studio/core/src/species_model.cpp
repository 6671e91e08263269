// Species models: the model file of a species' form, found through the main executable's
// model tables (the rare table for shiny colourings), read into a VaskModel with its
// particle bank, animation slots and shiny colours.
#include <mutex>

#include "internal.hpp"
#include "tables.hpp"

namespace vask {

namespace {

// Follows a species and form to a model file, then unpacks that file into a VaskModel. form_model
// takes the species row and the location tables from one disc and the model file from another,
// which may be the same one; the exported entry point holds the locks of both meanwhile.
// parse_species_model walks the file's blocks in order, since the place of each depends on the
// sizes of those before it.
constexpr uint32_t kRareTable = 0x80374F20, kRareTableSize = 424;
constexpr uint32_t kSlotSize = 208;
constexpr int kSlots = 17;

uint64_t align32(uint64_t v) { return (v + 31) & ~uint64_t(31); }

// Where the form's model lies: (archive id, entry id); false when no table gives one.
bool model_location(Disc& d, int species, int form, int shiny, uint32_t model_id, uint32_t* archive, uint32_t* entry) {
  if (shiny) {
    Bytes rows;
    if (d.dol_read(kRareTable, kRareTableSize, rows)) {
      uint32_t a = 0, e = 0;
      // 424 bytes hold 35 rows of 12, with 4 bytes left over. The loop does not stop at a match,
      // so the last matching row wins.
      for (size_t r = 0; r + 12 <= rows.size(); r += 12) {
        const uint16_t key = doredo::load_be16(rows.data() + r);
        // The rare table keys kRuniq by species number, so its forms share a row; other species
        // are keyed by model id.
        const bool match = species == kRuniq ? key == kRuniq : species != 0 && key == model_id;
        if (!match) continue;
        a = doredo::load_be32(rows.data() + r + 4);
        e = doredo::load_be32(rows.data() + r + 8);
      }
      if (a != 0) {
        *archive = a;
        *entry = e;
        return true;
      }
    }
  }
  // Also reached for a shiny one when the rare table gave no archive. The form must already be in
  // range, as form_model ensures, because it indexes the table directly.
  if (species == kRuniq) {
    uint32_t a = 0, e = 0;
    if (dol_word(d.dol, kRuniqModelTable + 8 * uint32_t(form), &a) &&
        dol_word(d.dol, kRuniqModelTable + 8 * uint32_t(form) + 4, &e) && a != 0) {
      *archive = a;
      *entry = e;
      return true;
    }
  }
  if (model_id < 1 || model_id > 416) return false;
  return qmz_row(d, model_id, archive, entry) && *archive != 0;
}

int form_model(Disc& od, Disc& fd, int species, int form, int shiny, VaskModel* out) {
  if (form < 0 || form >= form_count(od, species)) return 0;
  Bytes row;
  if (!species_row(od, species, row)) return 0;
  const uint32_t model_id =
      species == kVaricell && form > 0 ? varicell_model(od, form) : doredo::load_be32(row.data() + 44);
  // Without this stop, model id 0 could match a rare row whose key is 0.
  if (species == kVaricell && form > 0 && model_id == 0) return 0;
  uint32_t archive = 0, entry = 0;
  if (!model_location(od, species, form, shiny, model_id, &archive, &entry)) return 0;
  Bytes file;
  if (!find_entry(fd, archive, entry, file)) return 0;
  if (!parse_species_model(file, shiny != 0, out)) return 0;
  out->model_id = int32_t(model_id);
  return 1;
}

}  // namespace

// The file is a 64-byte header, the model, the particle bank, the slot records and the shiny
// block, with the blocks after the model starting on 32-byte bounds. A model of 1000 bytes ends at
// 1064, so the next block starts at 1088.
bool parse_species_model(const Bytes& file, bool shiny, VaskModel* out) {
  // A file too short for its model fails before the parse: the record stays as it was.
  const uint64_t model_size = be32(file, 0);
  if (file.size() < 64 || file.size() < 64 + model_size) return false;
  const Bytes model(file.begin() + 64, file.begin() + 64 + std::ptrdiff_t(model_size));
  if (!parse_kpl_model(model, out)) return false;

  const uint32_t gpt1 = be32(file, 4);
  out->particle_bank_size = int32_t(gpt1);
  uint64_t at = align32(64 + model_size);
  if (gpt1 != 0) {
    // An unreadable bank leaves particles null and does not fail the model. The position moves on
    // by the stated size either way, so the slots are still looked for in their place.
    if (at + gpt1 <= file.size()) out->particles = vask_particle_bank_read(file.data() + at, size_t(file.size() - at));
    at += align32(gpt1);
  }
  const uint32_t slots = be32(file, 8);
  out->slot_count = int32_t(std::min<uint32_t>(slots, kSlots));
  out->size_class = int32_t(be32(file, 12));
  for (int k = 0; k < kSlots; ++k) out->slot_animation[k] = -1;
  for (int k = 0; k < out->slot_count; ++k) {
    const uint64_t rec = at + uint64_t(k) * kSlotSize;
    // Slots cut off by the end of the file keep animation -1.
    if (rec + kSlotSize > file.size()) break;
    out->slot_time_count[k] = int32_t(std::min<uint32_t>(be32(file, rec), 16));
    for (int i = 0; i < 16; ++i) {
      out->slot_times[k][i] = int32_t(be32(file, rec + 12 + 4 * uint64_t(i)));
      out->slot_points[k][i] = int32_t(be32(file, rec + 76 + 4 * uint64_t(i)));
    }
    const uint32_t pairs = std::min<uint32_t>(be32(file, rec + 4), 8);
    for (uint32_t p = 0; p < pairs; ++p) {
      // The first pair whose leading word is 0 decides; if its animation is out of range, the slot
      // stays at -1 and no later pair is tried.
      if (be32(file, rec + 140 + 8 * uint64_t(p)) != 0) continue;
      const int32_t anim = int32_t(be32(file, rec + 144 + 8 * uint64_t(p)));
      if (anim >= 0 && anim < out->animation_count) out->slot_animation[k] = anim;
      break;
    }
  }
  if (out->slot_animation[0] >= 0) out->idle_animation = out->slot_animation[0];
  for (int i = 0; i < 3; ++i) {
    const int32_t e = int32_t(be32(file, 24 + 4 * uint64_t(i)));
    out->eye_texanim[i] = e >= 0 && e < out->animation_count ? e : -1;
  }
  if (shiny && (be32(file, 20) & 0x80000000u)) {
    // Uses the file's own slot count, not the one capped at 17, because the block lies behind all
    // the records.
    const uint64_t block = at + align32(uint64_t(slots) * kSlotSize);
    if (block + 20 <= file.size()) {
      bool identity = true;
      for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t ch = be32(file, block + 4 * i);
        out->shiny_swap[i] = uint8_t(std::min<uint32_t>(ch, 3));
        // Compares the raw word, so a 4 in the last place is stored as 3 but still turns the swap
        // on. Only 0, 1, 2, 3 leaves it off.
        identity = identity && ch == i;
      }
      out->shiny_swap_on = identity ? 0 : 1;
      const uint8_t* c = file.data() + block + 16;
      // The bytes are stored in reverse order. c[0] counts only in the test below, where four 0x7F
      // bytes mean no change.
      out->shiny_mod[0] = c[3];
      out->shiny_mod[1] = c[2];
      out->shiny_mod[2] = c[1];
      out->shiny_mod[3] = 255;
      out->shiny_mod_on = c[0] == 0x7F && c[1] == 0x7F && c[2] == 0x7F && c[3] == 0x7F ? 0 : 1;
    }
  }
  return true;
}

}  // namespace vask

extern "C" int vask_species_form_model_from(VaskDisc* od, VaskDisc* fd, int species, int form, int shiny,
                                            VaskModel* out) {
  if (out == nullptr || od == nullptr || fd == nullptr || form < 0) return 0;
  return vask::guarded(0, [&] {
    // Both handles at once: two callers that hold them in opposite roles must not wait
    // for each other.
    if (od == fd) {
      std::lock_guard<std::recursive_mutex> hold(od->d.lock);
      return vask::form_model(od->d, fd->d, species, form, shiny, out);
    }
    std::scoped_lock hold(od->d.lock, fd->d.lock);
    return vask::form_model(od->d, fd->d, species, form, shiny, out);
  });
}

extern "C" int vask_species_form_model(VaskDisc* od, int species, int form, int shiny, VaskModel* out) {
  return vask_species_form_model_from(od, od, species, form, shiny, out);
}

extern "C" int vask_species_model(VaskDisc* od, int species, int shiny, VaskModel* out) {
  return vask_species_form_model(od, species, 0, shiny, out);
}
