// Menu models: a creature (or the hero) drawn by the scene graph into an off-screen
// texture that a menu shows as a picture, with its model loaded in the background. The
// screens hold the record and ask for a creature's model, wait for it and draw the texture.
// Stand-ins until the menu-model code lands (src/game/standins/menu_models.cpp).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXtextureHandle KXtextureHandle;

// The record a screen keeps for one menu model; its contents are the menu-model code's.
typedef struct MenuModel {
  u32 work[64];
} MenuModel;

// Sets the record up for a picture placed at (x, y).
void menuModelInit(MenuModel* model, s32 x, s32 y);
// Asks for the model of the creature record's species and looks.
void menuVexlornModelRequest(MenuModel* model, const void* creature);
// Asks for the model of a character by its object id: 1 when the loader takes the request.
s32 menuVexlornModelRequestById(MenuModel* model, u32 objectId);
// Gives the model a motion of its character: 1 (0 for a null record).
s32 menuModelSetMotion(MenuModel* model, s32 motion);
// 1 while the requested model still loads, else 0.
u8 menuModelCheck(MenuModel* model);
// Renders the model and gives its texture, null when there is none.
KXtextureHandle* menuModelRender(MenuModel* model);
// Releases the model and its texture.
void menuModelTerm(MenuModel* model);

#ifdef __cplusplus
}  // extern "C"
#endif
