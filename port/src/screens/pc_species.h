// Species names across languages: a creature never given a nickname carries its species
// name in the language of the disc that named it. This map knows the species names of
// every language the program has texts for, so that the message hook can print the same
// species' name in the chosen game-text language instead. Game thread only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace pc_species {

constexpr size_t kNameLetters = 10;  // the game's name field: longer names are also known cut
constexpr size_t kReadMax = 32;  // units read from a name text at most

// Big-endian units up to the first 0 or max; ok only for a text with at least one unit and
// no control-code mark (0xFFFF).
std::u16string read_be(const uint8_t* be, size_t max, bool* ok);

struct Conflict {
  std::u16string name;
  uint32_t kept;
  uint32_t other;
  const char* other_language;
};

class ReverseMap {
 public:
  void put(const std::u16string& name, uint32_t key, const char* language);
  // Reads at most max units (kReadMax or fewer: a regional text's own size).
  bool add(uint32_t key, const uint8_t* be, const char* language, size_t max = kReadMax);
  uint32_t find(const std::u16string& name) const;
  uint32_t find(const uint8_t* be) const;
  size_t size() const { return by_name_.size(); }
  size_t cut() const { return cut_; }
  const std::vector<Conflict>& conflicts() const { return conflicts_; }

 private:
  std::unordered_map<std::u16string, uint32_t> by_name_;
  std::vector<Conflict> conflicts_;
  size_t cut_ = 0;
};

// The species name in the chosen game-text language for the name text t (big-endian game
// text), or null when t is no known species name or already is that name.
const uint16_t* species_in_language(const uint16_t* t);

// Forgets the map built so far (tests that change the game's texts).
void species_reset();

}  // namespace pc_species
