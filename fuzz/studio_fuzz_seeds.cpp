// Writes seeds for the studio core's fuzz targets from the test writers' game files:
//   studio_fuzz_seeds <corpus folder>   (makes <folder>/studio_<target>/seed_*)
#include <string.h>

#include <filesystem>
#include <fstream>

#include "support/game_disc_writer.h"
#include "support/studio_model_writer.h"
#include "support/wzx_writer.h"
#include "vask_core.h"

namespace {

// Makes the folder first, because an ofstream creates files but no folders. A file of the same
// name is overwritten, so names such as seed_bank must differ only within one target's folder.
void put(const std::filesystem::path& dir, const std::string& name, const gamedisc::Bytes& b) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Low byte first, the order in which studiofuzz::split reads lengths. Only the low 16 bits are
// kept: 0x1234 gives 34 12, and 0x10010 would give 10 00.
gamedisc::Bytes le16(size_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }

// The 3D view's mesh records: the record's bytes, then shiny settings (swap and
// modulation on, four channels, four colours), the overrides' flags and a picture count.
gamedisc::Bytes view_mesh(const VaskMesh& m, uint8_t which, uint8_t pictures) {
  // The mesh is copied as raw memory, so these seeds follow the layout of VaskMesh and have to be
  // written again when that struct changes.
  gamedisc::Bytes b(sizeof m + 12, 0);
  memcpy(b.data(), &m, sizeof m);
  const uint8_t shiny[10] = {1, 1, 2, 1, 0, 3, 0x40, 0x7F, 0xC0, 0xFF};
  memcpy(b.data() + sizeof m, shiny, 10);
  b[sizeof m + 10] = which;
  b[sizeof m + 11] = pictures;
  return b;
}

}  // namespace

// Game files are built in memory and handed to put() one target at a time. Some seeds are plain
// files, while those for cry, view moves, tables and view state are laid out by hand in the order
// their target cuts its input, so a change to such a layout has to be made on both sides.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path root = argv[1];
  using gamedisc::Bytes;
  const gamedisc::GameDisc disc = gamedisc::game_disc();
  const nodtest::Image img = nodtest::build_image(disc.options);
  put(root / "studio_fst_fuzz", "seed_game", img.fst);
  for (const auto& [path, bytes] : disc.options.files) {
    if (path == "KXfsys.toc") put(root / "studio_toc_fuzz", "seed_toc", bytes);
    if (path == "pda_menu.fsys" || path == "vexl_body.fsys") put(root / "studio_fsys_fuzz", "seed_" + path, bytes);
  }
  using fsys_test::Entry;
  put(root / "studio_fsys_fuzz", "seed_packed",
      fsys_test::build_archive(1, {Entry{1, 5, fsys_test::text_like(3000, 1), true, "a", ""}}));
  // The third string has a high surrogate, 0xD83D, followed by 0xFFFF and not by a low surrogate,
  // so the seed holds an unpaired half.
  put(root / "studio_msg_fuzz", "seed_bank",
      gamedisc::message_bank({{1, gamedisc::units_of("Bul\tba\"\xC3\xA9")},
                              {2, {0xFFFF, 0x0801, 0x0203, 0x0400, 0x4200}},
                              {3, {0xD83D, 0xFFFF, 0x0700, 0x1F00}}}));
  // The largest texel is 7 * 999 + 3 = 6996, below 0x8000, so the top bit is clear throughout and
  // the texels take RGB5A3's form with alpha bits.
  put(root / "studio_texture_fuzz", "seed_rgb5a3",
      gamedisc::texture_file(8, 4, 144,
                             gamedisc::rgb5a3_texels(8, 4, [](int x, int y) { return uint16_t(x * 999 + y); })));
  // One byte a texel makes 8 * 4 = 32 bytes. Each is index 3, inside the 32 two-byte colours that
  // the 64 palette bytes hold.
  put(root / "studio_texture_fuzz", "seed_c8", gamedisc::texture_file(8, 4, 1, Bytes(32, 3), Bytes(64, 0x80), 2));
  put(root / "studio_texture_fuzz", "seed_cmpr", gamedisc::texture_file(8, 8, 176, Bytes(32, 0x5A)));
  const gamedisc::SoundBank s = gamedisc::sound_bank(0x10, 5, 7, 72, 60, 200, 30, 0, true);
  Bytes cry = le16(0x10);
  // All three lengths come before the first body, as split() with four parts expects. It takes
  // each length modulo the bytes left plus one, which leaves a true length unchanged. The samples
  // go last without a length, since the fourth part is whatever remains.
  for (const Bytes* p : {&s.proj, &s.pool, &s.sdir}) {
    const Bytes l = le16(p->size());
    cry.insert(cry.end(), l.begin(), l.end());
  }
  for (const Bytes* p : {&s.proj, &s.pool, &s.sdir}) cry.insert(cry.end(), p->begin(), p->end());
  const Bytes samp = gamedisc::adpcm_frames(30, {7, -8, 3});
  cry.insert(cry.end(), samp.begin(), samp.end());
  put(root / "studio_cry_fuzz", "seed_bank", cry);
  gamedisc::ParticleGroup g;
  g.num = 2;
  g.images = {Bytes(32, 1)};
  gamedisc::ParticleGroup c8;
  c8.fmt = 9;
  c8.w = 8;
  c8.h = 4;
  c8.images = {Bytes(32, 1)};
  c8.palette = Bytes(64, 0xF0);
  put(root / "studio_particles_fuzz", "seed_bank",
      gamedisc::particle_file(64, 10,
                              {gamedisc::emitter_record(1, 0, Bytes(6, 2)), {}, gamedisc::emitter_record(2, 1, {})},
                              {g, c8}, {1, 2, 3}));
  // Move-effect scripts: every entry and effect kind, and the other header forms.
  {
    const Bytes bank = gamedisc::particle_file(0, 0, {gamedisc::emitter_record(1, 0, Bytes(6, 2))}, {});
    // The top bit is set in these texels, so they take the opaque RGB5A3 form that the texture
    // seed above does not reach.
    const Bytes tex = gamedisc::texture_file(
        8, 4, 144, gamedisc::rgb5a3_texels(8, 4, [](int x, int) { return uint16_t(0x8000 | x); }));
    auto e = [](int32_t type, wzxw::Payload p, int32_t key = 0, int32_t form = 0) {
      wzxw::Entry x;
      x.type = type;
      x.key = key;
      x.form = form;
      x.length_index = 1;
      x.payload = std::move(p);
      return x;
    };
    wzxw::Entry linked = e(3, wzxw::particles(0, 1, bank, false, true), 0, 2);
    // 5 is also the key of the particle entry placed just before this one in the list.
    linked.bank_link = 5;
    wzxw::File all;
    all.mode = 0;
    all.camera_size = 40;
    all.entries = {e(1, wzxw::value(3, 1, {1, 2})),
                   e(2, wzxw::model(0, modeltest::creature_model(0)), 3),
                   e(3, wzxw::particles(0, 1, bank), 5),
                   linked,
                   e(5, wzxw::sound(1, 0, 1)),
                   e(6, wzxw::control(2)),
                   e(4, wzxw::fade(20, 3, {{{1, 2, 3, 4}, {5, 6, 7, 8}, 10}, {{0}, {9}, -1}})),
                   e(4, wzxw::bolt(30, wzxw::BoltParams{}, tex)),
                   e(4, wzxw::leaves(60, wzxw::LeavesParams{})),
                   e(4, wzxw::envmap(30, 1, 1, {{0, 1, 10}})),
                   e(4, wzxw::envmap(30, 1, 1, {}, 1, 0.5f)),
                   e(4, wzxw::blur(30, 3, {{0, 1, 10}})),
                   e(4, wzxw::blur(30, 1, {}, 0, 0.5f)),
                   e(4, wzxw::billboard(30, 0, 2, 1, Bytes(64, 1))),
                   e(4, wzxw::warp(30, 2, 1, 2, 3, tex))};
    for (int kind : {2, 3, 4, 6, 7, 10, 13}) all.entries.push_back(e(4, wzxw::effect(kind, 20)));
    put(root / "studio_wzx_fuzz", "seed_every_kind", wzxw::write(all));
    wzxw::File small;
    small.lead_form = 1;
    small.mode = 1;
    small.entries = {e(6, wzxw::control(1), 1), e(4, wzxw::fade(0, 0, {{{0}, {255}, 5}}, 1))};
    put(root / "studio_wzx_fuzz", "seed_mode1", wzxw::write(small));
    // The 3D view's moves: two 16-bit lengths, a choice byte, then the user's, the target's
    // and the after part's scripts.
    auto move_seed = [](const Bytes& user, const Bytes& target, const Bytes& after, uint8_t choice) {
      // The after part has no length and runs to the end of the input. With a user script of 300
      // bytes and a target script of 20, the seed starts 2C 01 14 00 and the choice byte; the
      // bodies then begin at 5, 305 and 325.
      Bytes b = le16(user.size());
      const Bytes nb = le16(target.size());
      b.insert(b.end(), nb.begin(), nb.end());
      b.push_back(choice);
      for (const Bytes* x : {&user, &target, &after}) b.insert(b.end(), x->begin(), x->end());
      return b;
    };
    wzxw::File timed;
    wzxw::Entry hit = e(1, wzxw::value(0, 6));
    wzxw::Entry lead = e(4, wzxw::fade(0, 0, {{{255, 0, 0, 128}, {255, 0, 0, 128}, 40}}));
    lead.own_index = 1;
    lead.timing[1] = 13;
    wzxw::Entry late = e(4, wzxw::blur(0, 2, {{0.5f, 0.5f, 8}, {0, 1, 8}}));
    late.own_index = 1;
    // Negative where lead has 13 in the same slot, so one file carries both signs.
    late.timing[1] = -20;
    timed.entries = {hit, lead, late, e(4, wzxw::blur(0, 3, {{1, 1, 30}}, 0)),
                     e(4, wzxw::fade(0, 2, {{{0}, {255}, 9}}))};
    const Bytes t = wzxw::write(timed);
    const Bytes sm = wzxw::write(small);
    put(root / "studio_view_moves_fuzz", "seed_three_parts", move_seed(t, sm, t, 0));
    put(root / "studio_view_moves_fuzz", "seed_waits", move_seed(t, t, {}, 2 | 8));
    put(root / "studio_view_moves_fuzz", "seed_user_only", move_seed(t, {}, sm, 1));
    // Particle entries on the user's centre, on an effect model's part and on the box's
    // points, each with a small bank of its own.
    const Bytes pbank = gamedisc::particle_file(0, 0, {gamedisc::emitter_record(0, 0, {0x3F, 0xFF})}, {});
    wzxw::File parts;
    wzxw::Entry carrier = e(2, wzxw::model(1, modeltest::creature_model(0)), 5);
    wzxw::Entry centre = e(3, wzxw::particles(0, 1 | 2 | 32, pbank));
    centre.attach = 16, centre.follow = 5;
    wzxw::Entry on_model = e(3, wzxw::particles(0, 1, pbank));
    // link_key repeats the key 5 given to carrier, which also stands earlier in the list.
    on_model.flags = 1 | 2, on_model.link_key = 5, on_model.part = 1, on_model.follow = 1;
    parts.entries = {carrier, centre, on_model};
    wzxw::File box_parts;
    for (int attach : {0, 1, 3}) {
      wzxw::Entry b = e(3, wzxw::particles(0, 1 | 512, pbank));
      b.attach = attach, b.follow = attach == 3 ? 0 : 7;
      box_parts.entries.push_back(b);
    }
    put(root / "studio_view_moves_fuzz", "seed_particles",
        move_seed(wzxw::write(parts), wzxw::write(box_parts), {}, 0));
    const Bytes every = wzxw::write(all);
    // The length fields hold 16 bits. A longer script would have its length wrapped and the parts
    // cut in the wrong places, so the seed is left out then.
    if (every.size() < 0x10000)
      put(root / "studio_view_moves_fuzz", "seed_every_kind", move_seed(every, every, every, 6));
  }
  // Tables: a species count word and two rows, then a main executable with the type table.
  Bytes tables = {0};
  Bytes rows = {0, 0, 0, 2};
  rows.resize(4 + 2 * 284, 0x11);
  // Taken after the resize, so that it counts the whole table: 4 + 2 * 284 = 572 bytes, written 3C
  // 02. The executable that follows needs no length, being the rest of the input.
  const Bytes l = le16(rows.size());
  tables.insert(tables.end(), l.begin(), l.end());
  tables.insert(tables.end(), rows.begin(), rows.end());
  Bytes dol(0x100 + 44 * 18, 0);
  // The header words of the executable's first data section: its file offset, load address and
  // size. The 44 * 18 = 792 bytes from 0x100 are thus loaded at 0x8035B500, and the offset and
  // size must agree with the buffer made above.
  gamedisc::be32(dol, 0x1C, 0x100);
  gamedisc::be32(dol, 0x64, 0x8035B500);
  gamedisc::be32(dol, 0xAC, 44 * 18);
  dol[0x100 + 8 + 1] = 0x41;
  tables.insert(tables.end(), dol.begin(), dol.end());
  put(root / "studio_tables_fuzz", "seed_types", tables);
  put(root / "studio_model_fuzz", "seed_creature", modeltest::creature_model(0));
  put(root / "studio_model_fuzz", "seed_creature_1", modeltest::creature_model(1));
  put(root / "studio_model_fuzz", "seed_chain", modeltest::chain_model(12));
  put(root / "studio_model_fuzz", "seed_envelope", modeltest::bench_model(300, true));
  // Species files without their model: the header, then what follows the model.
  const Bytes bank = gamedisc::particle_file(0, 0, {gamedisc::emitter_record(1, 0, {})}, {});
  for (const auto& [name, file] : {std::pair<std::string, Bytes>{"seed_shiny", modeltest::creature_file(0, true, bank)},
                                   {"seed_plain", modeltest::creature_file(0, false)}}) {
    // The model follows the 64-byte header and is padded to a multiple of 32: a size of 1000 ends
    // at 1064, rounded up to 1088. The header is kept as it was, so it still states the size of
    // the model that is cut out.
    const size_t model_end = (64 + size_t(nodtest::rd_be32(file.data())) + 31) & ~size_t(31);
    Bytes seed(file.begin(), file.begin() + 64);
    seed.insert(seed.end(), file.begin() + std::ptrdiff_t(model_end), file.end());
    put(root / "studio_species_model_fuzz", name, seed);
  }
  {
    // Zeroed because view_mesh copies the whole struct, fields not set here included. The same
    // mesh is then built up from seed to seed, so seed_pe still has the two stages set for
    // seed_stages.
    VaskMesh m{};
    m.alpha = 1;
    m.texture = -1;
    m.render_mode = 0x4;
    put(root / "studio_view_state_fuzz", "seed_plain", view_mesh(m, 0, 0));
    m.render_mode = 0x40000004u | (2u << 13) | 8u;
    m.shininess = 12;
    m.stage_count = 2;
    m.stages[0].texture = 0;
    m.stages[0].flags = 0x00450011u;
    m.stages[0].blending = 0.5f;
    m.stages[1].texture = 3;
    m.stages[1].flags = 0x01000022u;
    m.stages[1].has_tev = 1;
    for (int i = 0; i < 32; ++i) m.stages[1].tev[i] = uint8_t(i * 7);
    // Has to come after the loop, which put 28 * 7 = 196 in this byte.
    m.stages[1].tev[28] = 0xC0;
    // 31 sets all five low override flags at once; seed_pe below sets the fifth alone.
    put(root / "studio_view_state_fuzz", "seed_stages", view_mesh(m, 31, 2));
    const uint8_t pe[12] = {0x30, 10, 20, 0, 1, 4, 5, 0, 3, 6, 1, 7};
    m.has_pe = 1;
    memcpy(m.pe, pe, 12);
    m.cull = 2;
    put(root / "studio_view_state_fuzz", "seed_pe", view_mesh(m, 16, 1));
  }
  return 0;
}
