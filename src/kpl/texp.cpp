// TEV expressions: building nodes and their inputs, reference counts, freeing, and the
// set-up that loads constants and programs the compiled stages.
#include <string.h>

#include "kpl/state.h"
#include "kpl/texp.h"
#include "kpl/tobj.h"
#include "kpl_internal.h"
#include "pelorin/gx.h"
#include "pelorin/os_stubs.h"

namespace {

// Builds a graph of TEV nodes and constants, then loads the constants and programs the stages
// described for it. New nodes go to the front of a list whose head the caller holds, while inputs
// point from node to node and are counted through KPL_TExpRef and KPL_TExpUnref. A node's
// operation has to be set before it feeds another node, because the input functions check its
// clamp. KPL_TExpFreeList uses the counts to drop what nothing reads any more. When drawing,
// KPL_TExpSetupTev reads the constants through their pointers, so changed values take effect
// without rebuilding the graph.
constexpr const char* kTExpFile = "src/kpl/texp";

bool is_tev(const KPL_TExp* t) { return KPL_TExpGetType(t) == KPL_TE_TEV; }

void check_node(const KPL_TExp* t) {
  KPL_ASSERT_LINE(kTExpFile, __LINE__, t != nullptr && is_tev(t), "t && t->type == KPL_TE_TEV");
}

// Called for the eighths that need a konst selection; 0, 1 and 4/8 are handled before, so the
// default can only be 7/8.
u8 fraction_kcsel(u32 sel) {
  switch (sel) {
    case KPL_TE_1_8: return GX_TEV_KCSEL_1_8;
    case KPL_TE_2_8: return GX_TEV_KCSEL_2_8;
    case KPL_TE_3_8: return GX_TEV_KCSEL_3_8;
    case KPL_TE_5_8: return GX_TEV_KCSEL_5_8;
    case KPL_TE_6_8: return GX_TEV_KCSEL_6_8;
    default: return GX_TEV_KCSEL_7_8;
  }
}

// The GX codes fall as the fraction rises, and the eighths must be consecutive selectors: one that
// is 2 above KPL_TE_1_8 gives GX_TEV_KASEL_1_8 minus 2.
u8 fraction_kasel(u32 sel) { return sel == KPL_TE_1 ? u8(GX_TEV_KASEL_1) : u8(GX_TEV_KASEL_1_8 - (sel - KPL_TE_1_8)); }

// Fills one of the inputs a to d, numbered 0 to 3. A fraction selector wins over exp, which is
// then neither stored nor counted. For TEV and constant inputs arg stays KPL_TE_UNDEF, as no
// register is chosen here.
void set_color_input(KPL_TETev* t, int i, u32 sel, KPL_TExp* exp) {
  KPL_TEArg& in = t->c_in[i];
  // The old input is remembered and released only at the end. If the same node is set again, its
  // count goes up before it comes down and never touches 0, which would release that node's own
  // inputs.
  KPL_TExp* const prev_exp = in.exp;
  const u8 prev_sel = in.sel;
  in.type = static_cast<u8>(KPL_TExpGetType(exp));
  in.sel = static_cast<u8>(sel);
  in.exp = exp;
  in.arg = KPL_TE_UNDEF;
  if (sel >= KPL_TE_0 && sel <= KPL_TE_7_8) {
    in.exp = nullptr;
    if (sel == KPL_TE_0) {
      in.type = KPL_TE_ZERO;
      in.arg = GX_CC_ZERO;
    } else if (sel == KPL_TE_1) {
      in.type = KPL_TE_IMM;
      in.arg = GX_CC_ONE;
    } else if (sel == KPL_TE_4_8) {
      // One and one half have their own GX inputs and so leave the konst selection free.
      in.type = KPL_TE_IMM;
      in.arg = GX_CC_HALF;
    } else {
      in.type = KPL_TE_KONST;
      in.arg = GX_CC_KONST;
      const u8 k = fraction_kcsel(sel);
      // A stage has a single colour konst selection. Two inputs of 1/8 can share it, but 1/8 and
      // 3/8 in one stage end in the panic.
      if (t->kcsel == KPL_TE_UNDEF) {
        t->kcsel = k;
      } else if (t->kcsel != k) {
        OSReport("tev can't select multiple konst input.\n");
        KPL_Panic(kTExpFile, __LINE__, "tev can't select multiple konst input.\n");
      }
    }
  } else {
    switch (in.type) {
      case KPL_TE_ZERO:
        in.sel = KPL_TE_0;
        in.arg = GX_CC_ZERO;
        break;
      case KPL_TE_TEV:
        KPL_ASSERT_LINE(kTExpFile, __LINE__, sel == KPL_TE_RGB || sel == KPL_TE_A,
                        "sel == KPL_TE_RGB || sel == KPL_TE_A");
        // Inputs a, b and c take 8-bit unsigned values, so the node feeding them must clamp its
        // result; d also accepts the wider signed range.
        if (i < 3) {
          KPL_ASSERT_LINE(kTExpFile, __LINE__, sel == KPL_TE_RGB ? exp->tev.c_clamp == 1 : exp->tev.a_clamp == 1,
                          "exp->tev.c_clamp || exp->tev.a_clamp");
        }
        KPL_TExpRef(exp, sel);
        break;
      case KPL_TE_TEX:
      case KPL_TE_RAS: {
        const bool tex = in.type == KPL_TE_TEX;
        // A stage has one swap table for the texture and one for the raster colour. The first
        // colour input fixes it, with KPL_TE_RGB giving table 0, and later inputs from that source
        // must ask for the same one. Reading alpha does not touch the choice.
        u8& swap = tex ? t->tex_swap : t->ras_swap;
        if (sel == KPL_TE_A) {
          in.arg = tex ? GX_CC_TEXA : GX_CC_RASA;
        } else {
          KPL_ASSERT_LINE(kTExpFile, __LINE__, sel >= KPL_TE_RGB && sel <= KPL_TE_B, "sel <= KPL_TE_B");
          const u8 table = static_cast<u8>(sel - KPL_TE_RGB);
          if (swap == KPL_TE_UNDEF) {
            swap = table;
          } else {
            KPL_ASSERT_LINE(kTExpFile, __LINE__, swap == table, "swap == table");
          }
          in.arg = tex ? GX_CC_TEXC : GX_CC_RASC;
        }
        break;
      }
      case KPL_TE_CNST:
        // The constant's own component replaces the caller's selector, so the later release uses
        // the same one as the count taken here.
        in.sel = exp->cnst.comp;
        KPL_TExpRef(exp, exp->cnst.comp);
        break;
      default: KPL_ASSERT_LINE(kTExpFile, __LINE__, false, "0");
    }
  }
  KPL_TExpUnref(prev_exp, prev_sel);
}

// Works as set_color_input does, but nodes and textures may deliver only their alpha, and no swap
// table is chosen.
void set_alpha_input(KPL_TETev* t, int i, u32 sel, KPL_TExp* exp) {
  KPL_TEArg& in = t->a_in[i];
  KPL_TExp* const prev_exp = in.exp;
  const u8 prev_sel = in.sel;
  in.type = static_cast<u8>(KPL_TExpGetType(exp));
  in.sel = static_cast<u8>(sel);
  in.exp = exp;
  in.arg = KPL_TE_UNDEF;
  if (sel == KPL_TE_0) {
    in.type = KPL_TE_ZERO;
    in.arg = GX_CA_ZERO;
    in.exp = nullptr;
  } else if (sel >= KPL_TE_1 && sel <= KPL_TE_7_8) {
    in.exp = nullptr;
    in.type = KPL_TE_KONST;
    in.arg = GX_CA_KONST;
    const u8 k = fraction_kasel(sel);
    if (t->kasel == KPL_TE_UNDEF) {
      t->kasel = k;
    } else {
      KPL_ASSERT_LINE(kTExpFile, __LINE__, t->kasel == k, "tev->kasel == kasel");
    }
  } else {
    switch (in.type) {
      case KPL_TE_ZERO:
        in.sel = KPL_TE_0;
        in.arg = GX_CA_ZERO;
        break;
      case KPL_TE_TEV:
        KPL_ASSERT_LINE(kTExpFile, __LINE__, sel == KPL_TE_A, "sel == KPL_TE_A");
        if (i < 3) KPL_ASSERT_LINE(kTExpFile, __LINE__, exp->tev.a_clamp == 1, "exp->tev.a_clamp");
        KPL_TExpRef(exp, sel);
        break;
      case KPL_TE_TEX:
        KPL_ASSERT_LINE(kTExpFile, __LINE__, sel == KPL_TE_A, "sel == KPL_TE_A");
        in.arg = GX_CA_TEXA;
        break;
      case KPL_TE_RAS: in.arg = GX_CA_RASA; break;
      case KPL_TE_CNST:
        KPL_ASSERT_LINE(kTExpFile, __LINE__, sel == KPL_TE_A || sel == KPL_TE_X, "sel == KPL_TE_A || sel == KPL_TE_X");
        // An alpha input is one value, so the constant must have been created as a single
        // component.
        KPL_ASSERT_LINE(kTExpFile, __LINE__, exp->cnst.comp == KPL_TE_X, "exp->cnst.comp == KPL_TE_X");
        in.sel = KPL_TE_X;
        KPL_TExpRef(exp, KPL_TE_X);
        break;
      default: KPL_ASSERT_LINE(kTExpFile, __LINE__, false, "0");
    }
  }
  KPL_TExpUnref(prev_exp, prev_sel);
}

void free_node(KPL_TExp* e) { KPL_Free(e); }

// One byte of a constant's value by its type: integers are colour levels, floats 0..1.
u8 level(const void* val, u32 ctype, u32 index, bool signed32) {
  switch (ctype) {
    case KPL_TE_U8: return static_cast<const u8*>(val)[index];
    // Integers above a byte are capped, not wrapped: 300 becomes 255.
    case KPL_TE_U16: {
      const u16 v = static_cast<const u16*>(val)[index];
      return v > 255 ? 255 : u8(v);
    }
    case KPL_TE_U32: {
      const u32 v = static_cast<const u32*>(val)[index];
      // Single-component constants are read as signed, so -1 gives 0; read as unsigned it would
      // give 255.
      if (signed32) {
        const s32 s = static_cast<s32>(v);
        return s < 0 ? 0 : s > 255 ? 255 : u8(s);
      }
      return v > 255 ? 255 : u8(v);
    }
    case KPL_TE_F32:
    case KPL_TE_F64: {
      const f64 f =
          ctype == KPL_TE_F32 ? f64(static_cast<const f32*>(val)[index]) : static_cast<const f64*>(val)[index];
      const f64 scaled = f * 255.0;
      // The negated test also catches not-a-number and returns 0 before the cast. In range, 0.5
      // gives 127.
      if (!(scaled > 0.0)) return 0;
      return scaled >= 255.0 ? 255 : u8(s32(scaled));
    }
    default: return 0;
  }
}

}  // namespace

extern "C" {

// The new node has no references and becomes the head of the list.
KPL_TExp* KPL_TExpTev(KPL_TExp** list) {
  KPL_ASSERT_LINE(kTExpFile, __LINE__, list != nullptr, "list");
  auto* t = static_cast<KPL_TExp*>(KPL_MemAlloc(sizeof(KPL_TExp)));
  KPL_ASSERT_LINE(kTExpFile, __LINE__, t != nullptr, "texp");
  // All-ones bytes mark the konst selections and swap tables as unset for the input functions. The
  // clamps are not 1 either, so a node without an operation fails the clamp check when used as
  // input a, b or c.
  memset(t, 0xFF, sizeof *t);
  t->tev.type = KPL_TE_TEV;
  t->tev.c_ref = 0;
  t->tev.a_ref = 0;
  t->tev.swap_red = GX_CH_RED;
  t->tev.swap_green = GX_CH_GREEN;
  t->tev.swap_blue = GX_CH_BLUE;
  t->tev.swap_alpha = GX_CH_ALPHA;
  t->tev.tex = nullptr;
  // These must be null, since setting an input first takes the old pointer and later releases it.
  for (int i = 0; i < 4; ++i) {
    t->tev.c_in[i].exp = nullptr;
    t->tev.a_in[i].exp = nullptr;
  }
  t->tev.next = *list;
  *list = t;
  return t;
}

// Constants are shared by address and component, not by value. The pointer is kept and read again
// at set-up, so val must outlive the node. KPL_TE_0 returns null, which the other functions treat
// as a zero input.
KPL_TExp* KPL_TExpCnst(void* val, u32 comp, u32 ctype, KPL_TExp** list) {
  KPL_ASSERT_LINE(kTExpFile, __LINE__, list != nullptr, "list");
  if (comp == KPL_TE_0) return nullptr;
  for (KPL_TExp* e = *list; e != nullptr; e = e->head.next) {
    if (e->head.type == KPL_TE_CNST && e->cnst.val == val && e->cnst.comp == comp) {
      // Sharing works only if both users read the memory as the same type.
      KPL_ASSERT_LINE(kTExpFile, __LINE__, e->cnst.ctype == ctype, "texp->cnst.ctype == ctype");
      return e;
    }
  }
  auto* c = static_cast<KPL_TExp*>(KPL_MemAlloc(sizeof(KPL_TExp)));
  KPL_ASSERT_LINE(kTExpFile, __LINE__, c != nullptr, "texp");
  memset(c, 0, sizeof *c);
  c->cnst.type = KPL_TE_CNST;
  c->cnst.val = val;
  c->cnst.comp = static_cast<u8>(comp);
  c->cnst.ctype = static_cast<u8>(ctype);
  // Until a register is given, KPL_TExpSetReg passes over this constant.
  c->cnst.reg = KPL_TE_UNDEF;
  c->cnst.idx = KPL_TE_UNDEF;
  c->cnst.ref = 0;
  c->cnst.range = 0;
  c->cnst.next = *list;
  *list = c;
  return c;
}

void KPL_TExpColorOp(KPL_TExp* t, u32 op, u32 bias, u32 scale, u8 clamp) {
  check_node(t);
  t->tev.c_op = static_cast<u8>(op);
  // Stored as exactly 1, because the input checks compare with 1.
  t->tev.c_clamp = clamp != 0 ? 1 : 0;
  // Bias and scale are kept for add and subtract; for the compare operations they are stored as 0.
  const bool arith = op == GX_TEV_ADD || op == GX_TEV_SUB;
  t->tev.c_bias = arith ? static_cast<u8>(bias) : 0;
  t->tev.c_scale = arith ? static_cast<u8>(scale) : 0;
}

void KPL_TExpAlphaOp(KPL_TExp* t, u32 op, u32 bias, u32 scale, u8 clamp) {
  check_node(t);
  t->tev.a_op = static_cast<u8>(op);
  t->tev.a_clamp = clamp != 0 ? 1 : 0;
  const bool arith = op == GX_TEV_ADD || op == GX_TEV_SUB;
  t->tev.a_bias = arith ? static_cast<u8>(bias) : 0;
  t->tev.a_scale = arith ? static_cast<u8>(scale) : 0;
}

// Replaces the straight red, green, blue, alpha order that KPL_TExpTev sets.
void fn_801B6DC0(KPL_TExp* t, u32 red, u32 green, u32 blue, u32 alpha) {
  check_node(t);
  t->tev.swap_red = static_cast<u8>(red);
  t->tev.swap_green = static_cast<u8>(green);
  t->tev.swap_blue = static_cast<u8>(blue);
  t->tev.swap_alpha = static_cast<u8>(alpha);
}

// Inputs are set in the order a to d, so the first to need a konst or swap choice fixes it for the
// rest. Calling this again releases the former inputs, but the choices already made stay in the
// node.
void KPL_TExpColorIn(KPL_TExp* t, u32 sel_a, KPL_TExp* exp_a, u32 sel_b, KPL_TExp* exp_b, u32 sel_c, KPL_TExp* exp_c,
                     u32 sel_d, KPL_TExp* exp_d) {
  check_node(t);
  set_color_input(&t->tev, 0, sel_a, exp_a);
  set_color_input(&t->tev, 1, sel_b, exp_b);
  set_color_input(&t->tev, 2, sel_c, exp_c);
  set_color_input(&t->tev, 3, sel_d, exp_d);
}

void KPL_TExpAlphaIn(KPL_TExp* t, u32 sel_a, KPL_TExp* exp_a, u32 sel_b, KPL_TExp* exp_b, u32 sel_c, KPL_TExp* exp_c,
                     u32 sel_d, KPL_TExp* exp_d) {
  check_node(t);
  set_alpha_input(&t->tev, 0, sel_a, exp_a);
  set_alpha_input(&t->tev, 1, sel_b, exp_b);
  set_alpha_input(&t->tev, 2, sel_c, exp_c);
  set_alpha_input(&t->tev, 3, sel_d, exp_d);
}

// The texture pointer is stored without taking a reference here.
void KPL_TExpOrder(KPL_TExp* t, KPL_TObj* tobj, u32 chan) {
  check_node(t);
  t->tev.tex = tobj;
  t->tev.chan = static_cast<u8>(chan);
}

// Colour and alpha results are counted apart; any selector other than KPL_TE_RGB counts as alpha.
// Null and the texture and raster markers have no count.
void KPL_TExpRef(KPL_TExp* e, u32 sel) {
  switch (KPL_TExpGetType(e)) {
    case KPL_TE_TEV:
      if (sel == KPL_TE_RGB) {
        e->tev.c_ref += 1;
      } else {
        e->tev.a_ref += 1;
      }
      break;
    case KPL_TE_CNST: e->cnst.ref = static_cast<u8>(e->cnst.ref + 1); break;
    default: break;
  }
}

void KPL_TExpUnref(KPL_TExp* e, u32 sel) {
  switch (KPL_TExpGetType(e)) {
    case KPL_TE_TEV: {
      s32& count = sel == KPL_TE_RGB ? e->tev.c_ref : e->tev.a_ref;
      if (count > 0) count -= 1;
      // Once neither result is read, the node's own inputs are released in turn, down through the
      // graph. Nothing is freed here; that is left to KPL_TExpFreeList.
      if (e->tev.c_ref == 0 && e->tev.a_ref == 0) {
        for (int i = 0; i < 4; ++i) {
          KPL_TExpUnref(e->tev.c_in[i].exp, e->tev.c_in[i].sel);
          KPL_TExpUnref(e->tev.a_in[i].exp, e->tev.a_in[i].sel);
        }
      }
      break;
    }
    case KPL_TE_CNST:
      if (e->cnst.ref > 0) e->cnst.ref = static_cast<u8>(e->cnst.ref - 1);
      break;
    default: break;
  }
}

// The texture and raster markers are not real nodes, so they and null are sorted out before the
// type field is read.
KPL_TExpType KPL_TExpGetType(const KPL_TExp* e) {
  if (e == nullptr) return KPL_TE_ZERO;
  if (e == KPL_TEXP_TEX) return KPL_TE_TEX;
  if (e == KPL_TEXP_RAS) return KPL_TE_RAS;
  return static_cast<KPL_TExpType>(e->head.type);
}

// With all set, nodes of the given type go whatever their counts; otherwise only unreferenced ones
// do. The head itself may be freed, so the caller must go on with the returned list.
KPL_TExp* KPL_TExpFreeList(KPL_TExp* list, KPL_TExpType type, s32 all) {
  if (all) {
    // Walking by the address of the link lets the head be removed like any other node. After a
    // removal the link stays put, as it already leads to the next node.
    for (KPL_TExp** link = &list; *link != nullptr;) {
      KPL_TExp* e = *link;
      const u32 kind = e->head.type;
      if (type == KPL_TE_ALL) {
        KPL_ASSERT_LINE(kTExpFile, __LINE__, kind == KPL_TE_TEV || kind == KPL_TE_CNST, "0");
      }
      if (type == KPL_TE_ALL || kind == u32(type)) {
        *link = e->head.next;
        free_node(e);
      } else {
        link = &e->head.next;
      }
    }
    return list;
  }
  // Inputs are released in a pass of their own before anything is freed, since KPL_TExpUnref
  // follows pointers to nodes anywhere in the list.
  if (type == KPL_TE_TEV || type == KPL_TE_ALL) {
    for (KPL_TExp* e = list; e != nullptr; e = e->head.next) {
      if (e->head.type == KPL_TE_TEV && e->tev.c_ref == 0) {
        KPL_TExpUnref(e, KPL_TE_RGB);
        KPL_TExpUnref(e, KPL_TE_A);
      }
    }
  }
  for (KPL_TExp** link = &list; *link != nullptr;) {
    KPL_TExp* e = *link;
    const bool dead_tev = e->head.type == KPL_TE_TEV && (type == KPL_TE_TEV || type == KPL_TE_ALL) &&
                          e->tev.c_ref == 0 && e->tev.a_ref == 0;
    const bool dead_cnst =
        e->head.type == KPL_TE_CNST && (type == KPL_TE_CNST || type == KPL_TE_ALL) && e->cnst.ref == 0;
    if (dead_tev || dead_cnst) {
      *link = e->head.next;
      free_node(e);
    } else {
      link = &e->head.next;
    }
  }
  return list;
}

void KPL_TExpFreeTevDesc(KPL_TevDesc* tevdesc) {
  while (tevdesc != nullptr) {
    KPL_TevDesc* next = tevdesc->next;
    KPL_Free(tevdesc);
    tevdesc = next;
  }
}

// Gathers the constants by register before sending, since several can share one. Registers 0 to 3
// are the konst colours and 4 to 6 are GX_TEVREG0 to GX_TEVREG2. Components that no constant fills
// go out as 0. The list may hold constants only.
void KPL_TExpSetReg(KPL_TExp* list) {
  GXColor work[8] = {};
  bool written[8] = {};
  bool any = false;
  for (KPL_TExp* e = list; e != nullptr; e = e->head.next) {
    KPL_ASSERT_LINE(kTExpFile, __LINE__, e->head.type == KPL_TE_CNST, "texp->type == KPL_TE_CNST");
    const KPL_TECnst& c = e->cnst;
    if (c.reg > 7) continue;
    GXColor& w = work[c.reg];
    if (c.comp == KPL_TE_RGB) {
      w.r = level(c.val, c.ctype, 0, false);
      w.g = level(c.val, c.ctype, 1, false);
      w.b = level(c.val, c.ctype, 2, false);
    } else {
      const u8 v = level(c.val, c.ctype, 0, true);
      // A konst register holds four separate values: idx 2 writes blue. In the TEV registers, idx
      // 3 writes alpha and any other index spreads the value over red, green and blue as a grey.
      if (c.reg < 4) {
        (&w.r)[c.idx & 3] = v;
      } else if (c.idx == 3) {
        w.a = v;
      } else {
        w.r = w.g = w.b = v;
      }
    }
    written[c.reg] = true;
    any = true;
  }
  // Without a constant in a register, both syncs and the invalidation are skipped.
  if (!any) return;
  GXPixModeSync();
  for (int r = 0; r < 4; ++r) {
    if (written[r]) GXSetTevKColor(static_cast<GXTevKColorID>(GX_KCOLOR0 + r), work[r]);
  }
  static const GXTevRegID kRegs[3] = {GX_TEVREG0, GX_TEVREG1, GX_TEVREG2};
  for (int r = 4; r < 7; ++r) {
    if (written[r]) GXSetTevColor(kRegs[r - 4], work[r]);
  }
  // Drops colours still pending for the TEV registers, which KPL_SetTevRegAll would otherwise
  // write over these constants.
  KPL_StateInvalidate(KPL_STATE_TEV_REGISTER);
  GXPixModeSync();
}

// Loads the constants, then programs the stages in list order. The stage count is only raised
// here; KPL_SetupRenderModeWithCustomPE sends it later.
void KPL_TExpSetupTev(KPL_TevDesc* tevdesc, KPL_TExp* list) {
  KPL_TExpSetReg(list);
  for (KPL_TevDesc* d = tevdesc; d != nullptr; d = d->next) {
    // Each entry must really be a KPL_TExpTevDesc. The map and coordinate are copied from the
    // texture at every set-up, so its id and coord have to be assigned by then.
    if (KPL_TObj* tobj = reinterpret_cast<KPL_TExpTevDesc*>(d)->tobj) {
      d->map = u32(tobj->id);
      d->coord = u32(tobj->coord);
    }
    (void)KPL_StateAssignTev();
    // The stage comes from the description itself; the call above serves only to count it, so the
    // list should number its stages from 0 without gaps.
    KPL_SetupTevStage(d);
  }
}

}  // extern "C"
