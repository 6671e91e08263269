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

// What a menu model shows: a creature (type 1: model id and pose in u, personality in c,
// rare colour in d) or a room object (type 0: object id in u, animation in c).
typedef struct FaceKey {
  u8 type;
  u8 pad[3];
  u32 u;
  u32 c;
  u16 species;
  u8 d;
} FaceKey;

// The record a screen keeps for one menu model. Addresses are console addresses.
typedef struct MenuModel {
  u8 state;   // 0 none, 1 loading, 2 ready
  u8 useCur;  // cur holds a request the loader has not taken yet
  FaceKey cur;
  FaceKey next;
  u32 handle24;  // the model (type 0) or its move-effect sequence owner (type 1)
  u32 thread;
  s32 w, h;
  u32 texture;
  u32 camera;
  u32 lights[3];
} MenuModel;

// Sets the record up for a picture placed at (x, y).
void menuModelInit(MenuModel* model, s32 x, s32 y);
// Asks for the model of the creature record's species and looks.
void menuVexlornModelRequest(MenuModel* model, const void* creature);
// Asks for a room object's model by its id: 1 when a loader will take the request.
u8 menuVexlornModelRequestById(MenuModel* model, u32 objectId);
// Gives a room object's model one of its animations (nothing for a creature); 0 for null.
s32 menuModelSetMotion(MenuModel* model, s32 motion);
// Whether the creature is the model's current target.
u8 menuVexlornModelIsLoaded(MenuModel* model, const void* creature);
// 1 while the requested model still loads, else 0.
u8 menuModelCheck(MenuModel* model);
// Renders the model and gives its texture, null when there is none.
KXtextureHandle* menuModelRender(MenuModel* model);
// Releases the model and its texture.
void menuModelTerm(MenuModel* model);

#ifdef __cplusplus
}  // extern "C"
#endif
