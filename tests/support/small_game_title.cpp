// The small game's story flags: the flag configuration and definitions of the main
// executable, which the flag layout reads at start-up and the field's scripts and natives
// read through for every flag they test.
#include "support/game_records_writer.h"
#include "support/small_game.h"

namespace smallgame {

// Every flag id the game knows, each one bit of the story level (the level no room change
// clears), so that any flag the small game's path tests reads as a flag.
void add_flags(Game& g) {
  Bytes config;
  gamerec::u32(config, kFlagIds);
  gamerec::u16(config, 0xFFFF);  // no story chain
  gamerec::u16(config, 0);
  g.pieces.push_back({"flag configuration", "kx_flag_config_table", config, {}});
  Bytes definitions(size_t(kFlagIds) * 8, 0);
  for (uint32_t id = 0; id < kFlagIds; ++id) {
    definitions[size_t(id) * 8] = uint8_t(3u << 6 | 1u);  // level 3, one bit
    definitions[size_t(id) * 8 + 6] = 0xFF, definitions[size_t(id) * 8 + 7] = 0xFF;  // next: none
  }
  g.pieces.push_back({"flag definitions", "kx_flag_definition_table", definitions, {}});
}

}  // namespace smallgame
