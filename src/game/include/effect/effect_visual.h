// Model-based move effects: falling leaves (copies of a small model flying along chained
// random curves and fading out) and the spot pattern that gives every individual of the
// Mottlyn species its own face from its 32-bit individual value.
#pragma once

#include "kx/kx_texture.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

u16 leaffxEffectCreate(const void* initial);
BOOL leaffxStartEffect(void* data, u32 param);
BOOL _leaffxUpdate(void* data, u32 step);
void _leaffxStop(void* data);
void _leaffxDestroy(void* data);

// The spot pattern record a move sequence's creature keeps.
typedef struct MottlynSpots {
  void* material;  // KXmaterial that got the new texture
  KXtextureHandle* texture;
} MottlynSpots;

// Game data read at run time: the four spot anchors of the pattern (x, y byte pairs).
extern u8 mottlynSpotAnchors[8];

BOOL mottlynEffectSetupModel(MottlynSpots* record, void* model, u32 pattern);
void mottlynEffectRelease(MottlynSpots* record);
KXtextureHandle* _mottlynEffectCreateTexture(KXtextureHandle* base, KXtextureHandle* spot, u32 pattern);
// Stamps the four spots of `pattern` on a linear 16-bit image (the brighter texel wins);
// `anchors` holds four (x, y) byte pairs.
void mottlynStampSpotsPC(u16* image, u32 width, u32 height, const u16* spot, u32 spotWidth, u32 spotHeight, u32 pattern,
                         const u8 anchors[8]);

#ifdef __cplusplus
}  // extern "C"
#endif
