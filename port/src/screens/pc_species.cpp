// The reverse map of species names, built on first use from the game's own names and
// grown by each other region's texts once a language disc provides them.
#include "pc_species.h"

#include <string.h>

#include "doredo/byte_order.hpp"
#include "pc_lang.h"
#include "pc_names_internal.h"
#include "vask/bridge/game_ui.h"

namespace pc_species {

namespace {

// Looks up which species a name text belongs to, in any language added so far, and gives that
// species' name in the chosen language. The first successful call collects the text keys and
// English names; each call then adds the other languages whose texts have become available. All
// names lead to the same text key, which is what gets translated. The map is shared by all calls
// and lasts until species_reset.
constexpr uint32_t kSpeciesLast = 411;
constexpr const char* kOther[5] = {"ja", "de", "fr", "it", "es"};

// Empty keys mean that the first build hasn't succeeded yet; added runs parallel to kOther.
struct State {
  ReverseMap names;
  std::vector<uint32_t> keys;
  bool added[5] = {};
};

State& state() {
  static State s;
  return s;
}

const uint8_t* bytes(const uint16_t* t) { return reinterpret_cast<const uint8_t*>(t); }

}  // namespace

std::u16string read_be(const uint8_t* be, size_t max, bool* ok) {
  std::u16string out;
  bool good = be != nullptr;
  for (size_t i = 0; be != nullptr && i < max; ++i) {
    const uint16_t u = doredo::load_be16(be + 2 * i);
    if (u == 0) break;
    // Reading goes on after the mark, so the returned text isn't empty; only ok tells the caller
    // to refuse it.
    if (u == 0xFFFF) good = false;
    out.push_back(char16_t(u));
  }
  if (ok != nullptr) *ok = good && !out.empty();
  return out;
}

void ReverseMap::put(const std::u16string& name, uint32_t key, const char* language) {
  // The first key stored for a name wins, and English goes in first. The same name with the same
  // key is no conflict.
  const auto [it, fresh] = by_name_.emplace(name, key);
  if (!fresh && it->second != key) conflicts_.push_back(Conflict{name, it->second, key, language});
}

bool ReverseMap::add(uint32_t key, const uint8_t* be, const char* language, size_t max) {
  bool ok = false;
  const std::u16string name = read_be(be, max < kReadMax ? max : kReadMax, &ok);
  if (!ok || key == 0) return false;
  put(name, key, language);
  if (name.size() > kNameLetters) {
    // A 12-letter name is found whole and by its first 10 letters. The cut form may meet another
    // species' name, which put records.
    put(name.substr(0, kNameLetters), key, language);
    ++cut_;
  }
  return true;
}

uint32_t ReverseMap::find(const std::u16string& name) const {
  const auto it = by_name_.find(name);
  return it != by_name_.end() ? it->second : 0;
}

uint32_t ReverseMap::find(const uint8_t* be) const {
  bool ok = false;
  const std::u16string name = read_be(be, kReadMax, &ok);
  // 0 means not found, which is why add refuses a key of 0.
  return ok ? find(name) : 0;
}

void species_reset() { state() = State{}; }

const uint16_t* species_in_language(const uint16_t* t) {
  const char* language = pc_game_text_language();
  if (language == nullptr) return nullptr;
  const PcGameUi& ui = pc_game_ui;
  if (ui.ready != 1 || ui.species_key == nullptr || ui.msg_string == nullptr) return nullptr;
  State& s = state();
  if (s.keys.empty()) {
    for (uint32_t id = 1; id <= kSpeciesLast; ++id) {
      const uint32_t key = ui.species_key(uint16_t(id));
      if (key == 0) continue;
      // Kept even if the English name is refused below, so another language can still supply one
      // for this key.
      s.keys.push_back(key);
      s.names.add(key, bytes(ui.msg_string(key)), "en");
    }
    if (s.keys.empty()) return nullptr;
  }
  for (int l = 0; l < 5; ++l) {
    if (s.added[l] || !pc_region_text_has(kOther[l])) continue;
    uint64_t size = 0;
    // The first key stands for the whole language: without its text the language stays unadded and
    // is tried again at the next call.
    if (pc_region_text_get(kOther[l], s.keys.front(), &size) == nullptr) continue;
    // A regional text is read no further than its own size says.
    for (uint32_t key : s.keys) {
      size = 0;
      const uint8_t* text = pc_region_text_get(kOther[l], key, &size);
      // The size is in bytes and the limit in units: 21 bytes allow 10 units, and the odd byte
      // isn't read.
      s.names.add(key, text, kOther[l], size_t(size / 2));
    }
    s.added[l] = true;
  }
  const uint32_t key = s.names.find(bytes(t));
  if (key == 0) return nullptr;
  const uint16_t* us = ui.msg_string(key);
  const uint16_t* name = us;
  if (strcmp(language, "en") != 0) {
    const uint8_t* other = pc_game_text_translate(key, bytes(us));
    // Without a translation the English name stays as the answer.
    if (other != nullptr) name = reinterpret_cast<const uint16_t*>(other);
  }
  if (name == nullptr) return nullptr;
  if (pc_names::same(t, pc_names::take(name))) return nullptr;
  return name;
}

}  // namespace pc_species
