// Language discs for tests: small images of "another region" of the game (RQ4P01 for
// Europe, RQ4J01 for Japan) whose archives hold message banks, fonts and the battle menu's
// word sheet as the game's own files, made with the writers of the game's formats. A
// European disc keeps a language's archives under its code ("common_de.fsys"), a Japanese
// one under the archives' own names. Nothing here comes from a real disc.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "support/disc_image_fixture.h"
#include "support/fsys_test_writer.h"
#include "support/game_disc_writer.h"

namespace langdisc {

using Bytes = std::vector<uint8_t>;

// An archive entry id of a kind: the kind in bits 9 to 14, as the game reads it.
inline uint32_t entry_id(uint32_t kind, uint32_t number) { return (number & ~0x7E00u) | (kind & 0x3F) << 9; }
inline constexpr uint32_t kBank = 5, kFont = 6, kTexture = 9;

// A bank of the message group `group` (the key's top 12 bits) with texts by number.
inline Bytes bank(uint16_t group, const std::vector<std::pair<uint32_t, std::u16string>>& texts) {
  std::vector<gamedisc::Message> messages;
  for (const auto& [number, text] : texts)
    messages.push_back({number, std::vector<uint16_t>(text.begin(), text.end())});
  Bytes b = gamedisc::message_bank(messages);
  b[0] = uint8_t(group >> 8);
  b[1] = uint8_t(group);
  return b;
}

struct Disc {
  std::string id = "RQ4P01";
  std::vector<std::pair<std::string, Bytes>> files;  // archive file name, its bytes
  // An archive of entries (id, data, name), packed when asked.
  void archive(const std::string& name, const std::vector<fsys_test::Entry>& entries) {
    files.emplace_back(name, fsys_test::build_archive(0x1000u + uint32_t(files.size()), entries));
  }
  Bytes image() const {
    nodtest::ImageOptions opt;
    opt.game_id = id;
    opt.files = files;
    return nodtest::build_image(opt).flat();
  }
};

}  // namespace langdisc
