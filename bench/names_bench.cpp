// The long-name hooks as the game calls them for every printed name, every frame: the
// message insert hook with 100 kept nicknames (a hit, a miss that also asks the species
// names, and a kept Arabic name shaped for display), and the fitting of a message that is
// wider than its place. The product's own code throughout; only the game's records are
// synthetic: creature records, names and species texts in low memory behind the table of
// game services. Goals: a hit under 2 us, a shaped name under 20 us.
#include <stdlib.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "doredo/byte_order.hpp"
#include "pc_lowmem.h"
#include "pc_names.h"
#include "pc_names_internal.h"
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/msg_task.h"

namespace {

// The goals are multiples of the calibration of the same run, on the processor clock: of
// its step (11.8 ns in the sitting the goals were set from) for the rows of nanoseconds and
// microseconds, of its walk (770 us there) for the longer ones. A hit within 2 us there
// (170 steps), a shaped name and a message's fitting within 20 us (1,700 steps).
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_steps("BM_InsertHit", 170),
    vask_bench::at_most_steps("BM_InsertShapedArabic", 1700),
    vask_bench::at_most_steps("BM_MessageFit", 1700),
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("BM_InsertMiss", 98),
});

constexpr int kNicknames = 100;
constexpr uint32_t kSpeciesKey = 0x00600000;

std::vector<u8*> g_records;
std::vector<u16*> g_species;  // by species id, 1-based
u16* g_hero = nullptr;

u16* game_text(const std::u16string& s) {
  u16* t = static_cast<u16*>(pc_lowmem_alloc(s.size() * 2 + 2));
  if (t == nullptr) abort();
  for (size_t i = 0; i < s.size(); ++i) doredo::store_be16(t + i, uint16_t(s[i]));
  return t;
}

std::u16string numbered(const char16_t* stem, int i) {
  std::u16string s = stem;
  s += char16_t(u'A' + i / 26);
  s += char16_t(u'a' + i % 26);
  return s;
}

s32 records(u8** out, s32 max) {
  s32 n = 0;
  for (u8* r : g_records) {
    if (n >= max) break;
    out[n++] = r;
  }
  return n;
}

const u16* species_name(const u8* r) {
  const uint16_t id = doredo::load_be16(r);
  return id >= 1 && id <= g_species.size() ? g_species[id - 1] : nullptr;
}

u32 species_key(u16 id) { return id >= 1 && id <= g_species.size() ? kSpeciesKey + id : 0; }
const u16* msg_string(u32 key) {
  return key > kSpeciesKey && key - kSpeciesKey <= g_species.size() ? g_species[key - kSpeciesKey - 1] : nullptr;
}
u16* hero_name() { return g_hero; }
s32 msg_rect(u32 key) { return key == 0x1793 ? s32(170u << 16 | 20) : s32(40u << 16 | 20); }

struct Game {
  Game() {
    for (int s = 1; s <= 411; ++s) g_species.push_back(game_text(numbered(u"Species", s)));
    g_hero = game_text(u"Ash");
    PcGameUi t{};
    t.vexlorn_records = records;
    t.species_name = species_name;
    t.species_key = species_key;
    t.msg_string = msg_string;
    t.msg_kxchar = msg_string;
    t.hero_name = hero_name;
    t.msg_rect = msg_rect;
    t.ready = 1;
    pc_game_ui = t;
    for (int i = 0; i < kNicknames; ++i) {
      u8* r = static_cast<u8*>(pc_lowmem_alloc(312));
      doredo::store_be16(r, uint16_t(1 + i % 411));
      doredo::store_be32(r + 4, 0x1000u + uint32_t(i));
      doredo::store_be32(r + 20, 0x77u);
      const std::u16string nick = numbered(u"Nick", i);
      for (size_t k = 0; k < nick.size(); ++k) doredo::store_be16(r + 46 + 2 * k, uint16_t(nick[k]));
      g_records.push_back(r);
      std::u16string full =
          i == 7 ? std::u16string(u"\u0633\u064E\u0644\u0627\u0645 \u0639\u0644\u064A") : nick + u" the Long";
      pc_names_commit(2, 0, r, game_text(full), reinterpret_cast<const uint16_t*>(r + 46));
    }
    pc_names_commit(0, 0, nullptr, game_text(u"Ashton of Pallet"), g_hero);
  }
};

Game& game() {
  static Game g;
  return g;
}

uint32_t addr(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

void BM_InsertHit(benchmark::State& state) {
  game();
  const uint32_t text = addr(g_records[42] + 46);
  for (auto _ : state) benchmark::DoNotOptimize(pc_names::insert(0x1A, text));
}
BENCHMARK(BM_InsertHit);

void BM_InsertMiss(benchmark::State& state) {
  game();
  const uint32_t text = addr(game_text(u"Stranger"));
  for (auto _ : state) benchmark::DoNotOptimize(pc_names::insert(0x1A, text));
}
BENCHMARK(BM_InsertMiss);

void BM_InsertShapedArabic(benchmark::State& state) {
  game();
  const uint32_t text = addr(g_records[7] + 46);
  if (pc_names::insert(0x1A, text) == nullptr) abort();
  for (auto _ : state) benchmark::DoNotOptimize(pc_names::insert(0x1A, text));
}
BENCHMARK(BM_InsertShapedArabic);

void BM_MessageFit(benchmark::State& state) {
  game();
  MessageTask task{};
  for (auto _ : state) {
    task.startX = 100;
    task.startY = 50;
    task.scaleX = task.scaleY = 1;
    task.cellHeight = 20;
    pc_names::message_fit(0x1793, &task);
    benchmark::DoNotOptimize(pc_names::message_fit_rect(0x1793, 170u << 16 | 20));
  }
}
BENCHMARK(BM_MessageFit);

}  // namespace

VASK_BENCH_MAIN()
