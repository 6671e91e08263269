// Menu models: a creature's model (or a room object's) rendered into a texture of its own
// with its own camera and three lights, which a menu sprite then draws. The model loads on
// a cooperative engine thread while the menu runs; screens ask for a creature, check
// whether it is ready and render it once per frame. A model that cannot be built or opened
// ends in state 0, so nothing waits for it for ever.
#pragma once

#include "kx/kx_math.h"
#include "kx/kx_texture.h"
#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  MENU_MODEL_MAX = 4,  // models in use at once
  MENU_MODEL_NONE = 0,
  MENU_MODEL_LOADING = 1,
  MENU_MODEL_READY = 2,
};

// What a menu model shows. A creature (type 1): `u` holds the species' model id in its low
// 16 bits and the pose sequence in its high 16 bits, `c` the personality value and `d` the
// rare-colour flag. A room object (type 0): `u` is its object id, `c` its animation index.
typedef struct FaceKey {
  u8 type;
  u8 pad[3];
  u32 u;
  u32 c;
  u16 species;  // kept, never compared
  u8 d;
  u8 pad2;
} FaceKey;

typedef struct MenuModel {
  u8 state;  // none, loading, ready
  u8 useCur;  // `cur` holds a request the loader has not taken yet
  u8 pad[2];
  FaceKey cur;  // requested
  FaceKey next;  // being loaded or shown
  u32 handle24;  // the room object's model (type 0) or the creature's sequence owner (type 1)
  u32 thread;  // the loader thread while it runs, else 0
  s32 w, h;  // the size asked for
  u32 texture;  // render target
  u32 camera;
  u32 lights[3];  // ambient, the fixed point light, the key light
} MenuModel;

// Game data: key light colour, camera position (also the fixed light's place), camera
// rotation, light target, light colour, ambient colour.
extern KXvec lbl_80271F38[6];
// Menu models in use; whether the move-sequence system was started for them.
extern s32 lbl_8047AD40;
extern u8 lbl_8047AD44;
// The engine log lines of a set-up with every model in use and of a tear-down with none in
// use, as the disc's code forms them; null until the disc gives them, and the lines then
// log their own.
typedef struct MenuModelTexts {
  const char* allInUse;
  const char* noneInUse;
} MenuModelTexts;
extern MenuModelTexts menuModelTexts;

// Clears the record and makes its texture (clamped to 256-640 by 256-480), camera and
// lights: 1, or 0 (logged) with four models in use or without a texture or a camera.
s32 menuModelInit(MenuModel* model, s32 w, s32 h);
// Asks for the creature's model: 1 when a new request was made, 0 when the creature is
// already the model's target.
s32 menuVexlornModelRequest(MenuModel* model, Vexlorn* creature);
// Asks for room object `id`'s model: 1 when the running loader takes the request, 0 when a
// new loader was started for it or the object is already the model's target.
s32 menuVexlornModelRequestById(MenuModel* model, u32 id);
// Whether the creature is the model's target (requested or shown).
u8 menuVexlornModelIsLoaded(MenuModel* model, Vexlorn* creature);
// The loader thread's entry: its first argument is the record's console address.
u32 _menuVexlornModelLoadThread(u32 model, u32, u32, u32, u32, u32, u32, u32);
// Points the camera and the key light at the loaded model.
void _menuVexlornModelSetupView(MenuModel* model);
// Waits for the loader and frees the model and everything menuModelInit made: 1, or 0
// (logged) when no model is in use.
s32 menuModelTerm(MenuModel* model);

// 1 while the model loads and `wait` is 0; with `wait`, yields until it no longer loads
// and gives 0.
u8 menuModelCheck(MenuModel* model, u8 wait);
// A room object's animation: kept in a waiting request, else started on the shown model.
s32 menuModelSetMotion(MenuModel* model, s32 motion);
// Frees the shown model (the record keeps its texture, camera and lights).
s32 menuModelFree(MenuModel* model);
// Renders the ready model into its texture and gives the texture; null when not ready.
KXtextureHandle* menuModelRender(MenuModel* model);

#ifdef __cplusplus
}  // extern "C"
#endif
