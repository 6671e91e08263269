// Species pictures: the PC picture (a whole face texture) and the 42 x 42 mug shot cut
// from a menu-face texture, the archive of a form's model and the model's slot table.
#include <stdlib.h>

#include "internal.hpp"
#include "tables.hpp"

namespace vask {

namespace {

// A species, form and shiny flag become a texture id, which is looked up in an index built once
// per Disc, decoded to RGBA and copied, whole or as a 42 x 42 cut, into a buffer the caller
// releases with vask_image_free. The PC picture takes its id straight from a table, while the mug
// shot goes through a row of the menu-face table. Both hold the disc lock for the whole lookup,
// and a failure answers 0 with the caller's image untouched.
constexpr uint32_t kTextureType = 9;
constexpr int kCell = 42;
constexpr uint32_t kRuniqMugTable = 0x8035B478;
constexpr uint32_t kRuniqBodyTable = 0x802676F0;

bool face_texture(Disc& d, uint32_t id, int* w, int* h, Bytes& rgba) {
  d.load_face_textures();
  const auto it = d.face_tex.find(id);
  if (it == d.face_tex.end()) return false;
  const Bytes* arc = d.archive(it->second.first);
  if (arc == nullptr) return false;
  return decode_texture_file(fsys_load(*arc, it->second.second), w, h, rgba);
}

// Pixels the source does not cover keep calloc's zeros, so a cut past the edge comes out
// transparent. With a source 84 wide and a corner at 42, 42, the first pixel copied is number 42 *
// 84 + 42 = 3570.
bool to_image(VaskImage* out, int sw, int sh, const Bytes& src, int x0, int y0, int w, int h) {
  uint8_t* px = static_cast<uint8_t*>(calloc(size_t(w) * size_t(h), 4));
  if (px == nullptr) return false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x, sy = y0 + y;
      if (sx < sw && sy < sh) memcpy(px + (size_t(y) * w + x) * 4, src.data() + (size_t(sy) * sw + sx) * 4, 4);
    }
  }
  out->width = w;
  out->height = h;
  out->rgba = px;
  return true;
}

// Checks the species and form and gives a form's row of a kRuniq table or, for every
// other species, the species row; false for a species or form that has none.
bool form_rows(Disc& d, int species, int form, Bytes& row) {
  if (!species_row(d, species, row)) return false;
  if (species == kRuniq) return form >= 0 && form < form_count(d, species);
  // The forms of kVaricell share the species row, so any form number passes for it; its pictures
  // do not depend on the form.
  return form == 0 || species == kVaricell;
}

int pc_picture(Disc& d, int species, int form, int shiny, VaskImage* out) {
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  Bytes row;
  if (!form_rows(d, species, form, row)) return 0;
  uint32_t id = 0;
  if (species == kRuniq) {
    if (!dol_word(d.dol, kRuniqBodyTable + 8 * uint32_t(form) + (shiny ? 4 : 0), &id)) return 0;
  } else {
    // The row holds two 8-byte records from offset 268, normal then shiny, with the texture id 4
    // bytes in: 272 for normal, 280 for shiny.
    id = doredo::load_be32(row.data() + 268 + 8 * (shiny ? 1 : 0) + 4);
  }
  if (id == 0) return 0;
  int w = 0, h = 0;
  Bytes rgba;
  if (!face_texture(d, id, &w, &h, rgba)) return 0;
  return to_image(out, w, h, rgba, 0, 0, w, h) ? 1 : 0;
}

int mug_shot_rect(Disc& d, int species, int form, int shiny, int x, VaskImage* out) {
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  Bytes row;
  if (!form_rows(d, species, form, row)) return 0;
  uint16_t face = 0;
  if (species == kRuniq) {
    if (!dol_half(d.dol, kRuniqMugTable + 4 * uint32_t(form) + (shiny ? 2 : 0), &face)) return 0;
  } else {
    face = doredo::load_be16(row.data() + 268 + 8 * (shiny ? 1 : 0) + 2);
  }
  const std::vector<const uint8_t*> faces = table_rows(d.rel(), kMenuFacesOff, kMenuFacesCount, kMenuFacesSize);
  // Index 0 means no mug shot, and an index past the table is refused before its row is read.
  if (face == 0 || face >= faces.size()) return 0;
  const uint32_t texture = doredo::load_be32(faces[face] + 4);
  const bool lower = (faces[face][0] & 0x80) != 0;
  int w = 0, h = 0;
  Bytes rgba;
  if (!face_texture(d, texture, &w, &h, rgba)) return 0;
  if (w < x + kCell) return 0;
  // The top bit of the row's first byte picks the lower line of cells; a texture no taller than 42
  // has just one line, so the cut starts at the top.
  const int y = lower && h > kCell ? kCell : 0;
  return to_image(out, w, h, rgba, x, y, kCell, kCell) ? 1 : 0;
}

}  // namespace

void Disc::load_face_textures() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (face_tex_done) return;
  // Set before the loading, so a missing archive is not looked for again on each picture.
  face_tex_done = true;
  for (const char* name : {"vexl_face", "vexl_body"}) {
    const Bytes* arc = archive(name);
    if (arc == nullptr) continue;
    // An id found in both archives ends up with the vexl_body entry, since that archive is read
    // second and insert_or_assign replaces.
    for (const FsysEntry& e : fsys_entries(*arc))
      if (e.type == kTextureType) face_tex.insert_or_assign(e.id, std::make_pair(std::string(name), e));
  }
}

}  // namespace vask

using vask::guarded;

extern "C" int vask_species_form_pc_picture(VaskDisc* od, int species, int form, int shiny, VaskImage* out) {
  if (od == nullptr || out == nullptr) return 0;
  return guarded(0, [&] { return vask::pc_picture(od->d, species, form, shiny, out); });
}

extern "C" int vask_species_pc_picture(VaskDisc* od, int species, int shiny, VaskImage* out) {
  return vask_species_form_pc_picture(od, species, 0, shiny, out);
}

extern "C" int vask_species_form_mug_shot(VaskDisc* od, int species, int form, int shiny, int cell, VaskImage* out) {
  if (od == nullptr || out == nullptr) return 0;
  return guarded(0, [&] { return vask::mug_shot_rect(od->d, species, form, shiny, cell != 0 ? vask::kCell : 0, out); });
}

extern "C" int vask_species_mug_shot(VaskDisc* od, int species, int shiny, int cell, VaskImage* out) {
  return vask_species_form_mug_shot(od, species, 0, shiny, cell, out);
}

extern "C" void vask_image_free(VaskImage* img) {
  if (img == nullptr) return;
  free(img->rgba);
  img->rgba = nullptr;
  img->width = 0;
  img->height = 0;
}

extern "C" int vask_species_form_archive(VaskDisc* od, int species, int form, char* out, int out_size) {
  if (out == nullptr || out_size <= 0 || od == nullptr) return 0;
  return guarded(0, [&] {
    using namespace vask;
    Disc& d = od->d;
    std::lock_guard<std::recursive_mutex> hold(d.lock);
    uint32_t archive_id = 0, entry_id = 0;
    if (species == kRuniq) {
      if (form < 0 || form >= form_count(d, species)) return 0;
      if (!dol_word(d.dol, kRuniqModelTable + 8 * uint32_t(form), &archive_id)) return 0;
    } else if (species == kVaricell && form > 0) {
      const uint32_t model = varicell_model(d, form);
      if (model == 0 || !qmz_row(d, model, &archive_id, &entry_id)) return 0;
    } else {
      if (form != 0) return 0;
      Bytes row;
      const uint32_t model = species_row(d, species, row) ? doredo::load_be32(row.data() + 44) : 0;
      // Whatever a failed lookup left in archive_id is cleared, so the check below refuses it.
      if (model != 0 && !qmz_row(d, model, &archive_id, &entry_id)) archive_id = 0;
    }
    if (archive_id == 0) return 0;
    d.load_toc();
    const auto name = d.toc.find(archive_id);
    if (name == d.toc.end()) return 0;
    put_text(out, out_size, name->second);
    return 1;
  });
}

// A model with a short slot table borrows: slot 11 uses slot 0's animation and slots 12 to 15 use
// slot 1's. With 10 slots, slot 13 answers slot_animation[1], while slots 10 and 16 answer -1.
extern "C" int vask_model_slot_animation(const VaskModel* m, int slot) {
  if (m == nullptr || slot < 0 || slot > 16) return -1;
  if (slot < m->slot_count) return m->slot_animation[slot];
  int fallback = -1;
  if (slot == 11) fallback = 0;
  if (slot >= 12 && slot <= 15) fallback = 1;
  return fallback >= 0 && fallback < m->slot_count ? m->slot_animation[fallback] : -1;
}
