// The small game's disc image: the main executable that the closure writer makes from the
// game's own data declarations, with the small game's pieces written into the objects they
// fill (their pointers aimed at the console addresses those objects got) and the console
// addresses of the globals its common module publishes into taken from the declarations,
// and the small game's archives and files beside it. What the declarations do not place (a
// piece's object, a global the module publishes into, a place a pointer aims at) is named,
// one line each, in `missing`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game_data_rules.h"
#include "support/disc_image_fixture.h"
#include "support/game_data_closure.h"
#include "support/small_game.h"

namespace smallgame {

struct Disc {
  gamedataclosure::Closure closure;
  Game game;
  nodtest::ImageOptions options;  // the main executable, the files and the game id
  std::vector<std::string> missing;
};
// `make` gives the small game's files and pieces (the whole game, or its start-up's part).
Disc disc(const gamedata::Declarations& d, const std::function<Game(const AddressOf&)>& make = smallgame::make);

}  // namespace smallgame
