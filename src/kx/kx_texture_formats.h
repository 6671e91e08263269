// What the engine's texture module and the check of texture headers from game data share:
// the engine's format codes with their GX formats, sizes and palettes, the tag word of a
// converted header and the byte swaps of its fields. Only the module's own sources read it.
#pragma once

#include "pelorin/gx.h"
#include "pelorin/types.h"

namespace kxtexture {

inline constexpr u32 kTag = 0x50434B58u;  // written where a converted header's GX object begins

struct Format {
  s32 code;
  s32 gx;
  u8 bits;
  u8 align;
  u16 entries;  // palette entries; 0 for a direct format
};
inline constexpr Format kFormats[] = {
    {0, GX_TF_C4, 4, 8, 16},       {1, GX_TF_C8, 8, 4, 256},     {48, GX_TF_C14X2, 16, 4, 1024},
    {64, GX_TF_I4, 4, 8, 0},       {65, GX_TF_IA4, 8, 8, 0},     {66, GX_TF_I8, 8, 4, 0},
    {67, GX_TF_IA8, 16, 4, 0},     {68, GX_TF_RGB565, 16, 4, 0}, {69, 6, 32, 4, 0},
    {144, GX_TF_RGB5A3, 16, 4, 0}, {160, GX_TF_I8, 8, 4, 0},     {176, GX_TF_CMPR, 4, 8, 0},
};

inline const Format* format_of(s32 code) {
  for (const Format& f : kFormats)
    if (f.code == code) return &f;
  return nullptr;
}

inline u32 swap32(u32 v) { return __builtin_bswap32(v); }
inline u16 swap16(u16 v) { return __builtin_bswap16(v); }

}  // namespace kxtexture
