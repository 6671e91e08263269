// Move-effect script checks: a script in playing order against a creature, the creature's
// attack slots, where each move's script lies, and single entries' models, joints,
// particle textures, bolts and leaves as the effects core reads and steps them.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "vask/wzx_format.hpp"

namespace cli {

namespace cli_effects_local {
namespace {

// Owns an effect script, so that the many early returns of the commands free it. The pointer may
// be null, and the commands test it before they read entries. Copying is off because two owners
// would free one script twice.
struct Script {
  VaskWzx* w = nullptr;
  explicit Script(VaskWzx* p) : w(p) {}
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;
  ~Script() { vask_wzx_free(w); }
};

// Owns a model in the same way. It starts zeroed, so a command that prints it before or without a
// load sees counts of 0 and walks no meshes or joints.
struct Model {
  VaskModel m{};
  Model() = default;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  ~Model() { vask_model_free(&m); }
  VaskModel* get() { return &m; }
};

// Passed where a species' model id is expected, to ask for a move's script without a species'
// version.
constexpr uint32_t kNoSpecies = 0xFFFF;

// The names follow the entry type numbers that the commands test: 2 is a model, 3 particles, 4 an
// effect, 5 a sound, 6 a control. A number outside the table gives "?" and does not index it.
const char* type_name(int32_t type) {
  static const char* const kTypes[] = {"?", "value", "model", "particles", "effect", "sound", "control"};
  return type >= 0 && type <= 6 ? kTypes[type] : "?";
}

// Prints the keys as from, to and ticks. It stops after 16 whatever count the script claims, so a
// damaged count cannot run the loop on.
void value_keys(const VaskWzxValueKey* keys, int count) {
  for (int k = 0; k < count && k < 16; ++k)
    printf(" [%g->%g %d]", double(keys[k].from), double(keys[k].to), keys[k].ticks);
}

void warp_lines(const VaskWzxWarp& x) {
  printf("        warp size %g strength %g peak %g particles %d follow %d, %d ticks, picture %dx%d%s\n", double(x.size),
         double(x.strength), double(x.peak), x.particles, x.follow, x.frames, x.tex_width, x.tex_height,
         x.tex_rgba == nullptr ? " (not decoded)" : "");
  // Without a decoded picture there is nothing to measure. This return also keeps the pixel count
  // above zero for the division in the mean.
  if (x.tex_rgba == nullptr || x.tex_width <= 0 || x.tex_height <= 0) return;
  const size_t n = size_t(x.tex_width) * size_t(x.tex_height);
  // The byte offset of the middle pixel, at four bytes a pixel. In a picture 64 wide and 32 high
  // it is (16 * 64 + 32) * 4 = 4224.
  const size_t centre = (size_t(x.tex_height) / 2 * size_t(x.tex_width) + size_t(x.tex_width) / 2) * 4;
  for (int c = 0; c < 4; ++c) {
    // The limits start crossed over, so the first pixel sets both. The mean is a whole number with
    // the fraction dropped.
    int lo = 255, hi = 0;
    long long sum = 0;
    for (size_t i = 0; i < n; ++i) {
      const int v = x.tex_rgba[4 * i + size_t(c)];
      lo = v < lo ? v : lo;
      hi = v > hi ? v : hi;
      sum += v;
    }
    printf("          %c: %d..%d mean %lld, corner %d, centre %d\n", "RGBA"[c], lo, hi, sum / (long long)n,
           x.tex_rgba[c], x.tex_rgba[centre + size_t(c)]);
  }
}

// Asks the core for each kind of extra record in turn. A reader that returns 0 means the entry has
// none of that kind, so an ordinary entry prints nothing here.
void entry_records(const VaskWzx* w, int i) {
  VaskWzxBlur blur{};
  if (vask_wzx_blur(w, i, &blur)) {
    printf("        blur %s:", blur.screen ? "screen" : "after-images");
    value_keys(blur.key, blur.count);
    printf("\n");
  }
  VaskWzxEnvMap env{};
  if (vask_wzx_envmap(w, i, &env)) {
    printf("        env-map mode %d type %d:", env.mode, env.type);
    value_keys(env.key, env.count);
    printf("\n");
  }
  VaskWzxWarp warp{};
  if (vask_wzx_warp(w, i, &warp)) warp_lines(warp);
  VaskWzxLeaves l{};
  if (vask_wzx_leaves(w, i, &l))
    printf(
        "        leaves %d, size %g+-%g, end %g+-%g (first x %g+-%g), control %g+-%g, lift %g, speed %g, fade %d..%d "
        "ticks, attach %d\n",
        l.count, double(l.scale_base), double(l.scale_range), double(l.near_base), double(l.near_range),
        double(l.first_base), double(l.first_range), double(l.far_base), double(l.far_range), double(l.lift),
        double(l.speed), l.fade_start, l.frames, l.attach);
  VaskWzxFade f{};
  if (vask_wzx_fade(w, i, &f)) {
    printf("        fade target %d alpha %d ignore-rgb %d:", f.target, f.use_alpha, f.ignore_rgb);
    for (int k = 0; k < f.count && k < 16; ++k) {
      const VaskWzxFadeKey& key = f.key[k];
      // Four bytes before and four after, each as two hexadecimal digits, then the key's length.
      printf(" [%02X%02X%02X%02X->%02X%02X%02X%02X %d]", key.from[0], key.from[1], key.from[2], key.from[3], key.to[0],
             key.to[1], key.to[2], key.to[3], key.len);
    }
    printf("\n");
  }
}

// The script of a move's part with no species' version; null when it or its header is
// missing.
VaskWzx* own_script(Run& run, long long move, long long part) {
  VaskWzx* w = vask_move_wzx(run.disc, int(move), kNoSpecies, int(part));
  VaskWzxHeader h{};
  // Reading the header here lets the callers read it again without testing the result. On failure
  // the script is freed at once, as the caller sees null and has nothing to free; otherwise the
  // caller takes ownership.
  if (w != nullptr && !vask_wzx_header(w, &h)) {
    vask_wzx_free(w);
    return nullptr;
  }
  return w;
}

}  // namespace
}  // namespace cli_effects_local

int cmd_wzx(Run& run) {
  using namespace cli_effects_local;
  long long move = 0, species, part = 1;
  // The first word may be a move's number or an effect file's name. The quiet form is used because
  // a word that is no number is valid here.
  const bool by_number = quiet_number(run.words[0], &move);
  if (!number(run.words[1], &species)) return kUsage;
  if (run.words.size() > 2 && !number(run.words[2], &part)) return kUsage;
  // Zero sends the lookup below to the name, and move numbers start at 1. A typed 0 is looked up
  // as a name too.
  if (!by_number) move = 0;
  VaskSpecies sp{};
  vask_species_get(run.disc, int(species), &sp);
  Model model;
  vask_species_model(run.disc, int(species), 0, model.get());
  const VaskModel& m = model.m;
  // A numbered move is looked up with the species' model id, so the species' own version of the
  // script can be found. A named script takes no account of species or part.
  const Script script(move < 1 ? vask_wzx_named(run.disc, run.words[0].c_str())
                               : vask_move_wzx(run.disc, int(move), sp.model_id, int(part)));
  VaskWzxHeader h{};
  if (script.w == nullptr || !vask_wzx_header(script.w, &h)) {
    printf("no effect file for move %d part %d\n", int(move), int(part));
    return kOk;
  }
  printf("slot %d flags 0x%X value %d mode %d camera %d bytes, %d entries; size class %d, effect scale %g\n", h.slot,
         h.flags, h.value, h.mode, h.camera_size, h.count, m.size_class,
         double(vask_wzx_effect_scale(m.size_class, int(move), int(part))));
  // The slot comes from the script and indexes the model's tables of 17 slots, so a value outside
  // 0 to 16 falls back to slot 0.
  const int s = h.slot >= 0 && h.slot <= 16 ? h.slot : 0;
  // `starts` is indexed by entry and `order` by playing position. If `order` is 2, 0, 1, the first
  // line printed is entry 2 with the time starts[2].
  std::vector<int32_t> starts(size_t(h.count)), order(size_t(h.count));
  vask_wzx_schedule(script.w, m.slot_times[s], starts.data(), order.data());
  // Having the variable set is enough, even to an empty value; it adds the raw link and timing
  // fields to each line.
  const bool links = getenv("VASK_DEBUG_WZX_LINKS") != nullptr;
  for (int n = 0; n < h.count; ++n) {
    const int i = order[size_t(n)];
    VaskWzxEntry e{};
    vask_wzx_entry(script.w, i, &e);
    printf("  #%-3d t=%-4d key %-3d %-9s attach %-2d follow %d flags 0x%X", i, starts[size_t(i)], e.key,
           type_name(e.type), e.attach, e.follow, e.flags);
    if (e.type == 3) printf(" emitter %d mode 0x%X %s", e.emitter, e.mode, e.has_bank ? "bank" : "linked bank");
    if (e.type == 4) printf(" kind %d frames %d", e.effect_kind, e.effect_frames);
    if (e.type == 5) printf(" sound %d", e.sound);
    if (e.type == 6) printf(" control %d", e.control);
    if (links)
      printf(" [link %d base %d own %d len %d; time points %d %d %d %d]", e.link_key, e.base_index, e.own_index,
             e.length_index, e.timing[0], e.timing[1], e.timing[2], e.timing[3]);
    if (e.type == 1) printf(" value kind %d %d", e.value_kind, e.value);
    // The part number is printed for a model or particle entry with flag bit 0 set and a link key
    // above zero, that is, one tied to another entry's model.
    if ((e.flags & 1) != 0 && e.link_key > 0 && (e.type == 2 || e.type == 3))
      printf(" (linked model's part %d)", e.part);
    // An attach number from 0 to 15 picks a joint from the model's table for this slot. Outside
    // that range it shows -1, and the table is not read.
    printf(" (joint %d)\n", e.attach >= 0 && e.attach <= 15 ? m.slot_points[s][e.attach] : -1);
    entry_records(script.w, i);
  }
  return kOk;
}

int cmd_slots(Run& run) {
  using namespace cli_effects_local;
  constexpr int kMostFrames = 12000;
  const bool all = run.words[0] == "all";
  long long one = 0;
  if (!all && !number(run.words[0], &one)) return kUsage;
  // One species is treated as a range of one, so both ways of calling share the loop: species 25
  // runs from 25 up to, but not including, 26.
  const int first = all ? 0 : int(one), last = all ? vask_species_count(run.disc) : int(one) + 1;
  int same = 0, poses = 0, different = 0, models = 0;
  for (int sp = first; sp < last; ++sp) {
    Model model;
    if (!vask_species_model(run.disc, sp, 0, model.get())) continue;
    const VaskModel* m = model.get();
    ++models;
    // The slots are compared in steps of rising cost: first the animation numbers, then the
    // lengths, and the poses only when two different animations are equally long.
    const int a8 = vask_model_slot_animation(m, 8), a9 = vask_model_slot_animation(m, 9);
    const char* outcome = "different";
    if (a8 >= 0 && a8 == a9) {
      outcome = "same animation";
    } else if (a8 >= 0 && a9 >= 0 && vask_model_animation_length(m, a8) == vask_model_animation_length(m, a9)) {
      const float length = vask_model_animation_length(m, a8);
      int frames = vask::wzx::length_frames(length);
      // A damaged or modded model may claim any length: the poses are compared as far as
      // any animation the game plays runs.
      if (frames > kMostFrames) {
        fflush(stdout);
        fprintf(stderr, "vaskstudio-cli: species %d: slots 8 and 9 claim %g frames; compared up to frame %d\n", sp,
                double(length), kMostFrames);
        frames = kMostFrames;
      }
      // Nine values a joint, which is what the buffers must hold for vask_model_joint_values to
      // fill them.
      const size_t n = size_t(m->joint_count) * 9;
      std::vector<float> v8(n), v9(n);
      bool alike = true;
      for (int f = 0; f < frames && alike; ++f) {
        // A frame that cannot be read in one of the two animations is left out of the comparison
        // and does not count as a difference.
        if (!vask_model_joint_values(m, a8, float(f), v8.data()) ||
            !vask_model_joint_values(m, a9, float(f), v9.data()))
          continue;
        // Allows for small rounding differences. A value that is not a number fails the test,
        // since comparisons with it are false, and so makes the poses different.
        for (size_t k = 0; k < n && alike; ++k) alike = fabsf(v8[k] - v9[k]) < 0.0001f;
      }
      outcome = alike ? "same poses" : "different";
    }
    // Tells the outcomes apart by their letters: the first is 's' for the two "same" texts, and
    // the sixth is 'a' in "same animation" but 'p' in "same poses". Rewording them would break the
    // tally.
    if (outcome[0] == 's' && outcome[5] == 'a') ++same;
    else if (outcome[0] == 's') ++poses;
    else ++different;
    if (all) continue;
    printf("species %d: %d animations\n", sp, m->animation_count);
    for (int slot = 0; slot < 17; ++slot) {
      const int a = vask_model_slot_animation(m, slot);
      printf("  slot %2d: animation %2d (%g frames)\n", slot, a,
             a >= 0 ? double(vask_model_animation_length(m, a)) : 0.0);
    }
    printf("slots 8 / 9: %s\n", outcome);
  }
  if (all)
    printf(
        "%d models: slots 8 and 9 the same animation %d, different animations with the same poses %d, different %d\n",
        models, same, poses, different);
  return kOk;
}

int cmd_dump_effects(Run& run) {
  long long id = 0;
  // This value stands for no species and is used for the word "none".
  uint32_t model_id = 0xFFFFFFFFu;
  if (run.words[0] != "none") {
    if (!number(run.words[0], &id, true)) return kUsage;
    model_id = uint32_t(id);
  }
  const int moves = vask_move_count(run.disc);
  for (int move = 1; move < moves; ++move) {
    VaskMoveEffect fx{};
    if (vask_move_effect(run.disc, move, model_id, &fx))
      printf("%d %d %s %u %d\n", move, fx.own_version, fx.archive, fx.entry_id, fx.slot);
    else printf("%d - - - -\n", move);
  }
  return kOk;
}

int cmd_wzxmodels(Run& run) {
  using namespace cli_effects_local;
  // A damaged or modded model may claim any length; no animation the game plays comes near
  // 12,000 frames (under seven minutes).
  constexpr int kMostSamples = 2400;
  long long move, part;
  if (!number(run.words[0], &move) || !number(run.words[1], &part)) return kUsage;
  const Script script(own_script(run, move, part));
  if (script.w == nullptr) return kOk;
  VaskWzxHeader h{};
  vask_wzx_header(script.w, &h);
  for (int i = 0; i < h.count; ++i) {
    VaskWzxEntry e{};
    vask_wzx_entry(script.w, i, &e);
    VaskWzxBillboard bb{};
    const bool billboard = vask_wzx_billboard(script.w, i, &bb) != 0;
    VaskWzxLeaves leaves{};
    // Models are found in three kinds of entry: model entries, billboards and leaves. The rest are
    // passed over.
    if (e.type != 2 && !billboard && !vask_wzx_leaves(script.w, i, &leaves)) continue;
    Model model;
    // A model that cannot be read still gets its line, marked "FAILED", and the zeroed model
    // prints its counts as 0.
    const bool read = vask_wzx_model(script.w, i, model.get()) != 0;
    const VaskModel& m = model.m;
    printf(
        "entry %d%s: archive %d bytes, anim %d tex %d carry %d joint %d flags 0x%X -> %s, %d meshes, %d textures, %d "
        "animations, %d joints; bounds %.2f %.2f %.2f .. %.2f %.2f %.2f\n",
        i, billboard ? " (billboard)" : "", e.model_size, billboard ? bb.anim : e.model_anim, e.model_tex_anim,
        e.model_carry, e.model_carry_joint, e.model_flags, read ? "read" : "FAILED", m.mesh_count, m.texture_count,
        m.animation_count, m.joint_count, double(m.bounds_min[0]), double(m.bounds_min[1]), double(m.bounds_min[2]),
        double(m.bounds_max[0]), double(m.bounds_max[1]), double(m.bounds_max[2]));
    for (int k = 0; k < m.mesh_count; ++k) {
      const VaskMesh& mesh = m.meshes[k];
      const float zero[4] = {0, 0, 0, 0};
      // A mesh without vertices has no first colour to point at, so four zeros take its place.
      const float* c = mesh.vertex_count > 0 ? mesh.vertices[0].clr : zero;
      printf("  mesh %d: %d vertices, render 0x%X, alpha %.2f, colours %d (first %.2f %.2f %.2f %.2f), stages %d", k,
             mesh.vertex_count, mesh.render_mode, double(mesh.alpha), mesh.has_colours, double(c[0]), double(c[1]),
             double(c[2]), double(c[3]), mesh.stage_count);
      for (int st = 0; st < mesh.stage_count && st < 8; ++st)
        printf(" [tex %d flags 0x%X blend %.2f]", mesh.stages[st].texture, mesh.stages[st].flags,
               double(mesh.stages[st].blending));
      printf("%s%s pe %d\n", mesh.glow ? " glow" : "", mesh.hidden ? " hidden" : "", mesh.has_pe);
    }
    // Prefers the entry's texture animation, falls back to animation 0 when that number is out of
    // range, and gives -1 when the model has none. With 2 animations, a claimed number 3 becomes
    // 0.
    const int a = e.model_tex_anim >= 0 && e.model_tex_anim < m.animation_count ? e.model_tex_anim
                  : m.animation_count > 0                                       ? 0
                                                                                : -1;
    const float length = a >= 0 ? vask_model_animation_length(&m, a) : 0.0f;
    // Written as a negated comparison so that a length that is not a number is skipped too, along
    // with zero and negative ones.
    if (a < 0 || m.mesh_count <= 0 || !(length > 0.0f)) continue;
    printf("  animation %d, %.0f frames; material alpha per mesh:", a, double(length));
    // The material frame writes 104 values per mesh.
    std::vector<float> values(size_t(m.mesh_count) * 104);
    int samples = 0;
    // Takes a sample every fifth frame, worked out from the sample number so that rounding does
    // not build up. The small margin keeps the end frame: a length of 10 gives samples at 0, 5 and
    // 10.
    for (float t = 0; !(t > length + 0.01f); t = 5.0f * float(++samples)) {
      // The last sample allowed is number 2400, at frame 12000. The values printed up to there
      // stay on the line.
      if (samples > kMostSamples) {
        fflush(stdout);
        fprintf(stderr, "vaskstudio-cli: entry %d: its animation claims %g frames; the samples end at frame %d\n", i,
                double(length), 5 * kMostSamples);
        break;
      }
      vask_model_material_frame(&m, a, t, values.data());
      printf(" %.0f:", double(t));
      // Value 3 of a mesh's 104 is its alpha. The meshes of one sample are joined with slashes, in
      // mesh order.
      for (int k = 0; k < m.mesh_count; ++k) printf("%s%.2f", k > 0 ? "/" : "", double(values[104 * size_t(k) + 3]));
    }
    printf("\n");
  }
  return kOk;
}

int cmd_wzxjoints(Run& run) {
  using namespace cli_effects_local;
  long long move, part, index;
  double frame;
  if (!number(run.words[0], &move) || !number(run.words[1], &part) || !number(run.words[2], &index) ||
      !fraction(run.words[3], &frame))
    return kUsage;
  const Script script(own_script(run, move, part));
  VaskWzxEntry e{};
  Model model;
  // Both the entry and its model are needed. An index without them prints nothing, and the command
  // still succeeds.
  if (script.w == nullptr || !vask_wzx_entry(script.w, int(index), &e) ||
      !vask_wzx_model(script.w, int(index), model.get()))
    return kOk;
  const VaskModel& m = model.m;
  printf("entry %d: anim %d carry %d joint %d follow %d flags 0x%X, %d joints\n", int(index), e.model_anim,
         e.model_carry, e.model_carry_joint, e.follow, e.model_flags, m.joint_count);
  // Twelve floats a joint, and twelve more so that the buffer is not empty for a model without
  // joints.
  std::vector<float> world(size_t(m.joint_count > 0 ? m.joint_count : 0) * 12 + 12);
  if (!vask_model_joint_world(&m, e.model_anim, float(frame), world.data(), nullptr)) return kOk;
  for (int j = 0; j < m.joint_count; ++j) {
    const float* x = &world[size_t(j) * 12];
    float scale[3];
    // Each joint is a matrix of three rows of four. The scale along an axis is the length of its
    // column, so a column of 0, 2, 0 gives 2. The fourth column, at 3, 7 and 11, is the position.
    for (int k = 0; k < 3; ++k) scale[k] = sqrtf(x[k] * x[k] + x[k + 4] * x[k + 4] + x[k + 8] * x[k + 8]);
    printf("  joint %d: at %.3f %.3f %.3f, scale %.3f %.3f %.3f%s\n", j, double(x[3]), double(x[7]), double(x[11]),
           double(scale[0]), double(scale[1]), double(scale[2]),
           j == e.model_carry_joint ? "  <- carries the owner" : "");
  }
  return kOk;
}

int cmd_wzxtex(Run& run) {
  using namespace cli_effects_local;
  long long move, part;
  if (!number(run.words[0], &move) || !number(run.words[1], &part)) return kUsage;
  const Script script(own_script(run, move, part));
  if (script.w == nullptr) return kOk;
  VaskWzxHeader h{};
  vask_wzx_header(script.w, &h);
  int result = kOk;
  for (int i = 0; i < h.count; ++i) {
    VaskWzxEntry e{};
    vask_wzx_entry(script.w, i, &e);
    const VaskParticleBank* bank = vask_wzx_bank(script.w, i);
    // Takes particle entries that carry their own bank. Those that link to a bank are left out, so
    // its pictures are not written again for each of them.
    if (e.type != 3 || !e.has_bank || bank == nullptr) continue;
    for (int g = 0; g < vask_particle_group_count(bank); ++g) {
      int32_t fmt = 0, w = 0, hgt = 0, images = 0;
      vask_particle_group(bank, g, &fmt, &w, &hgt, &images);
      for (int k = 0; k < images; ++k) {
        const VaskImage* img = vask_particle_group_image(bank, g, k);
        // A picture that is not there is passed over, though the group's line still counts it.
        if (img == nullptr) continue;
        // The name holds the entry, the group and the picture, which keeps the files apart: entry
        // 3, group 0, picture 1 is "3_g0_1.png".
        const std::string path =
            run.words[2] + "/" + std::to_string(i) + "_g" + std::to_string(g) + "_" + std::to_string(k) + ".png";
        if (!vask_png_write(path.c_str(), img)) {
          fflush(stdout);
          fprintf(stderr, "vaskstudio-cli: can't write %s\n", path.c_str());
          // Remembers the failure and goes on, so one file that cannot be written does not stop
          // the others, and the command still reports it at the end.
          result = kFailed;
        }
      }
      printf("entry %d group %d: format %d, %dx%d, %d images\n", i, g, fmt, w, hgt, images);
    }
    int32_t first = 0;
    const uint32_t count = vask_particle_bank_count(bank, &first);
    for (uint32_t k = 0; k < count; ++k) {
      VaskParticleEmitter em{};
      // Emitter places marked as not present are skipped, so the lines printed can be fewer than
      // the bank's count.
      if (!vask_particle_emitter(bank, int(k), &em) || !em.present) continue;
      printf("  emitter %d: kind 0x%08X group %d\n", em.id, em.kind, em.tex_group);
    }
  }
  return result;
}

int cmd_wzxbolt(Run& run) {
  using namespace cli_effects_local;
  long long move, part;
  if (!number(run.words[0], &move) || !number(run.words[1], &part)) return kUsage;
  const Script script(own_script(run, move, part));
  if (script.w == nullptr) return kOk;
  VaskWzxHeader h{};
  vask_wzx_header(script.w, &h);
  // Fixed positions stand in for the battle's camera and owner, so that the strip counts can be
  // compared between runs.
  const float camera[3] = {0, 50, 150}, owner[3] = {0, 0, 0};
  for (int i = 0; i < h.count; ++i) {
    VaskWzxBolt b{};
    if (!vask_wzx_bolt(script.w, i, &b)) continue;
    printf(
        "entry %d: %d bolts over %d ticks, depth %d, height %g, width %g, branch %g, part %d, colour "
        "%02X%02X%02X%02X, texture %dx%d\n  jitter %g %g %g, spread %g %g %g, step %g %g %g, scale %g %g %g\n",
        i, b.count, b.frames, b.depth, double(b.height), double(b.width), double(b.branch), b.part, b.rgba[0],
        b.rgba[1], b.rgba[2], b.rgba[3], b.tex_width, b.tex_height, double(b.jitter[0]), double(b.jitter[1]),
        double(b.jitter[2]), double(b.spread[0]), double(b.spread[1]), double(b.spread[2]), double(b.step[0]),
        double(b.step[1]), double(b.step[2]), double(b.scale[0]), double(b.scale[1]), double(b.scale[2]));
    VaskBolt* bolt = vask_bolt_create(&b, 1);
    // Runs until the update returns 0. The update comes before the print, so "frame 0" already
    // shows the state after the first step, and a line follows every five steps.
    for (int f = 0; vask_bolt_update(bolt, 2); ++f)
      if (f % 5 == 0)
        printf("  frame %d: %d strips\n", f, vask_bolt_quads(bolt, camera, owner, nullptr, nullptr, nullptr, 100000));
    vask_bolt_free(bolt);
  }
  return kOk;
}

int cmd_leaves(Run& run) {
  using namespace cli_effects_local;
  long long move, part, index;
  double scale;
  if (!number(run.words[0], &move) || !number(run.words[1], &part) || !number(run.words[2], &index) ||
      !fraction(run.words[3], &scale))
    return kUsage;
  // Does not go through own_script, because the leaves record is all this needs and the script's
  // header is not read.
  const Script script(vask_move_wzx(run.disc, int(move), kNoSpecies, int(part)));
  VaskWzxLeaves p{};
  if (script.w == nullptr || !vask_wzx_leaves(script.w, int(index), &p)) {
    printf("no leaves effect there\n");
    return kOk;
  }
  const float origin[3] = {0, 10, 0};
  VaskLeaves* l = vask_leaves_create(&p, origin, float(scale), 1);
  printf("count %d, frames %d, fade from %d, speed %.4f\n", p.count, p.frames, p.fade_start, double(p.speed));
  // The record's line is printed even when no effect can be created. The return comes before the
  // loop and the free, so neither gets a null pointer.
  if (l == nullptr) return kOk;
  // Room for 32 leaves at twelve floats each. Unlike the joints, a leaf has its position in the
  // last three floats: 9, 10 and 11.
  float xf[12 * 32];
  for (int f = 0; f <= 75; ++f) {
    // Prints before the update, so frame 0 is the state at creation. The lines come at 0, 4, 8 and
    // so on up to 72, unless the effect ends sooner.
    if (f % 4 == 0) {
      float alpha = 1;
      const int n = vask_leaves_get(l, xf, &alpha);
      double sum = 0, height = 0;
      float far = 0;
      for (int k = 0; k < n; ++k) {
        // Takes off the origin's height of 10, so the distance is measured from the origin, while
        // the mean height keeps the full value. A leaf at 3, 14, 0 is 5 away and 14 high.
        const float x = xf[12 * k + 9], y = xf[12 * k + 10] - 10.0f, z = xf[12 * k + 11];
        const float d = sqrtf(x * x + y * y + z * z);
        sum += d;
        far = d > far ? d : far;
        height += xf[12 * k + 10];
      }
      printf(
          "frame %2d: %2d alive, distance mean %.2f max %.2f, height mean %.2f, alpha %.2f; first at %.2f %.2f %.2f\n",
          f, n, n > 0 ? sum / n : 0.0, double(far), n > 0 ? height / n : 0.0, double(alpha),
          n > 0 ? double(xf[9]) : 0.0, n > 0 ? double(xf[10]) : 0.0, n > 0 ? double(xf[11]) : 0.0);
    }
    // An update that returns 0 ends the effect. The loop is left with a break, not a return, so
    // that the leaves are still freed below.
    if (!vask_leaves_update(l, 2)) break;
  }
  vask_leaves_free(l);
  return kOk;
}

}  // namespace cli
