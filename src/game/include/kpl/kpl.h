// The visual effects on the scene-graph library (KPL) as the engine calls them: the
// particle system and the effect pool (their own headers, included here for the engine's
// callers). The library's parts have their own headers (kpl/mtx.h, kpl/class.h, ...); the
// model bound table (kpl/bound.h) and the video record (kpl/vi.h) come with this one; the
// fades are in movie/fade.h.
#pragma once

#include "effect/kx_effect.h"
#include "kx/kx_particle.h"
#include "particle/particle.h"
#include "particle/ps_disp.h"
#include "particle/ps_generator.h"
#include "kpl/bound.h"
#include "kpl/vi.h"
#include "pelorin/types.h"
