// The TEV expression compiler: simplification and merging of the graph, its dependency
// list, the search for a stage order whose results fit the four registers, the constants'
// registers, and the stage descriptions.
#include <string.h>

#include "kpl/texp.h"
#include "kpl_internal.h"
#include "pelorin/gx.h"
#include "pelorin/os_stubs.h"

namespace {

constexpr const char* kTExpFile = "src/kpl/texp";
// Marks a field as not set: an operation, channel, swap, konst selector, destination register,
// constant register or input argument. Rules that ask whether two stages agree treat it as
// agreeing with whatever the other side has.
constexpr u8 kUndef = KPL_TE_UNDEF;
// The order search stops at the first order of score 2 (no better exists) and tries at
// most this many complete orders.
constexpr u32 kMaxOrders = 20000;
// Simplification visits a node once per path from the root; a graph shared that much is
// given up on.
constexpr u32 kMaxSimplifyVisits = 1u << 16;

// KPL_TExpCompile resets both counters. The order count adds up both schedule calls of one
// compile, while the visit count limits the recursion of simplify.
u32 s_orders_tried = 0;
u32 s_simplify_visits = 0;

// What is taken in the register files. Entries 0 to 3 are the konst registers and 4 to 7 the TEV
// registers C0, C1, C2 and PREV. A colour entry counts the components in use, so 3 means full; an
// alpha entry is 0 or 1.
struct Res {
  u8 color[8];
  u8 alpha[8];
};

// One stage with the distinct stages it reads. Eight entries suffice because a stage has four
// colour and four alpha inputs, and a source read several times is entered once.
struct Dag {
  KPL_TExp* tev;
  u8 idx;
  u8 nb_dep;
  u8 nb_ref;
  KPL_TExp* depend[8];
};

// These four tables share one index, the destination number that assign_reg picks: 0 to 2 for the
// numbered registers and 3 for PREV. Their orders must stay in step.
const u8 kColorArg[4] = {GX_CC_C0, GX_CC_C1, GX_CC_C2, GX_CC_CPREV};
const u8 kColorAlphaArg[4] = {GX_CC_A0, GX_CC_A1, GX_CC_A2, GX_CC_APREV};
const u8 kAlphaArg[4] = {GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_APREV};
const u8 kOutReg[4] = {GX_TEVREG0, GX_TEVREG1, GX_TEVREG2, GX_TEVPREV};

bool is_tev(const KPL_TExp* e) { return KPL_TExpGetType(e) == KPL_TE_TEV; }
bool zero(const KPL_TEArg& a) { return a.sel == KPL_TE_0; }
// Drops no reference. It is for an input whose reference has just moved to another input, as in a
// = c followed by set_zero(c). Where the value itself is given up, release_zero is the one to use.
void set_zero(KPL_TEArg& a) { a = KPL_TEArg{KPL_TE_ZERO, KPL_TE_0, kUndef, nullptr}; }
void release_zero(KPL_TEArg& a) {
  KPL_TExpUnref(a.exp, a.sel);
  set_zero(a);
}

// Colour and alpha parts of a stage seen alike.
struct Part {
  // The accessors return references into the stage, so even a const Part changes the stage it
  // points at.
  KPL_TETev* t;
  bool alpha;
  s32& ref() const { return alpha ? t->a_ref : t->c_ref; }
  u8& op() const { return alpha ? t->a_op : t->c_op; }
  u8& clamp() const { return alpha ? t->a_clamp : t->c_clamp; }
  u8& bias() const { return alpha ? t->a_bias : t->c_bias; }
  u8& scale() const { return alpha ? t->a_scale : t->c_scale; }
  u8& range() const { return alpha ? t->a_range : t->c_range; }
  KPL_TEArg* in() const { return alpha ? t->a_in : t->c_in; }
  u8& ksel() const { return alpha ? t->kasel : t->kcsel; }
};

// The source's part that an input reads.
Part source_part(const KPL_TEArg& a) { return Part{&a.exp->tev, a.sel != KPL_TE_RGB}; }

// In GX, operations 8 to 15 are the compares: D plus C where A passes the test against B,
// otherwise D alone. Even numbers test greater-than and odd ones equality.
bool is_compare(u8 op) { return op >= 8 && op <= 15; }
// With A and B zero the blend is zero whatever C holds, so C is not checked. Clamp is not checked
// either; callers for which it matters must look at it themselves.
bool passes_d(const Part& p) {
  return p.op() == GX_TEV_ADD && zero(p.in()[0]) && zero(p.in()[1]) && p.bias() == GX_TB_ZERO &&
         p.scale() == GX_CS_SCALE_1;
}

bool any_input(const KPL_TETev* t, u8 type) {
  for (int i = 0; i < 4; ++i) {
    if (t->c_in[i].type == type || t->a_in[i].type == type) return true;
  }
  return false;
}

// One rule of the colour or alpha part; true when it changed the stage.
bool simplify_part(const Part& p) {
  KPL_TEArg* in = p.in();
  KPL_TEArg &a = in[0], &b = in[1], &c = in[2], &d = in[3];
  // Nothing reads this part any more, so its inputs are let go, which can in turn leave their
  // sources unread. The undefined operation tells later steps that the part has no result.
  if (p.ref() == 0) {
    p.op() = kUndef;
    for (int i = 0; i < 4; ++i) release_zero(in[i]);
    return true;
  }
  const u8 op = p.op();
  if (!p.alpha) {
    // The colour equality tests. With C zero both outcomes give D. With A and B zero the test is
    // always met and the result is C + D, written as an ADD with C moved into A.
    if (op == 9 || op == 11 || op == 13 || op == 15) {
      if (zero(c)) {
        p.op() = GX_TEV_ADD;
        release_zero(a);
        release_zero(b);
        return true;
      }
      if (zero(a) && zero(b)) {
        p.op() = GX_TEV_ADD;
        a = c;
        set_zero(c);
        return true;
      }
      return false;
    }
    // The colour greater-than tests. Zero is never greater than an unsigned B, so a zero A leaves
    // just D.
    if (op == 8 || op == 10 || op == 12 || op == 14) {
      if (zero(c)) {
        p.op() = GX_TEV_ADD;
        release_zero(a);
        release_zero(b);
        return true;
      }
      if (zero(a)) {
        p.op() = GX_TEV_ADD;
        release_zero(b);
        release_zero(c);
        return true;
      }
      return false;
    }
  } else {
    // These alpha operations compare the stage's colour inputs, not the alpha A and B. Zero alpha
    // inputs therefore say nothing about the outcome, and C is the one input that can settle it.
    if (op >= 8 && op <= 13) {
      if (zero(c)) {
        p.op() = GX_TEV_ADD;
        release_zero(a);
        release_zero(b);
        return true;
      }
      return false;
    }
    if (op == 14) {
      if (zero(c)) {
        p.op() = GX_TEV_ADD;
        set_zero(a);
        set_zero(b);
        return true;
      }
      if (zero(a)) {
        p.op() = GX_TEV_ADD;
        set_zero(b);
        set_zero(c);
        return true;
      }
      return false;
    }
    if (op == 15) {
      if (zero(c)) {
        p.op() = GX_TEV_ADD;
        set_zero(a);
        set_zero(b);
        return true;
      }
      if (zero(a) && zero(b)) {
        p.op() = GX_TEV_ADD;
        a = c;
        set_zero(c);
        return true;
      }
      return false;
    }
  }
  // From here on the stage computes (D ± ((1 - C) * A + C * B) + bias) * scale, and the rules
  // follow from putting 0 or 1 into that.
  if (op != GX_TEV_ADD && op != GX_TEV_SUB) return false;
  // A zero C gives B no weight. Releasing B here also means the next rule can move A without
  // looking at B.
  if (zero(c) && !zero(b)) {
    release_zero(b);
    return true;
  }
  if (zero(c) && op == GX_TEV_ADD && zero(d) && !zero(a)) {
    d = a;
    set_zero(a);
    if (!p.alpha) p.clamp() = 1;
    return true;
  }
  // C at one gives A no weight, so the blend is B. For an ADD with an empty D, B can then move to
  // D, which leaves the stage as a plain pass-through that passes_d recognises.
  if (c.sel == KPL_TE_1) {
    bool fired = false;
    if (!zero(a)) {
      release_zero(a);
      fired = true;
    }
    if (op == GX_TEV_ADD && zero(d) && !zero(b)) {
      d = b;
      set_zero(b);
      set_zero(c);
      fired = true;
    }
    if (fired) return true;
  }
  // (1 - C) * 0 + C * 1 is just C, so C moves to A. That leaves the C input zero, which merge_a
  // requires of a stage.
  if (!p.alpha && zero(a) && b.sel == KPL_TE_1 && !zero(c)) {
    a = c;
    set_zero(b);
    set_zero(c);
    return true;
  }
  // C can only blend between two zeros here, so the result is zero. The part is marked undefined,
  // and simplify then turns inputs that read it into zero.
  if (zero(a) && zero(b) && zero(d) && p.bias() == GX_TB_ZERO) {
    p.op() = kUndef;
    release_zero(c);
    return true;
  }
  return false;
}

// Applies one rule per round until none fires, since one rewrite often enables the next. Colour
// goes first, and alpha gets its turn in a round where colour found nothing.
bool simplify_this(KPL_TETev* t) {
  bool changed = false;
  for (u32 guard = 0; guard < 64; ++guard) {
    // A texture or raster channel that no input reads is dropped at the start of a round, so that
    // it cannot count as a conflict when stages are merged.
    if (!any_input(t, KPL_TE_TEX)) {
      t->tex = nullptr;
      t->tex_swap = kUndef;
    }
    if (!any_input(t, KPL_TE_RAS)) {
      t->chan = kUndef;
      t->ras_swap = kUndef;
    }
    const u8 aop = t->a_op;
    // True when the alpha part does not depend on the colour inputs. Under alpha operations 8 to
    // 13 it compares them, so rewriting the colour part would change the alpha result.
    const bool color_read =
        aop == kUndef || aop == GX_TEV_ADD || aop == GX_TEV_SUB || aop == GX_TEV_COMP_A8_GT || aop == GX_TEV_COMP_A8_EQ;
    bool fired = false;
    if (color_read && t->c_op != kUndef) fired = simplify_part(Part{t, false});
    if (!fired && t->a_op != kUndef) fired = simplify_part(Part{t, true});
    if (!fired) break;
    changed = true;
  }
  return changed;
}

// Scales counted in halves, so that a division by two stays a whole number: 1/2 is 1, 1 is 2, 2 is
// 4 and 4 is 8.
int scale_halves(u8 s) {
  switch (s) {
    case GX_CS_DIVIDE_2: return 1;
    case GX_CS_SCALE_2: return 4;
    case GX_CS_SCALE_4: return 8;
    default: return 2;
  }
}

// Multiplies two scales and fails when no single setting equals the product. Times 2 and times 2
// give 4 * 4 / 2 = 8, which is times 4; times 2 and times 4 give 16, which is refused.
bool merge_scale(u8 a, u8 b, u8* out) {
  switch (scale_halves(a) * scale_halves(b) / 2) {
    case 1: *out = GX_CS_DIVIDE_2; return true;
    case 2: *out = GX_CS_SCALE_1; return true;
    case 4: *out = GX_CS_SCALE_2; return true;
    case 8: *out = GX_CS_SCALE_4; return true;
    default: return false;
  }
}

int bias_steps(u8 b) { return b == GX_TB_ADDHALF ? 1 : b == GX_TB_SUBHALF ? -1 : 0; }

// Adds the two biases as steps of one half, the child's negated when the child is subtracted. Two
// add-halves sum to 2 and are refused, but a subtracted add-half cancels an own add-half to zero.
bool merge_bias(u8 own, u8 child, bool subtract, u8* out) {
  const int sum = bias_steps(own) + (subtract ? -bias_steps(child) : bias_steps(child));
  if (sum < -1 || sum > 1) return false;
  *out = sum == 1 ? GX_TB_ADDHALF : sum == -1 ? GX_TB_SUBHALF : GX_TB_ZERO;
  return true;
}

// A stage has room for one texture and one raster channel. Two stages can share them only if they
// name the same ones or one side names none.
bool conflict(const KPL_TETev* a, const KPL_TETev* b) {
  if (a->tex != nullptr && b->tex != nullptr && a->tex != b->tex) return true;
  if (a->chan != kUndef && b->chan != kUndef && a->chan != b->chan) return true;
  return false;
}

// A skip of -1 looks at all four inputs. Merging refuses when both sides hold constants, because a
// part has just one konst selector to read them through.
bool has_cnst(const KPL_TEArg* in, int skip) {
  for (int i = 0; i < 4; ++i) {
    if (i != skip && in[i].type == KPL_TE_CNST) return true;
  }
  return false;
}

// Fills only what the stage has left open, so conflict must have been ruled out before.
void take_order(KPL_TETev* t, const KPL_TETev* c) {
  if (t->tex == nullptr) t->tex = c->tex;
  if (t->chan == kUndef) t->chan = c->chan;
  if (t->tex_swap == kUndef) t->tex_swap = c->tex_swap;
  if (t->ras_swap == kUndef) t->ras_swap = c->ras_swap;
}

bool ksel_clash(const Part& p, const Part& c) {
  return p.ksel() != kUndef && c.ksel() != kUndef && p.ksel() != c.ksel();
}

// Takes a new reference for the copy. When merging, this has to come before the child is
// unreferenced, because the inputs copied are the child's own.
void copy_in(KPL_TEArg& to, const KPL_TEArg& from) {
  to = from;
  KPL_TExpRef(to.exp, to.sel);
}

// A child read through input A (or D, exchanged into A) folded into this stage.
bool merge_a(const Part& p) {
  KPL_TEArg* in = p.in();
  // With C zero this stage is D ± A, so a child without a D of its own can bring its A, B and C
  // into the three inputs.
  if ((p.op() != GX_TEV_ADD && p.op() != GX_TEV_SUB) || !zero(in[2])) return false;
  auto qualifies = [&](const KPL_TEArg& x) {
    if (x.type != KPL_TE_TEV || !is_tev(x.exp)) return false;
    if (!p.alpha && x.sel != KPL_TE_RGB) return false;
    const Part c = source_part(x);
    // Input A takes eight unsigned bits, so a child that may leave 0..1 would be read cut off; its
    // unlimited value must not take that place.
    return c.range() == 0 && zero(c.in()[3]) && !conflict(p.t, c.t) && !ksel_clash(p, c) &&
           !(has_cnst(in, 0) && has_cnst(c.in(), -1));
  };
  if (!qualifies(in[0])) {
    // Only an addition allows A and D to trade places. If the merge is refused later, the exchange
    // stays, and the sum is the same.
    if (p.op() != GX_TEV_ADD || !qualifies(in[3])) return false;
    if (in[0].type == KPL_TE_TEV && is_tev(in[0].exp)) {
      const Part a = source_part(in[0]);
      // The old A would now be read through D, which takes the wider signed value. A source that
      // leaves 0..1 unclamped would then give another result.
      if (a.range() != 0 && !a.clamp()) return false;
    }
    const KPL_TEArg tmp = in[0];
    in[0] = in[3];
    in[3] = tmp;
    // The first test left the old A out of the search for constants. It now sits in D and counts:
    // if it is a constant and the child has one too, the merge is refused here.
    if (!qualifies(in[0])) return false;
  }
  const KPL_TEArg child_in = in[0];
  const Part c = source_part(child_in);
  const bool subtract = p.op() == GX_TEV_SUB;
  if (subtract && is_compare(c.op())) return false;
  u8 bias;
  u8 scale;
  // An unscaled child needs only the biases joined. A scaled child has its scale applied before
  // this stage adds D or a bias, so it fits only if this stage has neither: (2x + d) is not 2(x +
  // d).
  if (c.scale() == GX_CS_SCALE_1) {
    if (!merge_bias(p.bias(), c.bias(), subtract, &bias)) return false;
    scale = p.scale();
  } else {
    if (!zero(in[3]) || p.bias() != GX_TB_ZERO || !merge_scale(p.scale(), c.scale(), &scale)) return false;
    bias = c.bias();
  }
  u8 op = c.op();
  if (subtract) op = op == GX_TEV_ADD ? GX_TEV_SUB : op == GX_TEV_SUB ? GX_TEV_ADD : op;
  p.op() = op;
  p.bias() = bias;
  p.scale() = scale;
  if (c.ksel() != kUndef) p.ksel() = c.ksel();
  // D stays as it is. The old A is the child itself, so its reference is dropped after the loop,
  // once the child's inputs and settings have been copied.
  for (int i = 0; i < 3; ++i) {
    const KPL_TEArg old = in[i];
    copy_in(in[i], c.in()[i]);
    if (i > 0) KPL_TExpUnref(old.exp, old.sel);
  }
  take_order(p.t, c.t);
  KPL_TExpUnref(child_in.exp, child_in.sel);
  return true;
}

bool merge_d(const Part& p) {
  KPL_TEArg* in = p.in();
  KPL_TEArg& d = in[3];
  if (d.type != KPL_TE_TEV || !is_tev(d.exp)) return false;
  if (!p.alpha && d.sel != KPL_TE_RGB) return false;
  const Part c = source_part(d);
  if (conflict(p.t, c.t) || ksel_clash(p, c) || (has_cnst(in, 3) && has_cnst(c.in(), -1))) return false;
  const KPL_TEArg child_in = d;
  if (c.clamp() && c.range()) {
    // A clamping child whose result may leave 0..1: only into a stage that just scales it.
    if (!zero(in[0]) || !zero(in[2]) || p.bias() != GX_TB_ZERO || p.scale() == GX_CS_DIVIDE_2) return false;
    u8 scale;
    if (!merge_scale(p.scale(), c.scale(), &scale)) return false;
    p.scale() = scale;
    p.bias() = c.bias();
    if (!p.clamp()) p.clamp() = c.clamp();
    p.op() = c.op();
    if (c.ksel() != kUndef) p.ksel() = c.ksel();
    for (int i = 0; i < 4; ++i) {
      const KPL_TEArg old = in[i];
      copy_in(in[i], c.in()[i]);
      KPL_TExpUnref(old.exp, old.sel);
    }
    take_order(p.t, c.t);
    return true;
  }
  const KPL_TEArg* cin = c.in();
  const bool child_mix = !zero(cin[0]) || !zero(cin[1]) || !zero(cin[2]);
  // The alpha part compares this stage's colour A and B, so the child's must not replace them.
  if (!p.alpha && p.t->a_op >= 8 && p.t->a_op <= 13 && child_mix) return false;
  u8 bias;
  u8 scale;
  if (c.scale() != GX_CS_SCALE_1) {
    if (!zero(in[0]) || !zero(in[1]) || !zero(in[2]) || p.bias() != GX_TB_ZERO) return false;
    if (!merge_scale(p.scale(), c.scale(), &scale)) return false;
    bias = c.bias();
  } else {
    // There is room for one blend, so either this stage or the child must have none. B is not
    // asked about, since with A and C zero it has no effect.
    const bool own_empty = zero(in[0]) && zero(in[2]);
    const bool child_empty = zero(cin[0]) && zero(cin[2]);
    if (!own_empty && !child_empty) return false;
    // D is added under both ADD and SUB, so the child's bias keeps its sign.
    if (!merge_bias(p.bias(), c.bias(), false, &bias)) return false;
    scale = p.scale();
  }
  p.bias() = bias;
  p.scale() = scale;
  copy_in(d, cin[3]);
  if (child_mix) {
    for (int i = 0; i < 3; ++i) {
      const KPL_TEArg old = in[i];
      copy_in(in[i], cin[i]);
      KPL_TExpUnref(old.exp, old.sel);
    }
    p.op() = c.op();
  }
  if (c.ksel() != kUndef) p.ksel() = c.ksel();
  take_order(p.t, c.t);
  KPL_TExpUnref(child_in.exp, child_in.sel);
  return true;
}

// Repeats because the inputs taken over from a child may themselves be children that fit. Both
// merges work out whether the result fits before they change operation, bias or scale.
bool simplify_by_merge(KPL_TETev* t) {
  bool changed = false;
  for (u32 guard = 0; guard < 64; ++guard) {
    bool merged = false;
    for (int alpha = 0; alpha < 2 && !merged; ++alpha) {
      const Part p{t, alpha != 0};
      if (p.op() == kUndef) continue;
      merged = merge_a(p) || merge_d(p);
    }
    if (!merged) break;
    changed = true;
  }
  return changed;
}

// Estimates whether the unclamped result can leave 0..1, with 256 standing for 1. D counts as one
// full value, and A, B and C together as another. D plus a blend is 512 and out of range; halved
// it is 256 and fits. The stage's own clamp is left for the readers to weigh.
void update_range(const Part& p) {
  const KPL_TEArg* in = p.in();
  int v = 0;
  bool out = false;
  if (!zero(in[3])) {
    if (in[3].type == KPL_TE_TEV && is_tev(in[3].exp)) {
      const Part s = source_part(in[3]);
      if (!s.clamp() && s.range()) out = true;
    }
    v += 256;
  }
  if (!zero(in[0]) || !zero(in[1]) || !zero(in[2])) {
    if (p.op() == GX_TEV_SUB) out = true;
    v += 256;
  }
  if (p.bias() == GX_TB_ADDHALF) v += 128;
  if (p.bias() == GX_TB_SUBHALF) out = true;
  switch (p.scale()) {
    case GX_CS_SCALE_2: v *= 2; break;
    case GX_CS_SCALE_4: v *= 4; break;
    case GX_CS_DIVIDE_2: v /= 2; break;
    default: break;
  }
  p.range() = (out || v > 256) ? 1 : 0;
}

// Works from the sources up. The ranges are set last because the stages that read this one consult
// them when they decide on bypassing or merging it.
s32 simplify(KPL_TExp* e) {
  if (!is_tev(e)) return 0;
  if (++s_simplify_visits > kMaxSimplifyVisits) {
    kpl::fault("TEV expression sharing");
    return 0;
  }
  KPL_TETev* t = &e->tev;
  // The inputs' own expressions first, by this same function; an input whose source only
  // passes on what it reads then reads that directly.
  const auto simplify_src = [](KPL_TETev* t) {
    bool changed = false;
    for (int alpha = 0; alpha < 2; ++alpha) {
      KPL_TEArg* ins = alpha ? t->a_in : t->c_in;
      for (int i = 0; i < 4; ++i) {
        KPL_TEArg& in = ins[i];
        if (in.type != KPL_TE_TEV || !is_tev(in.exp)) continue;
        changed |= simplify(in.exp) != 0;
        KPL_TETev* src = &in.exp->tev;
        const bool reads_color = !alpha && in.sel == KPL_TE_RGB;
        // The part read has no result, so the input becomes zero. This can let further rules fire
        // in simplify_this.
        if ((reads_color && src->c_op == kUndef) || (!reads_color && src->a_op == kUndef)) {
          release_zero(in);
          changed = true;
          continue;
        }
        if (alpha == 0 && in.sel != KPL_TE_RGB) continue;  // a colour input reading alpha is left as it is
        const Part sp{src, alpha != 0};
        if (!passes_d(sp)) continue;
        const KPL_TEArg d = sp.in()[3];
        KPL_TExp* const old = in.exp;
        const u8 old_sel = in.sel;
        switch (d.type) {
          case KPL_TE_TEV:
            // D takes the source's full result, so bypassing a clamp that really cuts something
            // would let the uncut value through. This continue, like those below, goes to the next
            // input and leaves this one as it was.
            if (i == 3 && sp.clamp() && sp.range()) continue;
            in = d;
            KPL_TExpRef(in.exp, in.sel);
            break;
          case KPL_TE_TEX:
            // The texture moves along with the input, so this stage must have none yet or the same
            // one. The raster case below works alike with the channel.
            if (t->tex != nullptr && t->tex != src->tex) continue;
            if (!alpha && t->tex_swap != kUndef && src->tex_swap != kUndef && t->tex_swap != src->tex_swap) continue;
            t->tex = src->tex;
            if (!alpha && t->tex_swap == kUndef) t->tex_swap = src->tex_swap;
            in = d;
            break;
          case KPL_TE_RAS:
            if (t->chan != kUndef && t->chan != src->chan) continue;
            if (!alpha && t->ras_swap != kUndef && src->ras_swap != kUndef && t->ras_swap != src->ras_swap) continue;
            t->chan = src->chan;
            if (!alpha && t->ras_swap == kUndef) t->ras_swap = src->ras_swap;
            in = d;
            break;
          case KPL_TE_IMM:
            in = d;
            KPL_TExpRef(in.exp, in.sel);
            break;
          default: continue;
        }
        // Dropped last, when the new input is already in place with its own reference.
        KPL_TExpUnref(old, old_sel);
        changed = true;
      }
    }
    return changed;
  };
  bool changed = simplify_src(t);
  changed |= simplify_this(t);
  changed |= simplify_by_merge(t);
  update_range(Part{t, false});
  update_range(Part{t, true});
  return changed ? 1 : 0;
}

// Runs once constants have become IMM or KONST inputs, and lets a stage read such a value directly
// instead of through a stage that only loads it. A KONST brings its selector along, so it is taken
// only if this part's selector is free or equal; an IMM needs none.
void simplify2(KPL_TETev* t) {
  for (int alpha = 0; alpha < 2; ++alpha) {
    const Part p{t, alpha != 0};
    KPL_TEArg* ins = p.in();
    for (int i = 0; i < 4; ++i) {
      KPL_TEArg& in = ins[i];
      if (in.type != KPL_TE_TEV || !is_tev(in.exp)) continue;
      if (!alpha && in.sel != KPL_TE_RGB) continue;
      const Part s = source_part(in);
      if (!passes_d(s)) continue;
      const KPL_TEArg d = s.in()[3];
      if (d.type == KPL_TE_KONST) {
        if (p.ksel() != kUndef && p.ksel() != s.ksel()) continue;
        p.ksel() = s.ksel();
      } else if (d.type != KPL_TE_IMM) {
        continue;
      }
      const KPL_TEArg old = in;
      copy_in(in, d);
      KPL_TExpUnref(old.exp, old.sel);
    }
  }
}

// ---- Dependency list and schedule ---------------------------------------------------------

s32 make_dag(KPL_TExp* root, Dag* list) {
  KPL_ASSERT_LINE(kTExpFile, __LINE__, is_tev(root), "root->type == KPL_TE_TEV");
  KPL_TExp* nodes[KPL_TEXP_MAX_NUM];
  u32 n = 0;
  nodes[n++] = root;
  // The node array doubles as the queue of a breadth-first walk, and a shared node is entered
  // once.
  for (u32 head = 0; head < n; ++head) {
    KPL_TETev* t = &nodes[head]->tev;
    for (int alpha = 0; alpha < 2; ++alpha) {
      for (int i = 0; i < 4; ++i) {
        const KPL_TEArg& in = alpha ? t->a_in[i] : t->c_in[i];
        if (in.type != KPL_TE_TEV || !is_tev(in.exp)) continue;
        bool seen = false;
        for (u32 k = 0; k < n; ++k) seen = seen || nodes[k] == in.exp;
        if (seen) continue;
        KPL_ASSERT_LINE(kTExpFile, __LINE__, n < KPL_TEXP_MAX_NUM, "num < KPL_TEXP_MAX_NUM");
        nodes[n++] = in.exp;
      }
    }
  }
  // Longest path from the root: relax until nothing grows (a DAG of at most 32 nodes).
  u32 depth[KPL_TEXP_MAX_NUM] = {};
  // The walk alone finds a node at its nearest reader. If the root reads X and Y, and X reads Y
  // too, Y must end at depth 2, behind X at 1. A cycle would grow forever, which the assertion on
  // depth catches.
  for (bool grew = true; grew;) {
    grew = false;
    for (u32 k = 0; k < n; ++k) {
      KPL_TETev* t = &nodes[k]->tev;
      for (int alpha = 0; alpha < 2; ++alpha) {
        for (int i = 0; i < 4; ++i) {
          const KPL_TEArg& in = alpha ? t->a_in[i] : t->c_in[i];
          if (in.type != KPL_TE_TEV || !is_tev(in.exp)) continue;
          for (u32 m = 0; m < n; ++m) {
            if (nodes[m] == in.exp && depth[m] < depth[k] + 1) {
              depth[m] = depth[k] + 1;
              grew = true;
              KPL_ASSERT_LINE(kTExpFile, __LINE__, depth[m] <= KPL_TEXP_MAX_NUM, "dag");
            }
          }
        }
      }
    }
  }
  // Stable sort by depth: the root stays first and every node before those it reads.
  u32 order[KPL_TEXP_MAX_NUM];
  u32 placed = 0;
  for (u32 dd = 0; placed < n; ++dd) {
    for (u32 k = 0; k < n; ++k) {
      if (depth[k] == dd) order[placed++] = k;
    }
  }
  for (u32 i = 0; i < n; ++i) {
    Dag& g = list[i];
    g = Dag{nodes[order[i]], u8(i), 0, 0, {}};
  }
  for (u32 i = 0; i < n; ++i) {
    KPL_TETev* t = &list[i].tev->tev;
    for (int alpha = 0; alpha < 2; ++alpha) {
      for (int k = 0; k < 4; ++k) {
        const KPL_TEArg& in = alpha ? t->a_in[k] : t->c_in[k];
        if (in.type != KPL_TE_TEV || !is_tev(in.exp)) continue;
        bool known = false;
        // A source read through several inputs of one stage counts once, so nb_ref is the number
        // of stages that read it and not the number of reads.
        for (u32 m = 0; m < list[i].nb_dep; ++m) known = known || list[i].depend[m] == in.exp;
        if (known) continue;
        u32 l = i;
        while (l < n && list[l].tev != in.exp) ++l;
        KPL_ASSERT_LINE(kTExpFile, __LINE__, l < n, "l < num");
        list[i].depend[list[i].nb_dep++] = in.exp;
        list[l].nb_ref += 1;
      }
    }
  }
  return s32(n);
}

s32 index_of(const Dag* list, u32 n, const KPL_TExp* e) {
  for (u32 i = 0; i < n; ++i) {
    if (list[i].tev == e) return s32(i);
  }
  return -1;
}

// Result registers for an order (execution order: order[n-1] first); the score, or a
// large value when the registers run out.
int assign_reg(const Dag* list, u32 n, const u8* order) {
  // Reads still outstanding for the value in each register; zero means the register is free.
  // Colour and alpha halves are handed out separately.
  int c_use[4] = {0, 0, 0, 0};
  int a_use[4] = {0, 0, 0, 0};
  int c_min = 4;
  int a_min = 4;
  for (int k = int(n) - 1; k >= 0; --k) {
    KPL_TETev* t = &list[order[k]].tev->tev;
    // The stage's reads are counted off before its own result is placed, so it may overwrite a
    // register that it is the last to read.
    for (int alpha = 0; alpha < 2; ++alpha) {
      for (int i = 0; i < 4; ++i) {
        const KPL_TEArg& in = alpha ? t->a_in[i] : t->c_in[i];
        if (in.type != KPL_TE_TEV || !is_tev(in.exp)) continue;
        const KPL_TETev* s = &in.exp->tev;
        if (!alpha && in.sel == KPL_TE_RGB) {
          if (s->c_dst < 4 && c_use[s->c_dst] > 0) c_use[s->c_dst] -= 1;
        } else if (s->a_dst < 4 && a_use[s->a_dst] > 0) {
          a_use[s->a_dst] -= 1;
        }
      }
    }
    t->c_dst = kUndef;
    t->a_dst = kUndef;
    if (t->c_ref > 0) {
      // Searches from PREV downwards, while constants later take the lowest free register, so the
      // two approach from opposite ends.
      int r = 3;
      while (r >= 0 && c_use[r] != 0) --r;
      if (r < 0) return 100;
      c_use[r] = t->c_ref;
      t->c_dst = u8(r);
      if (r < c_min) c_min = r;
    }
    if (t->a_ref > 0) {
      int r = 3;
      while (r >= 0 && a_use[r] != 0) --r;
      if (r < 0) return 100;
      a_use[r] = t->a_ref;
      t->a_dst = u8(r);
      if (r < a_min) a_min = r;
    }
  }
  // The number of registers reached in colour plus that in alpha. An order that gets by with PREV
  // alone scores 1 + 1 = 2.
  return (4 - c_min) + (4 - a_min);
}

// Depth-first search over orders that begin with the root and place a stage before those it reads,
// which is execution order backwards. The sets are bit masks over list indices: dep holds direct
// sources and full also the indirect ones.
struct Search {
  const Dag* list;
  u32 n;
  u32 dep[KPL_TEXP_MAX_NUM];
  u32 full[KPL_TEXP_MAX_NUM];
  u8 order[KPL_TEXP_MAX_NUM];
  u8 best[KPL_TEXP_MAX_NUM];
  int best_score = 5;
  u32 tried = 0;
  bool done = false;

  void place(u32 depth, u32 idx, u32 ready) {
    if (done) return;
    order[depth] = u8(idx);
    ready = (ready & ~(1u << idx)) | dep[idx];
    u32 pruned = ready;
    // A candidate that another candidate still reads, directly or not, has to wait. It drops out
    // here and comes back through dep when its reader is placed.
    for (u32 r = 0; r < n; ++r) {
      if ((ready & (1u << r)) == 0) continue;
      for (u32 o = 0; o < n; ++o) {
        if (o != r && (ready & (1u << o)) && (full[o] & (1u << r))) {
          pruned &= ~(1u << r);
          break;
        }
      }
    }
    ready = pruned;
    if (depth + 1 == n) {
      ++tried;
      // assign_reg writes the destinations into the stages, so after the search they belong to the
      // last order tried. That is why schedule runs it once more for the best one.
      const int score = assign_reg(list, n, order);
      if (score < best_score) {
        best_score = score;
        memcpy(best, order, n);
      }
      if (best_score <= 2 || tried >= kMaxOrders) done = true;
      return;
    }
    // With a single source that is ready, only that one is followed, so the source runs right
    // before its reader. This cuts the number of orders but also leaves some untried.
    if (__builtin_popcount(dep[idx]) == 1 && (ready & dep[idx])) {
      place(depth + 1, u32(__builtin_ctz(dep[idx])), ready);
      return;
    }
    for (u32 r = 0; r < n && !done; ++r) {
      if (ready & (1u << r)) place(depth + 1, r, ready);
    }
  }
};

// Orders the stages and assigns result registers; false when no order fits.
bool schedule(u32 n, const Dag* list, u8* order, Res* res) {
  Search s;
  s.list = list;
  s.n = n;
  for (u32 i = 0; i < n; ++i) {
    s.dep[i] = 0;
    for (u32 k = 0; k < list[i].nb_dep; ++k) {
      const s32 d = index_of(list, n, list[i].depend[k]);
      if (d >= 0) s.dep[i] |= 1u << d;
    }
    s.full[i] = s.dep[i];
  }
  // Extends full until it is transitive: if 0 reads 1 and 1 reads 2, full[0] grows from {1} to {1,
  // 2}.
  for (bool grew = true; grew;) {
    grew = false;
    for (u32 i = 0; i < n; ++i) {
      u32 f = s.full[i];
      for (u32 j = 0; j < n; ++j) {
        if (f & (1u << j)) f |= s.full[j];
      }
      if (f != s.full[i]) {
        s.full[i] = f;
        grew = true;
      }
    }
  }
  // The root is index 0 and goes first in the order, so it executes last.
  s.place(0, 0, 0);
  s_orders_tried += s.tried;
  // The search starts from 5, so only scores up to 4 are accepted, for example three colour
  // registers and one alpha register.
  if (s.best_score >= 5) return false;
  (void)assign_reg(list, n, s.best);
  memcpy(order, s.best, n);
  for (u32 k = 0; k < n; ++k) {
    KPL_TETev* t = &list[order[k]].tev->tev;
    if (t->c_dst != kUndef) {
      // Marks the register as taken so that no constant is put there afterwards.
      res->color[t->c_dst + 4] = 3;
      for (int i = 0; i < 4; ++i) {
        KPL_TEArg& in = t->c_in[i];
        if (in.type != KPL_TE_TEV || !is_tev(in.exp)) continue;
        // The argument names the register the source was given, so it can be set only after the
        // final assignment. A colour input that reads alpha takes the alpha argument of the
        // source's a_dst.
        in.arg = in.sel == KPL_TE_RGB ? kColorArg[in.exp->tev.c_dst & 3] : kColorAlphaArg[in.exp->tev.a_dst & 3];
      }
    }
    if (t->a_dst != kUndef) {
      res->alpha[t->a_dst + 4] = 1;
      for (int i = 0; i < 4; ++i) {
        KPL_TEArg& in = t->a_in[i];
        if (in.type != KPL_TE_TEV || !is_tev(in.exp)) continue;
        in.arg = kAlphaArg[in.exp->tev.a_dst & 3];
      }
    }
  }
  return true;
}

// ---- Constant registers ------------------------------------------------------------------

int assign_color_reg(Res* res, KPL_TEArg& in) {
  // Gives the constant a TEV register, or reuses the one it has. A slot below 4 means it already
  // lives in a konst register and cannot be read this way. A single value goes into a register's
  // alpha half, hence component index 3.
  KPL_TECnst* c = &in.exp->cnst;
  int slot = c->reg;
  if (slot != kUndef) {
    if (slot < 4) return -1;
  } else if (c->comp == KPL_TE_RGB) {
    slot = 4;
    while (slot < 8 && res->color[slot] != 0) ++slot;
    if (slot == 8) return -1;
    res->color[slot] = 3;
    c->reg = u8(slot);
    c->idx = 0;
  } else {
    slot = 4;
    while (slot < 8 && res->alpha[slot] != 0) ++slot;
    if (slot == 8) return -1;
    res->alpha[slot] = 1;
    c->reg = u8(slot);
    c->idx = 3;
  }
  // The input now counts as a plain register read, which simplify2 can pass on without a konst
  // selector.
  in.type = KPL_TE_IMM;
  in.arg = c->comp == KPL_TE_RGB ? kColorArg[slot - 4] : kColorAlphaArg[slot - 4];
  return 0;
}

int assign_alpha_reg(Res* res, KPL_TEArg& in) {
  KPL_TECnst* c = &in.exp->cnst;
  int slot = c->reg;
  if (slot != kUndef) {
    if (slot < 4) return -1;
  } else {
    slot = 4;
    while (slot < 8 && res->alpha[slot] != 0) ++slot;
    if (slot == 8) return -1;
    res->alpha[slot] = 1;
    c->reg = u8(slot);
    c->idx = 3;
  }
  in.type = KPL_TE_IMM;
  in.arg = kAlphaArg[slot - 4];
  return 0;
}

// A konst slot and component for a single value: the alpha of register 1, 2 or 3, then
// a free colour component of the first register with one.
bool konst_single(Res* res, int* slot, int* idx) {
  // Register 0 is left out here; its colour components are used from the second loop on.
  for (int r = 1; r < 4; ++r) {
    if (res->alpha[r] == 0) {
      res->alpha[r] = 1;
      *slot = r;
      *idx = 3;
      return true;
    }
  }
  for (int r = 0; r < 4; ++r) {
    // The count doubles as the index of the next free component. With the three alphas gone, the
    // next values take red, green and blue of register 0 in turn; a register holding a whole
    // colour stands at 3 and is passed over.
    if (res->color[r] < 3) {
      *slot = r;
      *idx = res->color[r];
      res->color[r] += 1;
      return true;
    }
  }
  return false;
}

int assign_konst(Res* res, KPL_TEArg& in, u8& ksel, bool alpha) {
  KPL_TECnst* c = &in.exp->cnst;
  u8 sel;
  if (c->reg != kUndef) {
    if (c->reg >= 4) return -1;
    // Selectors for single components run through the four registers first and then on to the next
    // component: register 2 with component 3 is K0_R + 2 + 12 = K0_R + 14.
    sel = c->comp == KPL_TE_RGB && !alpha ? u8(GX_TEV_KCSEL_K0 + c->reg) : u8(GX_TEV_KCSEL_K0_R + c->reg + 4 * c->idx);
    if (ksel != kUndef && ksel != sel) return -1;
  } else {
    // The part's one selector is already spoken for, so this fails before anything is reserved and
    // the caller can try a TEV register.
    if (ksel != kUndef) return -1;
    if (c->comp == KPL_TE_RGB && !alpha) {
      // A whole colour needs a register with no component taken, not even by a single value.
      int r = 0;
      while (r < 4 && res->color[r] != 0) ++r;
      if (r == 4) return -1;
      res->color[r] = 3;
      c->reg = u8(r);
      c->idx = 0;
      sel = u8(GX_TEV_KCSEL_K0 + r);
    } else {
      int r;
      int idx;
      if (!konst_single(res, &r, &idx)) return -1;
      c->reg = u8(r);
      c->idx = u8(idx);
      sel = u8(GX_TEV_KCSEL_K0_R + r + 4 * idx);
    }
  }
  ksel = sel;
  in.type = KPL_TE_KONST;
  in.arg = alpha ? u8(GX_CA_KONST) : u8(GX_CC_KONST);
  return 0;
}

int assign_part(Res* res, const Part& p) {
  KPL_TEArg* in = p.in();
  // A stage that merely loads a constant. It tries a TEV register first, as simplify2 can then
  // always hand the value to readers whose selector is in use.
  const bool pass_cnst = p.op() == GX_TEV_ADD && zero(in[0]) && zero(in[1]) && p.bias() == GX_TB_ZERO &&
                         p.scale() == GX_CS_SCALE_1 && in[3].type == KPL_TE_CNST;
  auto reg = [&](KPL_TEArg& a) { return p.alpha ? assign_alpha_reg(res, a) : assign_color_reg(res, a); };
  if (p.ksel() != kUndef && !pass_cnst) {
    for (int i = 0; i < 4; ++i) {
      if (in[i].type == KPL_TE_CNST && reg(in[i]) < 0) return -1;
    }
    return 0;
  }
  if (pass_cnst) {
    if (reg(in[3]) >= 0) return 0;
    return assign_konst(res, in[3], p.ksel(), p.alpha);
  }
  // The first constant normally gets the konst selector. A second one can share it only if it
  // resolves to the same selector; otherwise it needs a TEV register.
  for (int i = 0; i < 4; ++i) {
    if (in[i].type != KPL_TE_CNST) continue;
    if (assign_konst(res, in[i], p.ksel(), p.alpha) >= 0) continue;
    if (reg(in[i]) < 0) return -1;
  }
  return 0;
}

// Parts that nothing reads get no registers. A negative result means that neither register file
// could take some constant.
int assign_consts(Res* res, KPL_TETev* t) {
  if (t->c_ref > 0 && assign_part(res, Part{t, false}) < 0) return -1;
  if (t->a_ref > 0 && assign_part(res, Part{t, true}) < 0) return -1;
  return 0;
}

// ---- Stage descriptions ----------------------------------------------------------------

KPL_TevDesc* make_desc(u32 stage, KPL_TETev* t, bool* c_prev, bool* a_prev) {
  // The allocation is the larger KPL_TExpTevDesc, which also carries the texture object; the
  // returned pointer is to the descriptor inside it.
  auto* d = static_cast<KPL_TExpTevDesc*>(KPL_MemAlloc(sizeof(KPL_TExpTevDesc)));
  KPL_ASSERT_LINE(kTExpFile, __LINE__, d != nullptr, "tevdesc");
  memset(d, 0, sizeof *d);
  KPL_TevConf& c = d->desc.u.tevconf;
  d->desc.flags = 1;
  d->desc.stage = stage;
  d->tobj = t->tex;
  d->desc.coord = GX_TEXCOORD_NULL;
  d->desc.map = GX_TEXMAP_NULL;
  d->desc.color = t->chan;
  // Unset swaps, selectors, scales and biases become 0.
  auto or0 = [](u8 v) { return v == kUndef ? 0u : u32(v); };
  c.ras_swap = or0(t->ras_swap);
  c.tex_swap = or0(t->tex_swap);
  c.kcsel = or0(t->kcsel);
  c.kasel = or0(t->kasel);
  c.swap_red = t->swap_red == kUndef ? GX_CH_RED : t->swap_red;
  c.swap_green = t->swap_green == kUndef ? GX_CH_GREEN : t->swap_green;
  c.swap_blue = t->swap_blue == kUndef ? GX_CH_BLUE : t->swap_blue;
  c.swap_alpha = t->swap_alpha == kUndef ? GX_CH_ALPHA : t->swap_alpha;
  c.mode = 0;
  const bool alpha_compare = t->a_op >= 8 && t->a_op <= 13;
  if (t->c_op == kUndef || (t->c_ref == 0 && !alpha_compare)) {
    c.clr_op = GX_TEV_ADD;
    c.clr_a = c.clr_b = c.clr_c = GX_CC_ZERO;
    // An idle colour half still has to write somewhere. It copies PREV onto itself, so that a
    // value an earlier stage left there survives, or writes zero if none has been written.
    c.clr_d = *c_prev ? GX_CC_CPREV : GX_CC_ZERO;
    c.clr_scale = GX_CS_SCALE_1;
    c.clr_bias = GX_TB_ZERO;
    c.clr_clamp = 0;
    c.clr_out_reg = GX_TEVPREV;
    *c_prev = true;
  } else {
    c.clr_op = t->c_op;
    // Inputs emptied by set_zero have an unset argument, which becomes the GX zero input.
    c.clr_a = t->c_in[0].arg == kUndef ? GX_CC_ZERO : t->c_in[0].arg;
    c.clr_b = t->c_in[1].arg == kUndef ? GX_CC_ZERO : t->c_in[1].arg;
    c.clr_c = t->c_in[2].arg == kUndef ? GX_CC_ZERO : t->c_in[2].arg;
    c.clr_d = t->c_in[3].arg == kUndef ? GX_CC_ZERO : t->c_in[3].arg;
    c.clr_scale = or0(t->c_scale);
    c.clr_bias = or0(t->c_bias);
    // Only a clamp of exactly 1 turns clamping on, so an unset one leaves it off.
    c.clr_clamp = t->c_clamp == 1 ? 1 : 0;
    KPL_ASSERT_LINE(kTExpFile, __LINE__, t->c_dst != kUndef, "tev->c_dst != KPL_TE_UNDEF");
    c.clr_out_reg = kOutReg[t->c_dst & 3];
    if (c.clr_out_reg == GX_TEVPREV) *c_prev = true;
  }
  if (t->a_op == kUndef || t->a_ref == 0) {
    c.alpha_op = GX_TEV_ADD;
    c.alpha_a = c.alpha_b = c.alpha_c = GX_CA_ZERO;
    c.alpha_d = *a_prev ? GX_CA_APREV : GX_CA_ZERO;
    c.alpha_scale = GX_CS_SCALE_1;
    c.alpha_bias = GX_TB_ZERO;
    c.alpha_clamp = 0;
    c.alpha_out_reg = GX_TEVPREV;
    *a_prev = true;
  } else {
    c.alpha_op = t->a_op;
    c.alpha_a = t->a_in[0].arg == kUndef ? GX_CA_ZERO : t->a_in[0].arg;
    c.alpha_b = t->a_in[1].arg == kUndef ? GX_CA_ZERO : t->a_in[1].arg;
    c.alpha_c = t->a_in[2].arg == kUndef ? GX_CA_ZERO : t->a_in[2].arg;
    c.alpha_d = t->a_in[3].arg == kUndef ? GX_CA_ZERO : t->a_in[3].arg;
    c.alpha_scale = or0(t->a_scale);
    c.alpha_bias = or0(t->a_bias);
    c.alpha_clamp = t->a_clamp == 1 ? 1 : 0;
    KPL_ASSERT_LINE(kTExpFile, __LINE__, t->a_dst != kUndef, "tev->a_dst != KPL_TE_UNDEF");
    c.alpha_out_reg = kOutReg[t->a_dst & 3];
    if (c.alpha_out_reg == GX_TEVPREV) *a_prev = true;
  }
  return &d->desc;
}

}  // namespace

extern "C" {

// Returns the number of stages, or 0 with a null *tevdesc when no order fits. In both cases *list
// is replaced by what remains after its TEV and CNST entries went through KPL_TExpFreeList, so the
// caller must not go on using the old value.
s32 KPL_TExpCompile(KPL_TExp* root, KPL_TevDesc** tevdesc, KPL_TExp** list) {
  KPL_ASSERT_LINE(kTExpFile, __LINE__, tevdesc != nullptr, "tevdesc");
  KPL_ASSERT_LINE(kTExpFile, __LINE__, list != nullptr, "list");
  Res res;
  memset(&res, 0, sizeof res);
  s_orders_tried = 0;
  s_simplify_visits = 0;
  // These stand for the reader of the final result. Without them simplify would find the root
  // unread and empty it, and assign_reg would give it no register.
  KPL_TExpRef(root, KPL_TE_RGB);
  KPL_TExpRef(root, KPL_TE_A);
  simplify(root);
  Dag dag[KPL_TEXP_MAX_NUM];
  u8 order[KPL_TEXP_MAX_NUM];
  u32 n = u32(make_dag(root, dag));
  bool scheduled = schedule(n, dag, order, &res);
  if (scheduled) {
    for (u32 k = 0; k < n; ++k) {
      // Needs the first schedule, which has marked the registers that stage results occupy.
      const int val = assign_consts(&res, &dag[order[k]].tev->tev);
      KPL_ASSERT_LINE(kTExpFile, __LINE__, val >= 0, "val >= 0");
    }
    // Goes in execution order, so a source has been rewritten before its readers look at it and a
    // chain of loads collapses in one pass.
    for (int k = int(n) - 1; k >= 0; --k) simplify2(&dag[order[k]].tev->tev);
    // Stages bypassed by simplify2 are no longer reached from the root. The list is built anew
    // without them, and the results get new registers and input arguments.
    n = u32(make_dag(root, dag));
    scheduled = schedule(n, dag, order, &res);
  }
  KPL_TevDesc* result = nullptr;
  s32 stages = 0;
  if (scheduled) {
    bool c_prev = false;
    bool a_prev = false;
    // Stage 0 is the last entry of the order. Each descriptor is put in front of the list, so its
    // head is the final stage and next leads to earlier ones. The two flags must run through the
    // stages in this same order.
    for (u32 i = 0; i < n; ++i) {
      KPL_TevDesc* d = make_desc(i, &dag[order[n - 1 - i]].tev->tev, &c_prev, &a_prev);
      d->next = result;
      result = d;
    }
    stages = s32(n);
  } else {
    OSReport(
        "[kpl] no TEV stage order fits the registers (%u orders tried); the material draws with the "
        "pass-through stage\n",
        unsigned(s_orders_tried));
  }
  *list = KPL_TExpFreeList(*list, KPL_TE_TEV, 1);
  *list = KPL_TExpFreeList(*list, KPL_TE_CNST, 0);
  *tevdesc = result;
  return stages;
}

u32 KPL_TExpLastOrdersTried(void) { return s_orders_tried; }

}  // extern "C"
