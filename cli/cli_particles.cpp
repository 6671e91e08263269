// Particle checks and the move-effect checks that run particles: a species' particle keys
// played and counted, its keys listed, one particle entry of a move effect described
// frame by frame, a species' bank listed (and its textures saved), a script's running
// length, the particle kinds one script produces and a scan of every move's script.
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "cli.h"
#include "vask/wzx_format.hpp"

namespace cli {

namespace cli_particles_local {
namespace {

// Owns the model a command loads, so each return path, early ones included, frees it. Copying is
// deleted because two copies would free the same data twice.
struct Model {
  VaskModel m{};
  Model() = default;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  ~Model() { vask_model_free(&m); }
};

// Takes ownership of the pointer it is given, which may be null: the commands test w before they
// read the script, and the destructor hands it on either way.
struct Script {
  VaskWzx* w = nullptr;
  explicit Script(VaskWzx* p) : w(p) {}
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;
  ~Script() { vask_wzx_free(w); }
};

// The commands declare this after the Model or Script whose banks it uses. Locals are destroyed in
// reverse order, so the system goes first, while those banks still exist; keep that order.
struct System {
  VaskParticleSystem* s = vask_particles_create();
  System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;
  ~System() { vask_particles_free(s); }
};

// Goes in the argument where cmd_wzxlen passes a species' model id, for commands that are given a
// move but no species.
constexpr uint32_t kNoSpecies = 0xFFFF;
// Three rows of four, with the translation in elements 3, 7 and 11. There is no rotation, so x and
// y stay as they are in the world and a point at z 0 lands at z -100.
constexpr float kView[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -100};
constexpr float kProj[4] = {1, 0, 1, 0};
// Room for one animation's keys in cmd_ptclsim, where keys past it aren't played. cmd_ptclkeys
// asks for the count first and has no such limit.
constexpr int kMaxKeys = 512;

// Asks for the count with no buffer, then fills a vector of that size. The system must not be
// stepped between the two calls, or the count would no longer fit. A count of zero or less gives
// an empty vector.
std::vector<VaskParticleQuad> quads_of(const VaskParticleSystem* s) {
  const int32_t n = vask_particles_quads(s, kView, kProj, nullptr, 0);
  std::vector<VaskParticleQuad> q(size_t(n > 0 ? n : 0));
  if (n > 0) vask_particles_quads(s, kView, kProj, q.data(), n);
  return q;
}

float centre_y(const VaskParticleQuad& q) { return (q.pos[0][1] + q.pos[1][1] + q.pos[2][1] + q.pos[3][1]) / 4; }

// Prints the spread, mean colours and heights of the quads of one kind, then the picture of one of
// them. qs must not be empty: the code takes its front and middle elements and divides by its
// size. banks is indexed by the quad's bank slot.
void kind_block(const VaskParticleSystem* s, const std::vector<const VaskParticleQuad*>& qs, uint32_t kind,
                const std::vector<const VaskParticleBank*>& banks) {
  std::vector<float> side, size;
  double prim[4] = {}, env[4] = {}, hsum = 0;
  float hlo = 1e30f, hhi = -1e30f;
  for (const VaskParticleQuad* q : qs) {
    // The midpoint of opposite corners 0 and 2 is the quad's centre, and its distance from the y
    // axis is kept. A centre at x 3, z 4 gives 5.
    const float mx = (q->pos[0][0] + q->pos[2][0]) / 2, mz = (q->pos[0][2] + q->pos[2][2]) / 2;
    side.push_back(sqrtf(mx * mx + mz * mz));
    // Size is the length of the one edge from corner 0 to corner 1, taken in all three axes so
    // that a tilted quad isn't measured short.
    const float ex = q->pos[1][0] - q->pos[0][0], ey = q->pos[1][1] - q->pos[0][1], ez = q->pos[1][2] - q->pos[0][2];
    size.push_back(sqrtf(ex * ex + ey * ey + ez * ez));
    for (int c = 0; c < 4; ++c) prim[c] += q->prim[c], env[c] += q->env[c];
    const float h = centre_y(*q);
    hsum += h;
    hlo = std::min(hlo, h);
    hhi = std::max(hhi, h);
  }
  std::sort(side.begin(), side.end());
  std::sort(size.begin(), size.end());
  const double n = double(qs.size());
  // The three sideways figures are the smallest, the middle and the largest, which is why the
  // lists were sorted. With an even number the upper middle is taken: index 2 of 4.
  printf("    kind %08X: sideways %.2f / %.2f / %.2f, size %.2f .. %.2f\n", kind, double(side.front()),
         double(side[side.size() / 2]), double(side.back()), double(size.front()), double(size.back()));
  printf("      prim %.0f %.0f %.0f %.0f, env %.0f %.0f %.0f %.0f\n", prim[0] / n, prim[1] / n, prim[2] / n,
         prim[3] / n, env[0] / n, env[1] / n, env[2] / n, env[3] / n);
  printf("      height mean %.2f, min %.2f, max %.2f\n", hsum / n, double(hlo), double(hhi));
  (void)s;
  // Only the first textured quad is described, as the break at the end shows. If no quad is
  // textured, no picture line is printed.
  for (const VaskParticleQuad* q : qs) {
    if (!q->textured) continue;
    const VaskParticleBank* b = q->bank >= 0 && size_t(q->bank) < banks.size() ? banks[size_t(q->bank)] : nullptr;
    int32_t fmt = -1, w = 0, h = 0, images = 0;
    vask_particle_group(b, q->group, &fmt, &w, &h, &images);
    const VaskImage* img = vask_particle_group_image(b, q->group, q->image);
    double alpha = 0, bright = 0;
    long long seen = 0;
    size_t pixels = 0;
    if (img != nullptr) {
      pixels = size_t(img->width) * size_t(img->height);
      for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* px = img->rgba + 4 * i;
        alpha += px[3];
        // Brightness counts only pixels with alpha above 16, so an empty background doesn't darken
        // the mean, while alpha is averaged over all pixels. Pixels (90, 120, 150, 255) and (0, 0,
        // 0, 0) give brightness 120 and mean alpha 127.5.
        if (px[3] > 16) {
          ++seen;
          bright += (px[0] + px[1] + px[2]) / 3.0;
        }
      }
    }
    printf(
        "      picture: group %d image %d of %d, GX format %d, %dx%d; mean brightness %.0f where seen, mean alpha %.0f\n",
        q->group, q->image, images, fmt, w, h, seen != 0 ? bright / double(seen) : 0.0,
        pixels != 0 ? alpha / double(pixels) : 0.0);
    break;
  }
}

// The slot each bank of a script gets in a system (1, 2, 3 ... in order of first use).
struct BankSlots {
  // The null at index 0 makes a bank's index equal to its slot, so the first real bank gets slot
  // 1.
  std::vector<const VaskParticleBank*> banks{nullptr};
  // Returns the slot a bank already has, or registers it in the next one. Banks are compared by
  // pointer, so entries that share a bank share a slot.
  int slot_of(VaskParticleSystem* s, const VaskParticleBank* b) {
    for (size_t i = 1; i < banks.size(); ++i)
      if (banks[i] == b) return int(i);
    // With the null counted, this allows slots 1 to 63. The caller must skip the entry when it
    // gets -1.
    if (banks.size() >= 64) return -1;
    banks.push_back(b);
    vask_particles_set_bank(s, int32_t(banks.size() - 1), b);
    return int(banks.size() - 1);
  }
};

}  // namespace
}  // namespace cli_particles_local

// Plays one animation in a loop: each frame starts the keys due, moves the generators to their
// joints and steps the particles. It reads the first two words unchecked, so the caller must have
// made sure they are there.
int cmd_ptclsim(Run& run) {
  using namespace cli_particles_local;
  long long species, frames, seed = 1, anim = -1;
  if (!number(run.words[0], &species) || !number(run.words[1], &frames)) return kUsage;
  // The seed may be written in any base, such as 0x1F, and is cut to 32 bits when the system is
  // reset.
  if (run.words.size() > 2 && !number(run.words[2], &seed, true)) return kUsage;
  if (run.words.size() > 3 && !number(run.words[3], &anim)) return kUsage;
  Model model;
  if (!vask_species_model(run.disc, int(species), 0, &model.m) || model.m.particles == nullptr) {
    printf("no particle bank\n");
    return kOk;
  }
  const VaskModel* m = &model.m;
  // Without a fourth word the idle animation is played, or animation 0 when the model has none (a
  // negative index).
  if (run.words.size() <= 3) anim = m->idle_animation >= 0 ? m->idle_animation : 0;
  std::vector<VaskParticleKey> keys(kMaxKeys);
  // The min keeps the loops below inside the buffer, should the call report more keys than it had
  // room for.
  const int count = std::min(vask_model_particle_keys(m, int(anim), keys.data(), kMaxKeys), kMaxKeys);
  // At least 1, because the frame number is divided by it below; an animation of length zero would
  // otherwise divide by zero.
  const int loop = std::max(1, vask::wzx::length_frames(vask_model_animation_length(m, int(anim))));
  System sys;
  vask_particles_reset(sys.s, uint32_t(seed));
  vask_particles_set_bank(sys.s, 0, m->particles);
  std::vector<std::pair<int32_t, int32_t>> started;
  // Twelve floats for each joint's matrix, plus one spare matrix so that the buffer isn't empty
  // for a model without joints. Three joints give 48 floats.
  std::vector<float> world(size_t(m->joint_count > 0 ? m->joint_count : 0) * 12 + 12);
  std::vector<float> scale(size_t(m->joint_count > 0 ? m->joint_count : 0) * 3 + 3);
  for (long long f = 0; f < frames; ++f) {
    // Wraps to the animation's own frame, so the keys start again on each pass: with a loop of 30,
    // frame 65 is frame 5.
    const int t = int(f % loop);
    for (int k = 0; k < count; ++k) {
      if (keys[size_t(k)].frame != t) continue;
      const int32_t h = vask_particles_start(sys.s, 0, keys[size_t(k)].emitter);
      if (h != 0) started.emplace_back(h, keys[size_t(k)].joint);
    }
    vask_particles_reclaim(sys.s);
    vask_model_joint_world(m, int(anim), float(t), world.data(), scale.data());
    // Generators started on earlier frames are moved too, so they follow their joints. This comes
    // before the steps, which then run with this frame's positions. A joint number outside the
    // model leaves the generator where it is.
    for (const auto& [h, joint] : started) {
      if (joint < 0 || joint >= m->joint_count) continue;
      const float* mx = world.data() + size_t(joint) * 12;
      // The joint's position is the fourth column of its 3x4 matrix.
      const float p[3] = {mx[3], mx[7], mx[11]};
      vask_particles_set_position(sys.s, h, p);
    }
    // A frame is two ticks, the same rate cmd_wzxlen uses to turn frames into ticks; 60 frames
    // make 120 steps.
    vask_particles_step(sys.s);
    vask_particles_step(sys.s);
    if ((f + 1) % 10 == 0)
      printf("frame %lld: %d particles, %d generators\n", f + 1, vask_particles_count(sys.s),
             vask_particles_generators(sys.s));
  }
  printf("animation %lld (%d frames), %d keys\n", anim, loop, count);
  return kOk;
}

// Lists the particle keys of each animation, with keys of equal joint, bank and emitter gathered
// on one line. Animations without keys are left out.
int cmd_ptclkeys(Run& run) {
  using namespace cli_particles_local;
  long long species;
  if (!number(run.words[0], &species)) return kUsage;
  Model model;
  if (!vask_species_model(run.disc, int(species), 0, &model.m)) return kOk;
  const VaskModel* m = &model.m;
  printf("bank %d bytes, animations %d, idle %d\n", m->particle_bank_size, m->animation_count, m->idle_animation);
  for (int a = 0; a < m->animation_count; ++a) {
    const int n = vask_model_particle_keys(m, a, nullptr, 0);
    if (n <= 0) continue;
    std::vector<VaskParticleKey> keys(static_cast<size_t>(n));
    vask_model_particle_keys(m, a, keys.data(), n);
    printf("animation %d (length %g): %d keys\n", a, double(vask_model_animation_length(m, a)), n);
    // Marks keys already printed with an earlier one. For keys A, B, A the first pass takes 0 and
    // 2, the second takes 1, and index 2 is skipped.
    std::vector<bool> grouped(size_t(n), false);
    for (int i = 0; i < n; ++i) {
      if (grouped[size_t(i)]) continue;
      const VaskParticleKey& k = keys[size_t(i)];
      std::string frames;
      int times = 0;
      for (int j = i; j < n; ++j) {
        const VaskParticleKey& o = keys[size_t(j)];
        if (grouped[size_t(j)] || o.joint != k.joint || o.bank != k.bank || o.emitter != k.emitter) continue;
        grouped[size_t(j)] = true;
        // Only the first eight frames are written out, but times goes on counting: ten equal keys
        // print eight frames, then an ellipsis and "10 times".
        if (times < 8) frames += (times != 0 ? "," : "") + std::to_string(o.frame);
        ++times;
      }
      printf("  joint %d bank %d emitter %d (0x%X): %d times, frames %s%s\n", k.joint, k.bank, k.emitter,
             unsigned(k.emitter), times, frames.c_str(), times > 8 ? ",..." : "");
    }
  }
  return kOk;
}

// Runs a single particle entry by itself and prints its quads after each frame. The mere presence
// of a fifth word, whatever it says, adds a line for each quad of frame 0.
int cmd_emitterpath(Run& run) {
  using namespace cli_particles_local;
  long long move, part, entry, frames;
  if (!number(run.words[0], &move) || !number(run.words[1], &part) || !number(run.words[2], &entry) ||
      !number(run.words[3], &frames))
    return kUsage;
  const bool each = run.words.size() > 4;
  const Script script(vask_move_wzx(run.disc, int(move), kNoSpecies, int(part)));
  VaskWzxEntry e{};
  const VaskParticleBank* bank = nullptr;
  // The null test must come first, since the entry is read from the script. Type 3 is the particle
  // entry; any other leaves bank null and ends the command below.
  if (script.w != nullptr && vask_wzx_entry(script.w, int(entry), &e) && e.type == 3)
    bank = vask_wzx_bank(script.w, int(entry));
  if (bank == nullptr) {
    printf("entry %lld isn't a particle entry with a bank\n", entry);
    return kOk;
  }
  System sys;
  vask_particles_reset(sys.s, 1);
  // Slot 1 here must match the bank's index in the banks vector below, through which kind_block
  // looks up a quad's picture.
  vask_particles_set_bank(sys.s, 1, bank);
  const int32_t h = vask_particles_start_link(sys.s, 1, e.emitter, int32_t(e.mode & 1));
  vask_particles_node_flags(sys.s, h, e.mode);
  float at[3] = {};
  vask_particles_node_position(sys.s, h, at);
  const float scale[3] = {0.75f, 0.75f, 0.75f};
  // Bits 5 and 9 of the mode are passed on as 0 or 1, as bit 0 was at the start: mode 0x221 has
  // all three set.
  vask_particles_node_set(sys.s, h, 2, scale, (e.mode >> 5) & 1, (e.mode >> 9) & 1);
  printf("emitter %d mode 0x%X: the generator starts at %.3f %.3f %.3f\n", e.emitter, e.mode, double(at[0]),
         double(at[1]), double(at[2]));
  const uint32_t count = vask_particle_bank_count(bank, nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    VaskParticleEmitter em{};
    // The entry names its emitter by id, not by index, so the whole bank is searched and absent
    // emitters are passed over.
    if (!vask_particle_emitter(bank, int(i), &em) || !em.present || em.id != e.emitter) continue;
    printf(
        "  type %d, kind 0x%08X, life %d (generator %d), gravity %g, friction %g, velocity %g %g %g, radius %g, "
        "angle %g, random %g, size %g, params %g %g %g, %d code bytes\n",
        em.type, em.kind, em.life, em.gen_life, double(em.gravity), double(em.friction), double(em.vel[0]),
        double(em.vel[1]), double(em.vel[2]), double(em.radius), double(em.angle), double(em.random), double(em.size),
        double(em.param[0]), double(em.param[1]), double(em.param[2]), em.code_size);
  }
  const std::vector<const VaskParticleBank*> banks{nullptr, bank};
  for (long long f = 0; f < frames; ++f) {
    vask_particles_reclaim(sys.s);
    vask_particles_step(sys.s);
    vask_particles_step(sys.s);
    // Taken after both steps, so the line for frame 0 shows the state after two ticks.
    const std::vector<VaskParticleQuad> q = quads_of(sys.s);
    float lo = 1e30f, hi = -1e30f, tallest = 0;
    double sum = 0;
    // The lists hold pointers into q, so q must not change or go away while they are in use. The
    // map keeps the kinds in ascending order from frame to frame.
    std::map<uint32_t, std::vector<const VaskParticleQuad*>> kinds;
    for (const VaskParticleQuad& x : q) {
      const float c = centre_y(x);
      lo = std::min(lo, c);
      hi = std::max(hi, c);
      sum += c;
      tallest = std::max(tallest, fabsf(x.pos[0][1] - x.pos[2][1]));
      kinds[x.kind].push_back(&x);
      if (f == 0 && each)
        printf("    %08X centre %.2f %.2f %.2f, height %.2f\n", x.kind, double((x.pos[0][0] + x.pos[2][0]) / 2),
               double((x.pos[0][1] + x.pos[2][1]) / 2), double((x.pos[0][2] + x.pos[2][2]) / 2),
               double(fabsf(x.pos[0][1] - x.pos[2][1])));
    }
    std::string text;
    for (const auto& [kind, list] : kinds) {
      // The longest text is 21 characters (a space, 8 hex digits, " x" and a 10-digit count), so
      // it fits with its terminator.
      char part_text[32];
      snprintf(part_text, sizeof part_text, " %08X x%d", kind, int(list.size()));
      text += part_text;
    }
    // Kinds with fewer than three quads get no block, which also keeps kind_block's rule that its
    // list isn't empty. The blocks are printed above their frame's line.
    for (const auto& [kind, list] : kinds)
      if (list.size() >= 3) kind_block(sys.s, list, kind, banks);
    if (!q.empty())
      printf("  frame %2lld: %3d quads, centre y %.2f .. %.2f (mean %.2f), largest height %.2f; kinds%s\n", f,
             int(q.size()), double(lo), double(hi), sum / double(q.size()), double(tallest), text.c_str());
    else printf("  frame %2lld: none\n", f);
  }
  return kOk;
}

// Lists the bank's emitters and picture groups, with a hash for each picture. A second word names
// a folder, and the pictures are then written there as PNG files.
int cmd_dump_particles(Run& run) {
  using namespace cli_particles_local;
  long long species;
  if (!number(run.words[0], &species)) return kUsage;
  Model model;
  if (!vask_species_model(run.disc, int(species), 0, &model.m) || model.m.particles == nullptr) {
    printf("no particle bank\n");
    return kOk;
  }
  const VaskParticleBank* b = model.m.particles;
  int32_t first = 0;
  const uint32_t count = vask_particle_bank_count(b, &first);
  printf("bank first %d emitters %u groups %d\n", first, count, vask_particle_group_count(b));
  for (uint32_t i = 0; i < count; ++i) {
    VaskParticleEmitter e{};
    vask_particle_emitter(b, int(i), &e);
    // An absent emitter still gets a line, so the numbers printed stay the indices in the bank.
    if (!e.present) {
      printf("emitter %u none\n", i);
      continue;
    }
    printf(
        "emitter %u id %d type %u tex %u genlife %u life %u kind %u f %g %g %g %g %g %g %g %g %g %g %g %g code %d "
        "ref %u\n",
        i, e.id, e.type, e.tex_group, e.gen_life, e.life, e.kind, double(e.gravity), double(e.friction),
        double(e.vel[0]), double(e.vel[1]), double(e.vel[2]), double(e.radius), double(e.angle), double(e.random),
        double(e.size), double(e.param[0]), double(e.param[1]), double(e.param[2]), e.code_size,
        vask_particle_bank_ref(b, int(i)));
  }
  // A picture that can't be written doesn't stop the listing; it only turns the final result into
  // a failure.
  int result = kOk;
  for (int g = 0; g < vask_particle_group_count(b); ++g) {
    int32_t fmt = 0, w = 0, h = 0, images = 0;
    vask_particle_group(b, g, &fmt, &w, &h, &images);
    printf("group %d fmt %d %dx%d images %d", g, fmt, w, h, images);
    for (int k = 0; k < images; ++k) {
      const VaskImage* img = vask_particle_group_image(b, g, k);
      uint32_t hash = 0;
      if (img != nullptr) {
        const size_t n = size_t(img->width) * size_t(img->height) * 4;
        // The hash wraps at 32 bits and depends on byte order: bytes 1, 2 give 33, while 2, 1 give
        // 63. Width and height aren't part of it, and a picture that can't be had prints as 0.
        for (size_t i = 0; i < n; ++i) hash = hash * 31u + img->rgba[i];
      }
      printf(" %08X", hash);
      if (run.words.size() > 1 && img != nullptr) {
        const std::string path = run.words[1] + "/ptcl_" + std::to_string(g) + "_" + std::to_string(k) + ".png";
        if (!vask_png_write(path.c_str(), img)) {
          // Pushes out the part of the listing still buffered, so the error appears after the
          // pictures it follows when both streams go to one place.
          fflush(stdout);
          fprintf(stderr, "vaskstudio-cli: can't write %s\n", path.c_str());
          result = kFailed;
        }
      }
    }
    printf("\n");
  }
  return result;
}

// Sets a script's running length beside the length of the animation the species plays for it, both
// in ticks.
int cmd_wzxlen(Run& run) {
  using namespace cli_particles_local;
  long long move, species, part;
  if (!number(run.words[0], &move) || !number(run.words[1], &species) || !number(run.words[2], &part)) return kUsage;
  VaskSpecies sp{};
  vask_species_get(run.disc, int(species), &sp);
  Model model;
  vask_species_model(run.disc, int(species), 0, &model.m);
  const VaskModel* m = &model.m;
  const Script script(vask_move_wzx(run.disc, int(move), sp.model_id, int(part)));
  VaskWzxHeader h{};
  if (script.w == nullptr || !vask_wzx_header(script.w, &h)) {
    printf("no effect file for move %lld part %lld\n", move, part);
    return kOk;
  }
  // The script's slot is used if the model has it. Otherwise 12 to 15 fall back to slot 1 and the
  // rest to slot 0: with 10 slots, 13 gives 1, while 11 and -1 give 0.
  int s = h.slot >= 0 && h.slot < m->slot_count ? h.slot : h.slot >= 12 && h.slot <= 15 ? 1 : 0;
  // Bounds the index into slot_times whatever slot_count says.
  s = std::clamp(s, 0, 16);
  const int a = vask_model_slot_animation(m, s);
  // A negative animation index means the slot has none, which counts as 0 frames.
  const int frames = a >= 0 ? vask::wzx::length_frames(vask_model_animation_length(m, a)) : 0;
  const int lead = vask_wzx_lead_in(script.w, m->slot_times[s]);
  const int ticks = vask_wzx_run_ticks(script.w, m->slot_times[s], 1200);
  printf("move %lld part %lld slot %d: effects %d ticks; animation %d frames (%lld ticks); lead-in %d ticks\n", move,
         part, s, ticks, frames, 2LL * frames, lead);
  return kOk;
}

// Starts all of a script's particle entries together before the first step, without regard to
// their timing, then counts what is alive at the end by bank, group and two bits of the kind.
int cmd_wzxkinds(Run& run) {
  using namespace cli_particles_local;
  long long move, part, frames;
  if (!number(run.words[0], &move) || !number(run.words[1], &part) || !number(run.words[2], &frames)) return kUsage;
  const Script script(vask_move_wzx(run.disc, int(move), kNoSpecies, int(part)));
  System sys;
  vask_particles_reset(sys.s, 1);
  BankSlots slots;
  VaskWzxHeader h{};
  if (script.w != nullptr && vask_wzx_header(script.w, &h)) {
    for (int i = 0; i < h.count; ++i) {
      VaskWzxEntry e{};
      vask_wzx_entry(script.w, i, &e);
      const VaskParticleBank* b = vask_wzx_bank(script.w, i);
      if (e.type != 3 || b == nullptr) continue;
      const int slot = slots.slot_of(sys.s, b);
      if (slot < 0) continue;
      const int32_t handle = vask_particles_start_link(sys.s, slot, e.emitter, int32_t(e.mode & 1));
      if (handle != 0) vask_particles_node_flags(sys.s, handle, e.mode);
    }
  }
  // Each pass is a single step, so 120 here covers the same time as 60 frames in cmd_emitterpath.
  for (long long f = 0; f < frames; ++f) {
    vask_particles_reclaim(sys.s);
    vask_particles_step(sys.s);
  }
  const std::vector<VaskParticleQuad> q = quads_of(sys.s);
  printf("%d live particles, %d drawn\n", vask_particles_count(sys.s), int(q.size()));
  std::map<std::tuple<int32_t, int32_t, uint32_t>, int> groups;
  // Only bits 5 and 6 of the kind separate the groups, so kinds 0x20040 and 0x40 are counted
  // together when bank and group agree.
  for (const VaskParticleQuad& x : q) ++groups[{x.bank, x.group, x.kind & 0x60}];
  for (const auto& [key, n] : groups)
    printf("bank %d group %d mirror 0x%02X: %d particles\n", std::get<0>(key), std::get<1>(key), std::get<2>(key), n);
  return kOk;
}

// Tries parts 1 to 3 of moves 1 to 359, runs each particle entry that has a bank and prints
// totals. Parts without a script are skipped.
int cmd_wzxscan(Run& run) {
  using namespace cli_particles_local;
  int files = 0, entries = 0, started = 0, srt = 0, basis = 0, started_srt = 0, started_plain = 0, peak = 0;
  int by_type[8] = {};
  for (int move = 1; move <= 359; ++move) {
    for (int part = 1; part <= 3; ++part) {
      const Script script(vask_move_wzx(run.disc, move, 0, part));
      if (script.w == nullptr) continue;
      ++files;
      VaskWzxHeader h{};
      vask_wzx_header(script.w, &h);
      for (int i = 0; i < h.count; ++i) {
        VaskWzxEntry e{};
        vask_wzx_entry(script.w, i, &e);
        // The mask keeps the index inside the eight counters whatever type the file holds.
        ++by_type[e.type & 7];
        const VaskParticleBank* b = vask_wzx_bank(script.w, i);
        if (e.type != 3 || b == nullptr) continue;
        int32_t first = 0;
        const uint32_t count = vask_particle_bank_count(b, &first);
        // Counts over the entry's whole bank, not just the emitter it starts, so a bank used by
        // two entries is counted twice. An emitter with both bits adds to both totals.
        for (uint32_t k = 0; k < count; ++k) {
          VaskParticleEmitter em{};
          if (!vask_particle_emitter(b, int(k), &em) || !em.present) continue;
          if (em.kind & 0x20000) ++srt;
          if (em.kind & 0x10000) ++basis;
        }
        VaskParticleEmitter own{};
        // The bank's emitters are numbered from first, so the id less first is the index: with
        // first 100, emitter 103 is index 3. A lower id would give a negative index and is ruled
        // out before the call.
        if (e.emitter >= first && vask_particle_emitter(b, e.emitter - first, &own) && own.present) {
          if (own.kind & 0x20000) ++started_srt;
          else ++started_plain;
        }
        // A new system for each entry, so peak is the highest live count one entry reached by
        // itself, not a sum over a script.
        System sys;
        vask_particles_reset(sys.s, 1);
        vask_particles_set_bank(sys.s, 0, b);
        const int32_t handle = vask_particles_start_link(sys.s, 0, e.emitter, int32_t(e.mode & 1));
        // A handle of 0 means nothing was started; the entry is reported and the scan goes on.
        if (handle == 0) {
          printf("move %d part %d entry %d: emitter %d not started\n", move, part, i, e.emitter);
          continue;
        }
        ++started;
        vask_particles_node_flags(sys.s, handle, e.mode);
        for (int f = 0; f < 240; ++f) {
          vask_particles_reclaim(sys.s);
          vask_particles_step(sys.s);
          // Read after each step, because the highest count can fall in the middle of the run.
          peak = std::max(peak, int(vask_particles_count(sys.s)));
        }
      }
      // Adds entries of all types, including those the loop skipped.
      entries += h.count;
    }
  }
  printf(
      "%d files, %d entries (value %d, model %d, particles %d, effect %d, sound %d, control %d); %d particle entries "
      "started; emitters with an application SRT %d, camera basis %d; peak live %d\n",
      files, entries, by_type[1], by_type[2], by_type[3], by_type[4], by_type[5], by_type[6], started, srt, basis,
      peak);
  printf("started emitters with an application SRT %d, without %d\n", started_srt, started_plain);
  return kOk;
}

}  // namespace cli
