// The sweep's per-frame particle log: every live particle of the particle system's 16 lists
// with what it shows now, so that two runs of one item can be compared line by line. Each
// list stops after 4,096 particles and each bank's record search after its own count.
#include <stdio.h>

#include "debug/waza_sweep.h"
#include "particle/particle.h"
#include "particle/ps_types.h"
#include "pelorin/mtx.h"
#include "pelorin/os_stubs.h"

namespace {

constexpr s32 kLists = 16;
constexpr u32 kPerList = 4096;
// Ids run from 0 to 65535 at the most; the search normally ends at the first id without a record.
constexpr u32 kRecordsMax = 65536;
// An image larger than this is not summed.
constexpr u32 kImageBytesMax = 1024 * 1024;
bool g_particles = false;

}  // namespace

// Finds which record of the bank a command pointer lies in: the one with the highest start that is
// not past the pointer. With records at 0x100, 0x180 and 0x240, the pointer 0x1A0 gives id 1.
// Record ends aren't tested, so a pointer beyond the last start gives the last record. Returns -1
// when the bank is over 63, the pointer is null or no record starts before it.
s32 pc_waza_particle_record(u32 bank, const u8* at) {
  if (bank > 63 || at == nullptr) return -1;
  s32 best = -1;
  const u8* best_at = nullptr;
  for (u32 id = 0; id < kRecordsMax; ++id) {
    const auto* r = reinterpret_cast<const u8*>(psGetCmdList(bank, id));
    if (r == nullptr) break;
    // Starts are compared rather than ids, so the records needn't lie in memory in id order. When
    // two ids share one start, the lower id is kept.
    if (r <= at && (best_at == nullptr || r > best_at)) {
      best = s32(id);
      best_at = r;
    }
  }
  return best;
}

namespace {

// A colour as the particle shows it now: on its way from the stored colour to the target.
GXColor8 shown(const GXColor8& colour, const GXColor8& target, u16 remaining, u16 count) {
  // No blend was set up; this also keeps the division below from dividing by zero.
  if (count == 0) return colour;
  // The part of the way still to go, as a fraction of 65536. With 5 of 10 steps left it is 32768,
  // and a channel going from 200 to 100 shows 100 + 50 = 150. At 0 left the target is shown.
  const s32 step = s32(remaining) * 65536 / s32(count);
  const auto mix = [step](u8 c, u8 t) { return u8(s32(t) + ((step * (s32(c) - s32(t))) >> 16)); };
  return GXColor8{mix(colour.r, target.r), mix(colour.g, target.g), mix(colour.b, target.b), mix(colour.a, target.a)};
}

void rgba(char (&out)[96], const GXColor8& c) { snprintf(out, sizeof out, "%u,%u,%u,%u", c.r, c.g, c.b, c.a); }

// Applies the placement's matrix; a point without a placement is returned as it stands.
Vec placed(const KPL_psAppSRT* a, const Vec& p) {
  if (a == nullptr) return p;
  Vec out;
  C_MTXMultVec(a->mmtx, &p, &out);
  return out;
}

// Describes the particle's texture, with a plain byte sum that tells whether two runs show the
// same image.
void texture(char (&out)[96], const KPL_Particle& p) {
  const KPL_PSTexGroup* g = psGetTexGroup(p.bank, p.texGroup);
  if (g == nullptr) {
    snprintf(out, sizeof out, "%u/%u (no group)", unsigned(p.texGroup), unsigned(p.poseNum));
    return;
  }
  u32 bytes = g->width * g->height;
  // Dividing back shows whether the product wrapped. 65536 by 65536 wraps to 0, and 0 / 65536 is
  // not 65536, so such a size counts as 0 bytes.
  if (g->width != 0 && bytes / g->width != g->height) bytes = 0;
  // Turns texels into bytes: a 32 by 32 image takes 512 bytes in format 0, 1,024 in 1 and 2, and
  // 2,048 in 3. Any other format is left at 0 bytes, so its sum is 0.
  switch (g->fmt) {
    case 0: bytes /= 2; break;
    case 1:
    case 2: break;
    case 3: bytes *= 2; break;
    default: bytes = 0; break;
  }
  u32 sum = 0;
  // The pose must be inside both counts before the table is indexed. An image that isn't listed
  // keeps the sum 0.
  const bool listed = p.poseNum < g->num && p.poseNum < g->entries;
  const auto* image = listed ? static_cast<const u8*>(g->texTable[p.poseNum]) : nullptr;
  if (image != nullptr && bytes <= kImageBytesMax)
    for (u32 i = 0; i < bytes; ++i) sum += image[i];
  snprintf(out, sizeof out, "%u/%u fmt %u %ux%u sum %u", unsigned(p.texGroup), unsigned(p.poseNum), g->fmt, g->width,
           g->height, sum);
}

// Puts one particle on one line. The texts for its parts are built first, each in its own buffer,
// because all are still needed when the line is printed.
void line(uint32_t now, s32 link, const KPL_Particle& p) {
  const GXColor8 prim = shown(p.primCol, p.primColTarget, p.primColRemain, p.primColCount);
  const GXColor8 env = shown(p.envCol, p.envColTarget, p.envColRemain, p.envColCount);
  char sprim[96], senv[96], c0[96], c1[96], gen[96], app[96], tex[96];
  rgba(sprim, prim);
  rgba(senv, env);
  // The particle's kind bits decide C0 and C1. Bit 0x80 gives both colours; failing that,
  // 0x80000000 or 0x100000 prints "kept"; otherwise C0 is the first colour and C1 is zero.
  if (p.kind & 0x80) {
    rgba(c0, prim);
    rgba(c1, env);
  } else if ((p.kind & 0x80000000u) || (p.kind & 0x100000u)) {
    snprintf(c0, sizeof c0, "kept");
    snprintf(c1, sizeof c1, "kept");
  } else {
    rgba(c0, prim);
    snprintf(c1, sizeof c1, "0,0,0,0");
  }
  if (const KPL_Generator* g = p.gen) {
    const Vec at = placed(g->appsrt, g->pos);
    snprintf(gen, sizeof gen, "%p rec %u id %u at %.3f,%.3f,%.3f", static_cast<const void*>(g),
             unsigned(pc_waza_particle_record(g->bank, g->cmdList)), unsigned(g->idnum), at.x, at.y, at.z);
  } else {
    snprintf(gen, sizeof gen, "none");
  }
  if (const KPL_psAppSRT* a = p.appsrt)
    snprintf(app, sizeof app, "tr %.3f,%.3f,%.3f status %u x72 %u", a->translate.x, a->translate.y, a->translate.z,
             unsigned(a->status), unsigned(a->active));
  else snprintf(app, sizeof app, "none");
  texture(tex, p);
  const Vec centre = placed(p.appsrt, p.pos);
  // The address of the current command, so that the record search names the record the particle is
  // running. Null gives record -1.
  const u8* command = p.cmdList != nullptr ? p.cmdList + p.cmdPtr : nullptr;
  OSReport(
      "[waza_ptcl] f=%u link %d p %p id %u bank %u rec %d kind 0x%08X tev case 0x%08X life %u size %.3f pos "
      "%.3f,%.3f,%.3f centre %.3f,%.3f,%.3f vel %.3f,%.3f,%.3f | gen %s | appsrt %s | prim %s env %s C0 %s C1 %s | "
      "tex %s | trail %.3f cmd %u wait %u blend prim %u,%u,%u,%u->%u,%u,%u,%u %u/%u env %u,%u,%u,%u->%u,%u,%u,%u "
      "%u/%u\n",
      now, link, static_cast<const void*>(&p), unsigned(p.idnum), unsigned(p.bank),
      pc_waza_particle_record(p.bank, command), p.kind, p.kind & 0x80100480u, unsigned(p.life), p.size, p.pos.x,
      p.pos.y, p.pos.z, centre.x, centre.y, centre.z, p.vel.x, p.vel.y, p.vel.z, gen, app, sprim, senv, c0, c1, tex,
      p.trail, unsigned(p.cmdPtr), unsigned(p.cmdWait), p.primCol.r, p.primCol.g, p.primCol.b, p.primCol.a,
      p.primColTarget.r, p.primColTarget.g, p.primColTarget.b, p.primColTarget.a, unsigned(p.primColRemain),
      unsigned(p.primColCount), p.envCol.r, p.envCol.g, p.envCol.b, p.envCol.a, p.envColTarget.r, p.envColTarget.g,
      p.envColTarget.b, p.envColTarget.a, unsigned(p.envColRemain), unsigned(p.envColCount));
}

}  // namespace

void pc_waza_sweep_set_particle_log(int on) { g_particles = on != 0; }
bool pc_waza_sweep_particle_log_on() { return g_particles; }

// Walks the lists in a fixed order. The total is printed even when it is 0, so each logged frame
// ends with a line to compare.
void pc_waza_sweep_log_particles(uint32_t now) {
  s32 total = 0;
  for (s32 link = 0; link < kLists; ++link) {
    // Counts anew for each list, so one list that reaches the limit takes nothing from the others.
    u32 n = 0;
    for (const KPL_Particle* p = _psListGetFirst(link); p != nullptr && n < kPerList;
         p = _psListGetNext(const_cast<KPL_Particle*>(p)), ++n) {
      line(now, link, *p);
      ++total;
    }
  }
  OSReport("[waza_ptcl] f=%u total %d\n", now, total);
}
