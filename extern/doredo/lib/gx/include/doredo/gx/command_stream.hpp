// The byte format of the command stream shared by every writer of the GX interface and
// the command processor. All multi-byte fields are big-endian.
#pragma once

#include <cstdint>

namespace doredo::gx {

inline constexpr uint8_t CP_OPCODE_MASK = 0xF8;
inline constexpr uint8_t CP_VAT_MASK = 0x07;

inline constexpr uint8_t CP_CMD_NOP = 0x00;
inline constexpr uint8_t CP_CMD_LOAD_CP_REG = 0x08;
inline constexpr uint8_t CP_CMD_LOAD_XF_REG = 0x10;
inline constexpr uint8_t CP_CMD_LOAD_INDX_A = 0x20;
inline constexpr uint8_t CP_CMD_LOAD_INDX_B = 0x28;
inline constexpr uint8_t CP_CMD_LOAD_INDX_C = 0x30;
inline constexpr uint8_t CP_CMD_LOAD_INDX_D = 0x38;
inline constexpr uint8_t CP_CMD_CALL_DL = 0x40;
inline constexpr uint8_t CP_CMD_INVAL_VTX = 0x48;
inline constexpr uint8_t CP_CMD_DOREDO = 0x50;
inline constexpr uint8_t CP_CMD_LOAD_BP_REG = 0x60;

// What the GX interface writes as opcode bytes of register loads.
inline constexpr uint8_t kBpLoadOpcode = 0x61;
inline constexpr uint8_t kCpLoadOpcode = 0x08;

// A BP load of this register ends a decode call.
inline constexpr uint8_t kDrawDoneRegister = 0x45;
inline constexpr uint32_t kDrawDoneCommand = 0x45000002;

// The port's subcommands behind CP_CMD_DOREDO.
enum : uint16_t {
  GX_DOREDO_VIEWPORT_RENDER = 0x0001,
  GX_DOREDO_SCISSOR_RENDER = 0x0002,
  GX_DOREDO_PROJECTION_FULL = 0x0003,
  GX_DOREDO_LOAD_ARRAYBASE = 0x0010,  // up to 0x001F, one per array
  GX_DOREDO_LOAD_ARRAYBASE_LAST = 0x001F,
  GX_DOREDO_PUSH_DEBUG_GROUP = 0x0020,
  GX_DOREDO_POP_DEBUG_GROUP = 0x0021,
  GX_DOREDO_INSERT_DEBUG_MARKER = 0x0022,
  GX_DOREDO_LOAD_TEXOBJ = 0x0030,
  GX_DOREDO_LOAD_TLUT = 0x0031,
  GX_DOREDO_DESTROY_TEXOBJ = 0x0032,
  GX_DOREDO_DESTROY_TLUT = 0x0033,
  GX_DOREDO_DESTROY_COPY_TEX = 0x0034,
  GX_DOREDO_TEX_COPY_SRC = 0x0035,
  GX_DOREDO_TEX_COPY_DST = 0x0036,
  GX_DOREDO_COPY_TEX = 0x0037,
  GX_DOREDO_CREATE_FRAMEBUFFER = 0x0039,
  GX_DOREDO_RESTORE_FRAMEBUFFER = 0x003A,
  GX_DOREDO_DRAW_SIZED = 0x0040,
  GX_DOREDO_DRAW_INDEXED = 0x0041,
  GX_DOREDO_DRAWS_BLOCKING = 0x0042,
  GX_DOREDO_CAPTURE_PEEKS = 0x0050,
  GX_DOREDO_CAPTURE_COPIES = 0x0051,
  GX_DOREDO_SMOOTH_CAMERA = 0x0060,
  GX_DOREDO_SMOOTH_MODEL = 0x0061,
  GX_DOREDO_SMOOTH_PARTICLE = 0x0062,
  GX_DOREDO_SMOOTH_2D = 0x0063,
  GX_DOREDO_POLYGON_OFFSET = 0x1000,
};

}  // namespace doredo::gx
