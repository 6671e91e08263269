// When a script's entries start against the user's time points, the size factor of a
// move's effect, and the key-framed fade and environment-map values at a tick. Nothing
// here keeps state.
#include <math.h>

#include <vector>

#include "vask/wzx_format.hpp"
#include "wzx.hpp"

namespace {

// Each entry's start is worked out from the user's time points or from a linked entry, and a run
// list keeps the entries in playing order. The starts can be negative, so the public functions
// shift them until the earliest is 0; vask_wzx_lead_in answers that shift. vask_wzx_run_ticks then
// plays the schedule in a particle system of its own to find when the script is over. The fade and
// environment-map lookups stand apart: they walk the keys, taking each length off the tick until
// one covers it.
int clamp16(int32_t i) { return i < 0 ? 0 : i > 15 ? 15 : i; }

// Starts (before the shift that makes them 0 or more) and the run list of a script.
void schedule(const VaskWzx& w, const int32_t* tp, std::vector<int64_t>& start, std::vector<int>& run) {
  const size_t n = w.entries.size();
  start.assign(n, 0);
  run.clear();
  run.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const VaskWzxEntry& e = w.entries[i];
    int64_t anchor = tp != nullptr ? tp[clamp16(e.base_index)] : 0;
    if (e.link_key != 0) {
      // Only entries already placed can be linked to, so a link to a later one keeps the anchor
      // from the time points.
      for (int j : run) {
        if (w.entries[size_t(j)].key == e.link_key) {
          anchor = start[size_t(j)] + w.entries[size_t(j)].timing[clamp16(e.base_index)];
          break;
        }
      }
    }
    // The entry's own time point is made to fall on the anchor: an anchor of 30 and an own point
    // of 12 start it at 18, while an anchor of 5 gives -7.
    const int64_t s = anchor - e.timing[clamp16(e.own_index)];
    start[i] = s;
    size_t at = run.size();
    // Entries other than type 6 go before the first later start, so equal starts keep their file
    // order.
    if (e.type != 6) {
      for (size_t k = 0; k < run.size(); ++k) {
        if (start[size_t(run[k])] > s) {
          at = k;
          break;
        }
      }
    } else if (!run.empty() && start[size_t(run[0])] >= s) {
      // Type 6 goes ahead of an equal start only at the head of the list. Further in, it lands
      // right behind the first equal one: a new 10 among 5, 10, 10, 20 goes between the two tens.
      at = 0;
    } else {
      for (size_t k = 1; k < run.size(); ++k) {
        if (start[size_t(run[k])] > s || start[size_t(run[k - 1])] == s) {
          at = k;
          break;
        }
      }
    }
    run.insert(run.begin() + ptrdiff_t(at), int(i));
  }
}

int64_t earliest(const std::vector<int64_t>& start) {
  // Beginning at 0 means starts that are all positive are not pulled forward.
  int64_t e = 0;
  for (int64_t s : start) e = s < e ? s : e;
  return e;
}

}  // namespace

extern "C" {

int vask_wzx_schedule(const VaskWzx* w, const int32_t* tp, int32_t* starts, int32_t* order) {
  if (w == nullptr) return 0;
  return vask::guarded(0, [&] {
    std::vector<int64_t> start;
    std::vector<int> run;
    schedule(*w, tp, start, run);
    const int64_t first = earliest(start);
    for (size_t i = 0; i < start.size(); ++i) {
      // starts is indexed by entry, while order lists entry indices in playing order; either may
      // be null, and each needs room for every entry.
      if (starts != nullptr) starts[i] = int32_t(start[i] - first);
      if (order != nullptr) order[i] = run[i];
    }
    return int(w->entries.size());
  });
}

int vask_wzx_lead_in(const VaskWzx* w, const int32_t* tp) {
  if (w == nullptr || w->entries.empty()) return 0;
  return vask::guarded(0, [&] {
    std::vector<int64_t> start;
    std::vector<int> run;
    schedule(*w, tp, start, run);
    return int(-earliest(start));
  });
}

int vask_wzx_run_ticks(const VaskWzx* w, const int32_t* tp, int max_ticks) {
  if (w == nullptr || max_ticks < 1 || w->entries.empty()) return 0;
  // Created outside the lambda, so its several returns all lead to the one free below.
  VaskParticleSystem* ps = vask_particles_create();
  if (ps == nullptr) return 0;
  const int result = vask::guarded(0, [&] {
    const size_t n = w->entries.size();
    std::vector<int64_t> start;
    std::vector<int> run;
    schedule(*w, tp, start, run);
    const int64_t first = earliest(start);
    int64_t last = 0, end = 0;
    for (int64_t& s : start) {
      s -= first;
      last = s > last ? s : last;
    }
    vask_particles_reset(ps, 1);
    std::vector<const VaskParticleBank*> banks;
    std::vector<int32_t> nodes;
    std::vector<uint8_t> started(n, 0);
    for (int t = 0; t < max_ticks; ++t) {
      for (int i : run) {
        if (started[size_t(i)] || start[size_t(i)] > t) continue;
        started[size_t(i)] = 1;
        const VaskWzxEntry& e = w->entries[size_t(i)];
        if (e.type == 3) {
          const VaskParticleBank* b = vask_wzx_bank(w, i);
          if (b == nullptr) continue;
          size_t slot = 0;
          while (slot < banks.size() && banks[slot] != b) ++slot;
          if (slot == banks.size()) {
            // Bank numbers run from 1 to 63; an entry that would need one more is passed over and
            // adds nothing to the length.
            if (banks.size() >= 63) continue;
            banks.push_back(b);
            vask_particles_set_bank(ps, int32_t(slot + 1), b);
          }
          const int32_t h = vask_particles_start_link(ps, int32_t(slot + 1), e.emitter, int32_t(e.mode & 1));
          if (h != 0) {
            vask_particles_node_flags(ps, h, e.mode);
            nodes.push_back(h);
          }
        } else if (e.type == 4) {
          VaskWzxFade f{};
          int64_t len = 0;
          if (vask_wzx_fade(w, i, &f) != 0) {
            // Held keys, with their negative length, add nothing: a fade started at tick 12 with
            // keys of 10, 20 and -1 ends at 42.
            for (int k = 0; k < f.count && k < 16; ++k) len += f.key[k].len > 0 ? f.key[k].len : 0;
          } else {
            len = e.effect_frames > 0 ? e.effect_frames : 0;
          }
          end = t + len > end ? t + len : end;
        } else if (e.type == 2 && e.model_anim >= 0) {
          VaskModel m{};
          if (vask_wzx_model(w, i, &m) != 0 && e.model_anim < m.animation_count) {
            const int64_t frames = vask::wzx::length_frames(floorf(vask_model_animation_length(&m, e.model_anim)));
            // A model frame lasts two ticks, so 45 frames started at tick 10 end at 100.
            end = t + 2 * frames > end ? t + 2 * frames : end;
          }
          vask_model_free(&m);
        }
      }
      if ((t & 1) == 0) vask_particles_reclaim(ps);
      vask_particles_step(ps);
      bool alive = false;
      for (int32_t h : nodes) alive = alive || vask_particles_node_alive(ps, h) != 0;
      // A pause without live particles does not end the run while an entry has yet to start or a
      // fade or model is still going.
      if (!alive && t >= (last > end ? last : end)) return t;
    }
    return max_ticks;
  });
  vask_particles_free(ps);
  return result;
}

float vask_wzx_effect_scale(int size_class, int move, int part) {
  float base = 1.0f;
  switch (size_class) {
    case -2: base = 0.5f; break;
    case -1: base = 0.75f; break;
    case 1: base = 1.3333f; break;
    case 2: base = 2.0f; break;
    case 3: base = 3.25f; break;
    default: break;
  }
  struct Row {
    int move;
    float part[3];  // 0: the base is kept
  };
  static const Row kRows[] = {
      {143, {0, 0.6f, 0}},   {196, {0.4f, 0.5f, 0}}, {250, {0.625f, 0.615f, 0}}, {307, {0, 0.667f, 0}},
      {315, {0, 0.667f, 0}}, {323, {0, 0.555f, 0}},  {329, {0, 0.714f, 0}},      {354, {0, 0.714f, 0}},
  };
  // These two moves are scaled whatever the part, so they are tested before the part's range. For
  // the table, size class 2 with move 196 and part 2 gives 2.0 * 0.5 = 1.0.
  if (move == 177) return base * 0.5f;
  if (move == 281) return base * 0.667f;
  if (part < 1 || part > 3) return base;
  for (const Row& r : kRows)
    if (r.move == move && r.part[part - 1] != 0) return base * r.part[part - 1];
  return base;
}

// With keys of 10 and 20 ticks, tick 15 is 5 into the second, a quarter of the way, so a channel
// going from 0 to 200 gives 50. A negative length holds for good; past the last key the answer is
// 0 and rgba is not written.
int vask_wzx_fade_colour(const VaskWzxFade* f, int ticks, uint8_t* rgba) {
  if (f == nullptr || rgba == nullptr || f->count <= 0 || ticks < 0) return 0;
  int64_t r = ticks;
  const int count = f->count > 16 ? 16 : f->count;
  for (int k = 0; k < count; ++k) {
    const VaskWzxFadeKey& key = f->key[k];
    float t;
    if (key.len < 0) {
      t = 0.0f;
    } else if (key.len > r) {
      t = float(r) / float(key.len);
      t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    } else {
      r -= key.len;
      continue;
    }
    for (int c = 0; c < 4; ++c) {
      const float from = key.from[c], to = key.to[c];
      rgba[c] = uint8_t(int((to - from) * t + from));
    }
    if (f->use_alpha == 0) rgba[3] = 255;
    if (f->ignore_rgb != 0) rgba[0] = rgba[1] = rgba[2] = 127;
    return 1;
  }
  return 0;
}

int vask_wzx_envmap_value(const VaskWzxEnvMap* e, int ticks, float* value) {
  if (e == nullptr || ticks < 0 || e->count <= 0) return 0;
  int64_t r = ticks;
  const int count = e->count > 16 ? 16 : e->count;
  for (int k = 0; k < count; ++k) {
    const VaskWzxValueKey& key = e->key[k];
    float t;
    if (key.ticks == -1) {
      t = 0.0f;
    } else if (key.ticks > r) {
      t = float(r) / float(key.ticks);
    } else {
      r -= key.ticks;
      continue;
    }
    // value may be null for a caller that only asks whether a key covers the tick.
    if (value != nullptr) *value = key.from + (key.to - key.from) * t;
    return 1;
  }
  return 0;
}

}  // extern "C"
