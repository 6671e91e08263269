// What the menu model's loader and its renderer share: the shown model of a record and
// its release, by the kind of the shown request.
#pragma once

#include "menu/menu_model.h"

namespace menu {

// The shown model (a room object's, or the creature's sequence owner's), null when none.
void* menu_model_shown(const MenuModel* m);
// Whether the record's loader thread is still to run or running (a thread made this frame
// has not started yet, so the engine's running flag alone would miss it).
bool menu_model_loader_alive(const MenuModel* m);
// Frees the shown room object or sequence owner and clears the handle.
void menu_model_free_shown(MenuModel* m);

}  // namespace menu
