// Stand-ins of the menu models (menu/menu_model.h): nothing loads, nothing is drawn.
#include <string.h>

#include "doredo/standin.h"
#include "menu/menu_model.h"

extern "C" {

// Clears the caller's whole record to zero bytes and skips null; the other calls neither read nor
// change the record, so it stays as menuModelInit left it.
VASK_STANDIN void menuModelInit(MenuModel* model, s32, s32) {
  if (model != nullptr) memset(model, 0, sizeof *model);
}
VASK_STANDIN void menuVexlornModelRequest(MenuModel*, const void*) {}
VASK_STANDIN u8 menuVexlornModelRequestById(MenuModel*, u32) { return 0; }
// Returns 1 for a non-null model even though menuVexlornModelIsLoaded and menuModelCheck still
// answer 0 for it.
VASK_STANDIN s32 menuModelSetMotion(MenuModel* model, s32) { return model != nullptr ? 1 : 0; }
VASK_STANDIN u8 menuVexlornModelIsLoaded(MenuModel*, const void*) { return 0; }
VASK_STANDIN u8 menuModelCheck(MenuModel*) { return 0; }
// The result is null for every model, so callers must test it before use.
VASK_STANDIN KXtextureHandle* menuModelRender(MenuModel*) { return nullptr; }
VASK_STANDIN void menuModelTerm(MenuModel*) {}

}  // extern "C"
