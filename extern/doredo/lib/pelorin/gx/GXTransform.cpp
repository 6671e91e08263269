// Projection, matrices and viewport: each setter writes its XF loads at once.
#include "gx_write.hpp"
#include "pelorin/gx.h"

using namespace doredo::gx::api;

namespace {

// Loads seven words from 0x1020: the six packed parameters, then the type. Clearing bpSent
// afterwards means that this flag no longer makes the next draw begin send a flush.
void send_projection() {
  write_xf_header(0x1020, 7);
  for (f32 p : sGXData.projMtx) fifo::write_f32(p);
  fifo::write_u32(sGXData.projType);
  sGXData.bpSent = 0;
}

// Writes row by row and takes only the first cols of each row, so a 3x3 load skips the translation
// column.
void write_rows(const Mtx m, u32 rows, u32 cols) {
  for (u32 r = 0; r < rows; ++r) {
    for (u32 c = 0; c < cols; ++c) fifo::write_f32(m[r][c]);
  }
}

}  // namespace

extern "C" {

// Packs the matrix into six values and ignores its other entries. The offsets come from column 3
// for an orthographic matrix and from column 2 for a perspective one.
void GXSetProjection(const Mtx44 mtx, GXProjectionType type) {
  const f32(*m)[4] = mtx;
  f32* p = sGXData.projMtx;
  p[0] = m[0][0];
  p[2] = m[1][1];
  p[4] = m[2][2];
  p[5] = m[2][3];
  if (type == GX_ORTHOGRAPHIC) {
    p[1] = m[0][3];
    p[3] = m[1][3];
  } else {
    p[1] = m[0][2];
    p[3] = m[1][2];
  }
  sGXData.projType = type;
  if (vask_gx_zlog_on()) {
    vask_gx_zlog("projection %s m00=%g m11=%g m22=%g m23=%g", type == GX_ORTHOGRAPHIC ? "ortho" : "persp",
                 static_cast<double>(m[0][0]), static_cast<double>(m[1][1]), static_cast<double>(m[2][2]),
                 static_cast<double>(m[2][3]));
  }
  send_projection();
}

// Takes the packed form: the type in ptr[0], where zero means perspective, then the six
// parameters.
void GXSetProjectionv(const f32* ptr) {
  sGXData.projType = ptr[0] != 0.0f ? GX_ORTHOGRAPHIC : GX_PERSPECTIVE;
  for (int i = 0; i < 6; ++i) sGXData.projMtx[i] = ptr[i + 1];
  send_projection();
}

// Ids count matrix rows of four words, so id 3 starts at address 12.
void GXLoadPosMtxImm(const Mtx mtx, u32 id) {
  write_xf_header(static_cast<u16>(4 * id), 12);
  write_rows(mtx, 3, 4);
}

void GXLoadPosMtxIndx(u16 mtxIndx, u32 id) {
  fifo::write_u8(doredo::gx::CP_CMD_LOAD_INDX_A);
  fifo::write_u16(mtxIndx);
  // The top 4 bits hold the word count less one, 11 for twelve words, and the low 12 the address:
  // id 3 gives 0xB00C.
  fifo::write_u16(static_cast<u16>(0xB000 | (4 * id)));
}

// Normal rows are three words long and start at 0x400, so id 3 goes to 0x409.
void GXLoadNrmMtxImm(const Mtx mtx, u32 id) {
  write_xf_header(static_cast<u16>(0x400 + 3 * id), 9);
  write_rows(mtx, 3, 3);
}

void GXLoadNrmMtxIndx3x3(u16 mtxIndx, u32 id) {
  fifo::write_u8(doredo::gx::CP_CMD_LOAD_INDX_B);
  fifo::write_u16(mtxIndx);
  // 8 in the top bits means nine words, as counts are stored less one.
  fifo::write_u16(static_cast<u16>(0x8000 | (0x400 + 3 * id)));
}

void GXLoadTexMtxImm(const Mtx mtx, u32 id, GXTexMtxType type) {
  // Ids from GX_PTTEXMTX0 up live in a second range: id 30 gives address 120, id 64 gives 0x500.
  const u32 address = id < GX_PTTEXMTX0 ? 4 * id : 0x400 + 4 * id;
  const u32 rows = type == GX_MTX2x4 ? 2 : 3;
  write_xf_header(static_cast<u16>(address), rows * 4);
  write_rows(mtx, rows, 4);
}

void GXSetCurrentMtx(u32 id) {
  // Replaces only the low six bits; the rest of matIdxA is kept.
  sGXData.matIdxA = set_field(sGXData.matIdxA, 0, 6, id & 63);
  __GXSetMatrixIndex(GX_VA_PNMTXIDX);
}

void GXSetViewportJitter(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ, u32 field) {
  if (vask_gx_zlog_on()) {
    vask_gx_zlog("viewport %g,%g %gx%g z=%g-%g", static_cast<double>(left), static_cast<double>(top),
                 static_cast<double>(width), static_cast<double>(height), static_cast<double>(nearZ),
                 static_cast<double>(farZ));
  }
  // Field 0 is drawn half a line higher. GXSetViewport passes 1 and so never shifts.
  if (field == 0) {
    top -= 0.5f;
  }
  sGXData.vpLeft = left;
  sGXData.vpTop = top;
  sGXData.vpWd = width;
  sGXData.vpHt = height;
  sGXData.vpNearz = nearZ;
  sGXData.vpFarz = farZ;
  // The 340 is the console's guard band offset; the decoder takes it off again.
  const f32 sx = width * 0.5f;
  // Negative because screen y runs downward, so subtracting it below adds half the height. For
  // 640x480 at 0,0 the scales are 320 and -240 and the offsets 660 and 580.
  const f32 sy = -height * 0.5f;
  const f32 ox = left + width * 0.5f + 340.0f;
  const f32 oy = top - sy + 340.0f;
  const f32 zmax = farZ * 16777215.0f;
  const f32 zmin = nearZ * 16777215.0f;
  write_xf_header(0x101A, 6);
  fifo::write_f32(sx);
  fifo::write_f32(sy);
  fifo::write_f32(zmax - zmin);
  fifo::write_f32(ox);
  fifo::write_f32(oy);
  fifo::write_f32(zmax);
  sGXData.bpSent = 0;
}

void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ) {
  GXSetViewportJitter(left, top, width, height, nearZ, farZ, 1);
}

void GXProject(f32 x, f32 y, f32 z, const f32 mtx[3][4], const f32* pm, const f32* vp, f32* sx, f32* sy, f32* sz) {
  const f32 ex = mtx[0][0] * x + mtx[0][1] * y + mtx[0][2] * z + mtx[0][3];
  const f32 ey = mtx[1][0] * x + mtx[1][1] * y + mtx[1][2] * z + mtx[1][3];
  const f32 ez = mtx[2][0] * x + mtx[2][1] * y + mtx[2][2] * z + mtx[2][3];
  f32 xc, yc, wc;
  // pm has the layout GXSetProjectionv takes, with zero in pm[0] for perspective.
  if (pm[0] == 0.0f) {
    xc = ex * pm[1] + ez * pm[2];
    yc = ey * pm[3] + ez * pm[4];
    // Points in front of the eye have a negative ez, so this factor is positive for them; an ez of
    // 0 divides by zero.
    wc = -1.0f / ez;
  } else {
    xc = ex * pm[1] + pm[2];
    yc = ey * pm[3] + pm[4];
    wc = 1.0f;
  }
  const f32 zc = ez * pm[5] + pm[6];
  *sx = xc * vp[2] * 0.5f * wc + vp[0] + vp[2] * 0.5f;
  *sy = -yc * vp[3] * 0.5f * wc + vp[1] + vp[3] * 0.5f;
  *sz = (vp[5] - vp[4]) * zc * wc + vp[5];
}

}  // extern "C"
