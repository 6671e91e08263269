// Stand-in of the field's item-sprite switch (field/field_menu_sprite.h): shows or hides
// the window's sprite of that item.
#include "doredo/standin.h"
#include "field/field_menu_sprite.h"
#include "menu/window.h"

extern "C" {

VASK_STANDIN void fn_80103F74(WindowWork* window, s16 itemId, u8 on) {
  winSpriteSetDisp(windowSearchItemID(window, itemId), on);
}

}  // extern "C"
