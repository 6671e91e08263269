/* TEV expressions: materials and textures describe their colour computation as a small
 * graph of stage nodes, constants, the texture and the rasterised colour; the compiler
 * simplifies it, orders it into stages, gives results and constants their registers and
 * produces stage descriptions that each set-up programs through GX. Also the library's
 * cached stage, texture-generator, channel and TEV-register state. */
#ifndef KPL_TEXP_H
#define KPL_TEXP_H

#include "kpl/aobj.h"
#include "kpl/class.h"
#include "pelorin/gx_struct.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_TObj KPL_TObj;

typedef enum KPL_TExpType {
  KPL_TE_ZERO = 0,
  KPL_TE_TEV = 1,
  KPL_TE_TEX = 2,
  KPL_TE_RAS = 3,
  KPL_TE_CNST = 4,
  KPL_TE_IMM = 5,
  KPL_TE_KONST = 6,
  KPL_TE_ALL = 7
} KPL_TExpType;

/* Input selectors. */
#define KPL_TE_END 0
#define KPL_TE_RGB 1
#define KPL_TE_R 2
#define KPL_TE_G 3
#define KPL_TE_B 4
#define KPL_TE_A 5
#define KPL_TE_X 6
#define KPL_TE_0 7
#define KPL_TE_1 8
#define KPL_TE_1_8 9
#define KPL_TE_2_8 10
#define KPL_TE_3_8 11
#define KPL_TE_4_8 12
#define KPL_TE_5_8 13
#define KPL_TE_6_8 14
#define KPL_TE_7_8 15
#define KPL_TE_UNDEF 255

/* Constant value types. */
#define KPL_TE_U8 0
#define KPL_TE_U16 1
#define KPL_TE_U32 2
#define KPL_TE_F32 3
#define KPL_TE_F64 4

#define KPL_TEXP_MAX_NUM 32

typedef union KPL_TExp KPL_TExp;

/* The stage's texture and rasterised colour, passed as node pointers. */
#define KPL_TEXP_TEX ((KPL_TExp*)(~(uintptr_t)0))
#define KPL_TEXP_RAS ((KPL_TExp*)(~(uintptr_t)0 - 1))

typedef struct KPL_TEArg {
  u8 type;
  u8 sel;
  u8 arg;
  KPL_TExp* exp;
} KPL_TEArg;

typedef struct KPL_TETev {
  u32 type;
  KPL_TExp* next;
  s32 c_ref;
  u8 c_dst, c_op, c_clamp, c_bias, c_scale, c_range;
  s32 a_ref;
  u8 a_dst, a_op, a_clamp, a_bias, a_scale, a_range;
  u8 tex_swap, ras_swap;
  u8 kcsel, kasel;
  u8 swap_red, swap_green, swap_blue, swap_alpha;
  KPL_TEArg c_in[4];
  KPL_TEArg a_in[4];
  KPL_TObj* tex;
  u8 chan;
} KPL_TETev;

typedef struct KPL_TECnst {
  u32 type;
  KPL_TExp* next;
  void* val;
  u8 comp;
  u8 ctype;
  u8 reg;
  u8 idx;
  u8 ref;
  u8 range;
} KPL_TECnst;

typedef struct KPL_TExpHead {
  u32 type;
  KPL_TExp* next;
} KPL_TExpHead;

union KPL_TExp {
  KPL_TExpHead head;
  KPL_TETev tev;
  KPL_TECnst cnst;
};

typedef struct KPL_TevConf {
  u32 clr_op, clr_a, clr_b, clr_c, clr_d, clr_scale, clr_bias;
  u8 clr_clamp;
  u32 clr_out_reg;
  u32 alpha_op, alpha_a, alpha_b, alpha_c, alpha_d, alpha_scale, alpha_bias;
  u8 alpha_clamp;
  u32 alpha_out_reg;
  u32 mode, ras_swap, tex_swap, kcsel, kasel;
  u32 swap_red, swap_green, swap_blue, swap_alpha;
} KPL_TevConf;

typedef struct KPL_TevDesc {
  struct KPL_TevDesc* next;
  u32 flags; /* 0 preset mode, 1 full configuration */
  u32 stage;
  u32 coord;
  u32 map;
  u32 color;
  union {
    u32 tevmode;
    KPL_TevConf tevconf;
  } u;
} KPL_TevDesc;

typedef struct KPL_TExpTevDesc {
  KPL_TevDesc desc;
  KPL_TObj* tobj;
} KPL_TExpTevDesc;

/* A lighting channel's set-up. */
typedef struct KPL_Chan {
  struct KPL_Chan* next;
  u32 chan;
  u32 flags;
  GXColor amb_color;
  GXColor mat_color;
  u8 enable;
  u32 amb_src;
  u32 mat_src;
  u32 light_mask;
  u32 diff_fn;
  u32 attn_fn;
  KPL_AObj* aobj;
} KPL_Chan;

/* ---- Building expressions ------------------------------------------------------------ */

KPL_TExp* KPL_TExpTev(KPL_TExp** list);
KPL_TExp* KPL_TExpCnst(void* val, u32 comp, u32 ctype, KPL_TExp** list);
void KPL_TExpColorOp(KPL_TExp* t, u32 op, u32 bias, u32 scale, u8 clamp);
void KPL_TExpAlphaOp(KPL_TExp* t, u32 op, u32 bias, u32 scale, u8 clamp);
void fn_801B6DC0(KPL_TExp* t, u32 red, u32 green, u32 blue, u32 alpha);
void KPL_TExpColorIn(KPL_TExp* t, u32 sel_a, KPL_TExp* exp_a, u32 sel_b, KPL_TExp* exp_b, u32 sel_c, KPL_TExp* exp_c,
                     u32 sel_d, KPL_TExp* exp_d);
void KPL_TExpAlphaIn(KPL_TExp* t, u32 sel_a, KPL_TExp* exp_a, u32 sel_b, KPL_TExp* exp_b, u32 sel_c, KPL_TExp* exp_c,
                     u32 sel_d, KPL_TExp* exp_d);
void KPL_TExpOrder(KPL_TExp* t, KPL_TObj* tobj, u32 chan);
void KPL_TExpRef(KPL_TExp* e, u32 sel);
void KPL_TExpUnref(KPL_TExp* e, u32 sel);
KPL_TExpType KPL_TExpGetType(const KPL_TExp* e);
KPL_TExp* KPL_TExpFreeList(KPL_TExp* list, KPL_TExpType type, s32 all);
/* The number of stages; 0 with no descriptions when no stage order fits the registers (the
 * material then draws with the pass-through stage). */
s32 KPL_TExpCompile(KPL_TExp* root, KPL_TevDesc** tevdesc, KPL_TExp** list);
/* Loads the registers that hold the list's constants (konst colours, TEVREG0..2). */
void KPL_TExpSetReg(KPL_TExp* list);
void KPL_TExpSetupTev(KPL_TevDesc* tevdesc, KPL_TExp* list);
void KPL_TExpFreeTevDesc(KPL_TevDesc* tevdesc);
/* The number of stage orders the last compile tried (tests and benchmarks). */
u32 KPL_TExpLastOrdersTried(void);

/* ---- Stage and channel state --------------------------------------------------------- */

void KPL_StateInitTev(void);
u32 KPL_StateAssignTev(void);
s32 KPL_StateGetNumTevStages(void);
void KPL_StateSetNumTevStages(void);
u32 KPL_Index2TevStage(u32 i);
void KPL_SetupTevStage(const KPL_TevDesc* desc);
void KPL_SetupTevStageAll(const KPL_TevDesc* list);
void KPL_StateRegisterTexGen(u32 coord);
void KPL_StateSetNumTexGens(void);
void KPL_SetupChannel(const KPL_Chan* ch);
void KPL_SetupChannelAll(const KPL_Chan* list);
void KPL_StateSetNumChans(s32 n);
void KPL_ChanLightingOff(u32 chan);
void KPL_SetTevRegAll(void);
void _KPL_StateInvalidateColorChannel(void);
void _KPL_StateInvalidateTevStage(void);
void _KPL_StateInvalidateTevRegister(void);
void _KPL_StateInvalidateTexCoordGen(void);

void KPL_RenderInitAllocData(void);
KPL_ObjAllocData* KPL_RenderGetAllocData(void);
KPL_ObjAllocData* KPL_TevRegGetAllocData(void);
KPL_ObjAllocData* KPL_ChanGetAllocData(void);

#ifdef __cplusplus
}
#endif

#endif /* KPL_TEXP_H */
