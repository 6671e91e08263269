// Menu models: the set-up with its clamped texture, camera and lights, requests that load
// once and are served in turn by one loader thread, the pose sequences of shadow
// creatures, failures that end in state 0 so no wait hangs, the view aimed at the model,
// motions, and the render into the texture that leaves the frame's camera, scissor and
// viewport as they were. The engine's side is recorded through link wraps
// (menu_model_fakes.cpp); the loader runs on a real engine thread, a frame at a time.
#include "menu/menu_model.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pelorin/vi.h"
#include "vask/bridge/video.h"

#include "../records/records_fixture.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_texture.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu_fakes.h"
#include "menu_model_fakes.h"
#include "menu/pc_menu.h"
#include "menu/window.h"
#include "battle/fight_vexlorn.h"
#include "battle/joutai.h"
#include "records/vexlorn_dark.h"
#include "screen_fixture.h"

namespace {

// Follows a menu model through its life: set-up, request, loading on an engine thread, render and
// tear-down. A request writes what to load into cur and starts a loader if none is running; the
// loading itself happens in later frames, which the fixture's load() runs until the model rests.
// The key of the shown model then stands in next. Results are read from the record's fields and
// from the events of the wrapped engine calls, where the order counts too. The count of models in
// use, lbl_8047AD40, is global, so each test tears down what it has set up.
constexpr uint32_t kModelId = 291;

// The texture and thread systems are the engine's own here, on top of the record tables; cameras,
// lights, models and sequences come from the recorders.
class MenuModelTest : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    KXtextureInit(16);
    ASSERT_EQ(KXthread(8), 1);
    reset_model_fakes();
    menu_fakes() = MenuFakes{};
    screentest::screen_fakes() = screentest::ScreenFakes{};
    // Globals outlive a test, so a model left over from a failed one would otherwise still count
    // against the limit of four.
    lbl_8047AD40 = 0;
    lbl_8047AD44 = 0;
    // Vector i holds 10i + 1, 10i + 2 and 10i + 3, so a value names its own place: 23 is the z of
    // vector 2. That is how one checked component shows which vector reached which camera or light
    // field.
    for (int i = 0; i < 6; ++i) lbl_80271F38[i] = KXvec{float(i * 10 + 1), float(i * 10 + 2), float(i * 10 + 3)};
    // Species 1 and 2 with model ids 291 and 292 (field 102, big-endian at byte 44).
    uint8_t* species = rectest::publish_species({{}, {}, {}});
    for (uint32_t s = 1; s <= 2; ++s) {
      uint8_t* at = species + s * 284 + 44;
      const uint32_t id = kModelId + s - 1;
      // Id 291 is 0x0123, stored as 00 00 01 23; species 2 ends in 01 24.
      at[0] = 0, at[1] = 0, at[2] = uint8_t(id >> 8), at[3] = uint8_t(id);
    }
  }
  void TearDown() override {
    rectest::clear_species();
    rectest::Tables::TearDown();
  }

  // The initialiser runs first so that it cannot overwrite the species and rnd set here. The
  // species leads to the model id, and rnd comes back as the second number of the owner's creation
  // event.
  Vexlorn* creature(uint16_t species, uint32_t rnd) {
    Vexlorn* c = rectest::low_record<Vexlorn>();
    vexlornInit(c);
    c->vexlornDataId = species;
    c->rnd = rnd;
    return c;
  }
  // Zeroed, so that handles, state and loader thread all start as none.
  MenuModel* record() {
    kxtest::Bytes b;
    for (size_t i = 0; i < sizeof(MenuModel); ++i) b.u8(0);
    return reinterpret_cast<MenuModel*>(b.place());
  }
  // Frames until the model is no longer loading; fails with its own message.
  ::testing::AssertionResult load(MenuModel* m, int frames = 10) {
    // Covers the loading state, a request not yet taken up and a live loader thread, so a test
    // does not read a model whose loader still has work to do.
    auto busy = [m] { return m->state == MENU_MODEL_LOADING || m->useCur != 0 || m->thread != 0; };
    // One pass runs the engine's threads for a frame. The limit turns a stuck loader into a
    // failure instead of an endless loop.
    for (int i = 0; i < frames && busy(); ++i) KXthreadExecuteAll();
    if (busy()) return ::testing::AssertionFailure() << "the model still loads after " << frames << " frames";
    return ::testing::AssertionSuccess();
  }
  std::vector<std::string>& events() { return model_fakes().events; }
};

TEST_F(MenuModelTest, SetUpClampsTheTextureAndMakesItsCameraAndLights) {
  struct Case {
    int32_t w, h, tw, th;
  } cases[] = {{100, 100, 256, 256}, {700, 500, 640, 480}, {320, 300, 320, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    reset_model_fakes();
    MenuModel* m = record();
    // A value the set-up has to overwrite, so that the check for 0 proves something.
    m->state = 7;  // cleared
    ASSERT_EQ(menuModelInit(m, c.w, c.h), 1);
    EXPECT_EQ(m->state, 0);
    // The record keeps the size asked for; the limits apply to the texture alone. A request for
    // 100 x 100 gets a 256 x 256 texture, and 700 x 500 gets 640 x 480.
    EXPECT_EQ(m->w, c.w);
    EXPECT_EQ(m->h, c.h);
    EXPECT_EQ(events().front(),
              "texture create " + std::to_string(c.tw) + " x " + std::to_string(c.th) + " format 69 mips 0");
    KXtextureHandle* tex = kx_ptr<KXtextureHandle>(m->texture);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(KXtextureGetXsize(tex), c.tw);
    FakeCamera* cam = fake_camera(m->camera);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->position.x, 11.0f);  // the block's camera position
    EXPECT_EQ(cam->rotation.z, 23.0f);  // and rotation
    const FakeLight* l[3] = {fake_light(m->lights[0]), fake_light(m->lights[1]), fake_light(m->lights[2])};
    for (const FakeLight* x : l) ASSERT_NE(x, nullptr);
    EXPECT_EQ(l[0]->type, 0);
    EXPECT_EQ(l[0]->colour[0], 51.0f);  // ambient colour
    for (int i = 1; i < 3; ++i) {
      EXPECT_EQ(l[i]->type, 2);
      EXPECT_EQ(l[i]->colour[2], 43.0f);  // light colour
      EXPECT_EQ(l[i]->target.y, 32.0f);  // light target
    }
    EXPECT_EQ(l[1]->position.x, 11.0f);
    EXPECT_EQ(l[2]->position.x, 10.0f);
    for (const FakeLight* x : l) EXPECT_EQ(x->active, 0);
    EXPECT_EQ(lbl_8047AD40, 1);
    EXPECT_EQ(menuModelTerm(m), 1);
    EXPECT_EQ(lbl_8047AD40, 0);
    EXPECT_EQ(m->texture, 0u);
    EXPECT_EQ(m->camera, 0u);
    EXPECT_EQ(model_fakes().count("light free"), 3);
    EXPECT_EQ(model_fakes().count("camera free"), 1);
  }
}

TEST_F(MenuModelTest, AFifthModelOrAMissingTextureOrCameraIsRefusedAndNeverCounted) {
  MenuModel* models[4];
  for (MenuModel*& m : models) {
    m = record();
    ASSERT_EQ(menuModelInit(m, 256, 256), 1);
  }
  MenuModel* fifth = record();
  EXPECT_EQ(menuModelInit(fifth, 256, 256), 0);
  // A refused set-up must leave the count at 4. If it were counted, four tear-downs would leave 1
  // behind and a place would be lost for good.
  EXPECT_EQ(lbl_8047AD40, 4);
  for (MenuModel* m : models) EXPECT_EQ(menuModelTerm(m), 1);
  EXPECT_EQ(lbl_8047AD40, 0);
  EXPECT_EQ(menuModelTerm(fifth), 0);  // nothing in use: logged

  // A light that cannot be made is skipped; a texture or camera that cannot is refused.
  model_fakes().failLights = 1;
  MenuModel* lit = record();
  ASSERT_EQ(menuModelInit(lit, 256, 256), 1);
  // A failure count of 1 hits the first light alone; the model works on with a zero handle in its
  // place.
  EXPECT_EQ(lit->lights[0], 0u);
  EXPECT_NE(lit->lights[1], 0u);
  model_fakes().failTexture = 1;
  EXPECT_EQ(menuModelInit(fifth, 256, 256), 0);
  model_fakes().failCamera = 1;
  EXPECT_EQ(menuModelInit(fifth, 256, 256), 0);
  // The texture handle is 0 too after the camera's refusal, so the record holds nothing that looks
  // usable.
  EXPECT_EQ(fifth->texture, 0u);
  EXPECT_EQ(lbl_8047AD40, 1);
  // A refused record takes no request: nothing would be rendered.
  EXPECT_EQ(menuVexlornModelRequest(fifth, creature(1, 3)), 0);
  EXPECT_EQ(menuVexlornModelRequestById(fifth, 7), 0);
  EXPECT_EQ(fifth->state, MENU_MODEL_NONE);
  EXPECT_EQ(fifth->thread, 0u);
  // Tearing down a refused record does not count the working one out.
  EXPECT_EQ(menuModelTerm(fifth), 1);
  EXPECT_EQ(lbl_8047AD40, 1);
  EXPECT_EQ(menuModelTerm(lit), 1);
  EXPECT_EQ(lbl_8047AD40, 0);
  bool logged = false;
  // Matches the refusal's "4 models in use already"; the tear-down's "no model in use" does not
  // contain these words.
  for (const std::string& line : kxtest::log_lines()) logged |= line.find("models in use") != std::string::npos;
  EXPECT_TRUE(logged);
}

// A set-up with every model in use and a tear-down with none write the engine lines the
// disc's code forms for them, or their own words where the disc gives none or one that
// would read an argument the call never passes.
TEST_F(MenuModelTest, ASetUpOverTheFourAndATearDownOfNoneLogTheDiscsLines) {
  // The first two fields are the disc's formats, null when it gives none, and the last two the
  // lines expected from them. The set-up passes the number 4, so "%d" works and "%s" would take 4
  // for a pointer. The tear-down passes nothing, so even "%d" is turned down there.
  struct Case {
    const char* allInUse;
    const char* noneInUse;
    const char* allLogged;
    const char* noneLogged;
  };
  const Case cases[] = {
      {"menuModelInit : over %d\n", "menuModelTerm : none\n", "menuModelInit : over 4\n", "menuModelTerm : none\n"},
      {nullptr, nullptr, "menuModel: 4 models in use already\n", "menuModel: no model in use\n"},
      {"menuModelInit : over %s\n", "menuModelTerm : %d\n", "menuModel: 4 models in use already\n",
       "menuModel: no model in use\n"},
  };
  MenuModel* models[4];
  for (MenuModel*& m : models) {
    m = record();
    ASSERT_EQ(menuModelInit(m, 256, 256), 1);
  }
  MenuModel* fifth = record();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allLogged);
    menuModelTexts = MenuModelTexts{c.allInUse, c.noneInUse};
    // The count before the call is also the index of the line the call will add; before + 1
    // afterwards shows that it added exactly one.
    const u32 before = KXlogGetLineCount();
    EXPECT_EQ(menuModelInit(fifth, 256, 256), 0);
    ASSERT_EQ(KXlogGetLineCount(), before + 1);
    EXPECT_STREQ(KXlogGetLine(before), c.allLogged);
  }
  // The loop above needs a count of 4 and the one below a count of 0, so the four models go in
  // between.
  for (MenuModel* m : models) EXPECT_EQ(menuModelTerm(m), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.noneLogged);
    menuModelTexts = MenuModelTexts{c.allInUse, c.noneInUse};
    const u32 before = KXlogGetLineCount();
    EXPECT_EQ(menuModelTerm(fifth), 0);
    ASSERT_EQ(KXlogGetLineCount(), before + 1);
    EXPECT_STREQ(KXlogGetLine(before), c.noneLogged);
  }
  // The formats are global; cleared, so that later tests get the built-in words.
  menuModelTexts = MenuModelTexts{};
  EXPECT_EQ(lbl_8047AD40, 0);
}

TEST_F(MenuModelTest, ACreatureLoadsOnceAndAnotherAskedForWhileLoadingIsServedRightAfter) {
  MenuModel* m = record();
  ASSERT_EQ(menuModelInit(m, 320, 240), 1);
  Vexlorn* a = creature(1, 77);
  Vexlorn* b = creature(2, 88);
  EXPECT_EQ(menuVexlornModelRequest(m, a), 1);
  EXPECT_EQ(menuVexlornModelRequest(m, a), 0);  // already the target
  EXPECT_EQ(m->state, MENU_MODEL_LOADING);
  EXPECT_EQ(menuModelCheck(m, 0), 1);
  // Loaded means here that the creature is the record's target: the answer is already 1 while the
  // state still says loading.
  EXPECT_EQ(menuVexlornModelIsLoaded(m, a), 1);
  EXPECT_EQ(menuModelRender(m), nullptr);  // not ready: nothing drawn
  EXPECT_EQ(model_fakes().count("render"), 0);
  const uint32_t loader = m->thread;
  ASSERT_NE(loader, 0u);

  model_fakes().yieldInCreate = true;  // A's owner takes a frame
  // This frame stops inside A's creation, which is the moment the test needs for asking for B
  // while a load is under way.
  KXthreadExecuteAll();
  EXPECT_EQ(model_fakes().count("owner create"), 1);
  EXPECT_EQ(menuVexlornModelRequest(m, b), 1);
  EXPECT_EQ(m->thread, loader);  // the running loader takes it
  EXPECT_EQ(menuVexlornModelIsLoaded(m, b), 1);
  EXPECT_EQ(menuVexlornModelIsLoaded(m, a), 0);
  ASSERT_TRUE(load(m));

  EXPECT_EQ(m->state, MENU_MODEL_READY);
  EXPECT_EQ(m->thread, 0u);
  EXPECT_EQ(menuModelCheck(m, 0), 0);
  // Started once for both creatures, and released once at the tear-down below.
  EXPECT_EQ(model_fakes().count("sequence init 4"), 1);
  const std::vector<std::string> creates = {"owner create 291 77 0", "owner create 292 88 0"};
  std::vector<std::string> seen;
  for (const std::string& e : events())
    if (e.rfind("owner create", 0) == 0) seen.push_back(e);
  // Compares the whole list, so a third creation or a swapped order would show. The numbers are
  // model id, rnd and the rare flag: 291 and 77 for A, 292 and 88 for B.
  EXPECT_EQ(seen, creates);
  EXPECT_EQ(model_fakes().count("owner free 0"), 1);  // A's, before B loads (B reuses its place)
  // For a creature the key has type 1, the model id in u and rnd in c. The request still waiting
  // is kept apart in cur, and useCur being 0 shows that none is left.
  EXPECT_EQ(m->next.type, 1);
  EXPECT_EQ(m->next.u, kModelId + 1);
  EXPECT_EQ(m->next.c, 88u);
  EXPECT_EQ(m->next.species, 2);
  EXPECT_EQ(m->useCur, 0);
  // The angles are radians: about -5 degrees around x and 15 around y.
  EXPECT_NE(model_fakes().index("model 0 rotation -0.0873 0.2618 0.0000"), -1);
  EXPECT_NE(model_fakes().index("model 0 anim type 1"), -1);
  EXPECT_NE(model_fakes().index("owner 0 visible 0"), -1);
  EXPECT_EQ(menuVexlornModelRequest(m, b), 0);  // shown already

  EXPECT_EQ(menuModelTerm(m), 1);
  // A and B both had owner slot 0, so the second release of it is B's.
  EXPECT_EQ(model_fakes().count("owner free 0"), 2);
  EXPECT_EQ(model_fakes().count("sequence release"), 1);
  EXPECT_EQ(lbl_8047AD44, 0);
}

TEST_F(MenuModelTest, AShadowCreaturePlaysItsPoseSequence) {
  // Condition 62 is kept in the creature record.
  const uint32_t keptCount = lbl_80478B48;
  uint8_t keptRow[20];
  // The condition table is global, so row 62, which is 20 bytes long, is saved together with the
  // count and put back at the end.
  memcpy(keptRow, lbl_8035BBA8 + 62 * 20, 20);
  memset(lbl_8035BBA8 + 62 * 20, 0, 20);
  lbl_8035BBA8[62 * 20] = 5;
  lbl_8035BBA8[62 * 20 + 9] = 200;
  // A count of 86 takes row 62 into the table.
  lbl_80478B48 = 86;
  // An ordinary creature has pose 0, which loads no sequence; a shadow creature gets 37, or 135
  // when it has condition 62 as well.
  struct Case {
    bool shadow, kept62;
    uint32_t pose;
  } cases[] = {{false, false, 0}, {true, false, 37}, {true, true, 135}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pose);
    reset_model_fakes();
    MenuModel* m = record();
    ASSERT_EQ(menuModelInit(m, 320, 240), 1);
    Vexlorn* v = creature(1, 5);
    if (c.shadow) {
      v->darkvexlornDataId = 3;
      v->dp = 0;
    }
    if (c.kept62) joutaiWriteJoutaiDataId(v, 62, 0);
    // Checks the test's own table set-up: if condition 62 did not stick, the last case would not
    // be testing pose 135 at all.
    ASSERT_EQ(vexlornIsJoutaiDataId(v, 62) != 0, c.kept62);
    ASSERT_EQ(menuVexlornModelRequest(m, v), 1);
    // The pose sits above the low 16 bits: 37 with id 291 gives 0x00250123 and 135 gives
    // 0x00870123. With pose 0 the key is the plain id.
    EXPECT_EQ(m->cur.u, kModelId | c.pose << 16);
    ASSERT_TRUE(load(m));
    EXPECT_EQ(m->state, MENU_MODEL_READY);
    EXPECT_EQ(model_fakes().count("owner create 291 5"), 1);  // the model id alone
    const std::string p = std::to_string(c.pose);
    if (c.pose == 0) {
      EXPECT_EQ(model_fakes().count("owner 0 load"), 0);
    } else {
      const int load_at = model_fakes().index("owner 0 load " + p + " 4 0");
      ASSERT_NE(load_at, -1);
      // index() gives -1 for an event that did not come, so these two checks fail on a missing
      // call as well as on one made before the load.
      EXPECT_GT(model_fakes().index("owner 0 clear " + p + " 4"), load_at);
      EXPECT_GT(model_fakes().index("owner 0 start " + p + " 4"), load_at);
    }
    EXPECT_EQ(menuModelTerm(m), 1);
  }
  memcpy(lbl_8035BBA8 + 62 * 20, keptRow, 20);
  lbl_80478B48 = keptCount;
}

TEST_F(MenuModelTest, AModelThatCannotBeBuiltEndsInStateZeroAndNoWaitHangs) {
  struct Case {
    const char* name;
    bool object, ownerFails, noModel, objectFails;
  } cases[] = {{"no owner", false, true, false, false},
               {"owner without model", false, false, true, false},
               {"object does not open", true, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_model_fakes();
    model_fakes().ownerFails = c.ownerFails;
    model_fakes().ownerHasNoModel = c.noModel;
    model_fakes().objectFails = c.objectFails;
    MenuModel* m = record();
    ASSERT_EQ(menuModelInit(m, 320, 240), 1);
    // The two requests answer a new load differently: 0 when asked by id, 1 when asked by
    // creature.
    ASSERT_EQ(c.object ? menuVexlornModelRequestById(m, 0xF70400) : menuVexlornModelRequest(m, creature(1, 9)),
              0 + !c.object);
    ASSERT_TRUE(load(m));
    EXPECT_EQ(m->state, MENU_MODEL_NONE);
    EXPECT_EQ(m->thread, 0u);
    EXPECT_EQ(m->handle24, 0u);
    EXPECT_EQ(menuModelCheck(m, 1), 0);  // returns at once: nothing loads
    EXPECT_EQ(menuModelRender(m), nullptr);
    if (c.noModel) EXPECT_EQ(model_fakes().count("owner free"), 1);  // the owner is not kept
    EXPECT_EQ(menuModelTerm(m), 1);
    EXPECT_EQ(lbl_8047AD40, 0);
  }

  // A loader ended with its room's threads: a screen's wait sees it is gone and goes on.
  MenuModel* m = record();
  ASSERT_EQ(menuModelInit(m, 320, 240), 1);
  ASSERT_EQ(menuVexlornModelRequest(m, creature(1, 9)), 1);
  // The loader is ended before its first frame, so it cannot clear its own marks in the record.
  // The wait has to notice that the thread is gone and set state 0 itself, or it would wait for
  // ever.
  KXthreadTerminateGroup(screentest::screen_fakes().roomContext);
  EXPECT_EQ(menuModelCheck(m, 1), 0);
  EXPECT_EQ(m->state, MENU_MODEL_NONE);
  EXPECT_EQ(model_fakes().count("owner create"), 0);
  // Asked again, it loads.
  ASSERT_EQ(menuVexlornModelRequest(m, creature(1, 9)), 1);
  ASSERT_TRUE(load(m));
  EXPECT_EQ(m->state, MENU_MODEL_READY);
  EXPECT_EQ(menuModelTerm(m), 1);
}

TEST_F(MenuModelTest, TheViewLooksAtTheModelsCentreFromADistanceByItsSize) {
  // factor is the number the size class is expected to divide the distance by: 0.8 for -2 and 1.15
  // for 2. Class 7 and an object both use 1.
  struct Case {
    bool creature;
    int sizeClass;
    float factor, scale;
  } cases[] = {{false, 0, 1.0f, 1.0f}, {true, -2, 0.8f, 1.5f}, {true, 2, 1.15f, 1.0f}, {true, 7, 1.0f, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeClass);
    reset_model_fakes();
    model_fakes().sizeClass = c.sizeClass;
    model_fakes().memoScale = c.scale;
    MenuModel* m = record();
    ASSERT_EQ(menuModelInit(m, 400, 300), 1);
    if (c.creature) {
      ASSERT_EQ(menuVexlornModelRequest(m, creature(2, 1)), 1);
    } else {
      menuVexlornModelRequestById(m, 12);
    }
    ASSERT_TRUE(load(m));
    ASSERT_EQ(m->state, MENU_MODEL_READY);
    if (c.creature) EXPECT_EQ(model_fakes().count("memo 2"), 1);
    EXPECT_EQ(model_fakes().count("part 4"), 1);  // the centre null: the last joint
    const FakeCamera* cam = fake_camera(m->camera);
    ASSERT_NE(cam, nullptr);
    // extent (2, 4, 1), centre (0.5, 1.5, 0.25)
    const float d = 4.0f / c.factor * 0.8f / tanf(0.3054326f) * c.scale;
    // 0.3054326 radians is 17.5 degrees, half of the 35 degree field of view. The object's
    // distance is 4 / 1 x 0.8 / 0.3153 = 10.15; size class -2 with scale 1.5 gives 5 x 0.8 /
    // 0.3153 x 1.5 = 19.03.
    EXPECT_FLOAT_EQ(cam->position.x, 1.0f);
    EXPECT_FLOAT_EQ(cam->position.y, 1.5f);
    EXPECT_NEAR(cam->position.z, d, 1e-3);
    EXPECT_TRUE(cam->looking);
    // The aim takes y and z from the centre joint, but its x is 0 and not the centre's 0.5.
    EXPECT_FLOAT_EQ(cam->lookAt.x, 0.0f);
    EXPECT_FLOAT_EQ(cam->lookAt.y, 1.5f);
    EXPECT_FLOAT_EQ(cam->lookAt.z, 0.25f);
    EXPECT_FLOAT_EQ(cam->up.y, 1.0f);
    EXPECT_FLOAT_EQ(cam->fov, 35.0f);
    // The proportions come from the size asked for, 400 x 300.
    EXPECT_FLOAT_EQ(cam->aspect, 400.0f / 300.0f);
    EXPECT_FLOAT_EQ(cam->nearZ, 3.0f);  // kept
    EXPECT_FLOAT_EQ(cam->farZ, 9000.0f);
    const FakeLight* key = fake_light(m->lights[2]);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->type, 2);
    EXPECT_EQ(key->colour[0], 1.0f);  // the block's key colour
    // Seen from the camera at (1, 1.5, d) the key light is 20 lower in x, 40 higher in y and at
    // the same z.
    EXPECT_FLOAT_EQ(key->position.x, -19.0f);
    EXPECT_FLOAT_EQ(key->position.y, 41.5f);
    EXPECT_NEAR(key->position.z, d, 1e-3);
    EXPECT_FLOAT_EQ(key->target.y, 1.5f);
    EXPECT_EQ(key->active, 1);
    EXPECT_EQ(menuModelTerm(m), 1);
  }
}

TEST_F(MenuModelTest, AMotionGoesToAWaitingObjectOrStartsOnTheShownOne) {
  model_fakes().model.animates = true;
  MenuModel* m = record();
  ASSERT_EQ(menuModelInit(m, 320, 240), 1);
  EXPECT_EQ(menuModelSetMotion(nullptr, 1), 0);
  // A waiting object's request keeps the motion; its loader starts it.
  EXPECT_EQ(menuVexlornModelRequestById(m, 0xF70400), 0);  // a new loader, none was running
  EXPECT_EQ(menuVexlornModelRequestById(m, 0xF70400), 0);  // already the target
  EXPECT_EQ(menuModelSetMotion(m, 3), 1);
  // For an object c is the motion number. It waits in cur until the loader has a model to play it
  // on.
  EXPECT_EQ(m->cur.c, 3u);
  ASSERT_TRUE(load(m));
  ASSERT_EQ(m->state, MENU_MODEL_READY);
  const int opened = model_fakes().index("object open 16188416");
  ASSERT_NE(opened, -1);
  // A motion needs an open model, so its events have to come after the opening.
  EXPECT_GT(model_fakes().index("model 0 anim 3"), opened);
  EXPECT_GT(model_fakes().index("model 0 rate 0.50"), opened);
  EXPECT_NE(model_fakes().index("model 0 visible 0"), -1);
  // The shown object starts a new one.
  model_fakes().events.clear();
  EXPECT_EQ(menuModelSetMotion(m, 5), 1);
  // With nothing waiting, the number goes into the shown key and the animation starts at once,
  // without a load.
  EXPECT_EQ(m->next.c, 5u);
  EXPECT_EQ(events(), (std::vector<std::string>{"model 0 anim 5", "model 0 rate 0.50", "model 0 start"}));
  // A creature's request, waiting or shown, is left alone.
  Vexlorn* v = creature(1, 4);
  ASSERT_EQ(menuVexlornModelRequest(m, v), 1);
  // For a creature c is its rnd, not a motion. Writing 9 there would turn the request into one for
  // a different creature, so the key has to stay the same byte for byte.
  const FaceKey waiting = m->cur;
  EXPECT_EQ(menuModelSetMotion(m, 9), 1);
  EXPECT_EQ(memcmp(&waiting, &m->cur, sizeof waiting), 0);
  ASSERT_TRUE(load(m));
  EXPECT_EQ(model_fakes().count("model free 0"), 1);  // the object went before the creature
  model_fakes().events.clear();
  EXPECT_EQ(menuModelSetMotion(m, 9), 1);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(m->next.c, 4u);
  // Freeing drops the shown model and keeps the texture.
  EXPECT_EQ(menuModelFree(m), 1);
  EXPECT_EQ(m->state, MENU_MODEL_NONE);
  EXPECT_EQ(m->handle24, 0u);
  EXPECT_NE(m->texture, 0u);
  EXPECT_EQ(model_fakes().count("owner free"), 1);
  EXPECT_EQ(menuModelTerm(m), 1);
}

TEST_F(MenuModelTest, RenderDrawsIntoTheTextureAndLeavesTheFrameAsItWas) {
  struct Case {
    bool creature;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.creature);
    reset_model_fakes();
    menu_fakes().scissors.clear();
    // A creature's render sets this global, so it is cleared before each case and again after the
    // last.
    pc_console_cadence_model = nullptr;
    MenuModel* m = record();
    ASSERT_EQ(menuModelInit(m, 200, 300), 1);  // a 256 x 300 texture
    if (c.creature) {
      ASSERT_EQ(menuVexlornModelRequest(m, creature(1, 2)), 1);
    } else {
      menuVexlornModelRequestById(m, 40);
    }
    ASSERT_TRUE(load(m));
    ASSERT_EQ(m->state, MENU_MODEL_READY);
    // Drops the loading events, so that the list compared below is the render's alone.
    model_fakes().events.clear();
    const FakeLight* lights[3] = {fake_light(m->lights[0]), fake_light(m->lights[1]), fake_light(m->lights[2])};
    setenv("VASK_MENUMODEL_LOG", "1", 1);
    pc_vi_heartbeat = 777;
    testing::internal::CaptureStdout();
    KXtextureHandle* tex = menuModelRender(m);
    const std::string said = testing::internal::GetCapturedStdout();
    unsetenv("VASK_MENUMODEL_LOG");
    char line[96];
    snprintf(line, sizeof line, "[menumodel] anim render: game frame 777, retrace %u, step %u\n",
             unsigned(VIGetRetraceCount()), unsigned(KXgetFrameStep()));
    // The line has to appear for the creature and to be absent for the object.
    EXPECT_EQ(said.find(line) != std::string::npos, c.creature) << said;  // creatures only
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(kxtest::addr32(tex), m->texture);
    // Both kinds land in slot 0, because each case starts with empty pools.
    const int model = c.creature ? 0 : 0;
    const std::string mm = "model " + std::to_string(model);
    // The list is compared whole, so the order is part of the check: the model's camera becomes
    // active before its matrix is loaded, and the frame's modes, camera and viewport come back
    // once the render has ended. Viewport edges name the last pixel, so a 256 x 300 texture gives
    // 255 and 299.
    std::vector<std::string> want = {
        mm + " apply",          mm + " pe",          "record mode 2",         "pixel mode 2", "camera active model",
        "viewport 0 0 255 299", "camera load model", "render layer texture 0"};
    // A creature is drawn through its sequence owner, which is shown for the drawing and hidden
    // again after it. An object has no owner and goes straight to the model draw.
    if (c.creature) {
      for (const char* e : {"owner 0 visible 1", "owner 0 particles 1", "sequence update", "owner 0 draw",
                            "owner 0 visible 0", "owner 0 particles 0"})
        want.emplace_back(e);
    } else {
      want.push_back("draw model 0 0x3010");
    }
    for (const char* e : {"render end", "pixel mode 1", "camera active frame", "viewport 3 4 600 440",
                          "camera load frame", "record mode 1"})
      want.emplace_back(e);
    want.push_back(mm + " pe reset");
    EXPECT_EQ(events(), want);
    // First the texture's own area, then the numbers that the faked getter reported for the frame.
    EXPECT_EQ(menu_fakes().scissors, (std::vector<std::vector<uint16_t>>{{0, 0, 255, 299}, {1, 2, 630, 470}}));
    for (const FakeLight* l : lights) EXPECT_EQ(l->active, 0);  // on while drawing only
    EXPECT_EQ(pc_console_cadence_model != nullptr, c.creature);
    EXPECT_EQ(menuModelTerm(m), 1);
    EXPECT_EQ(menuModelRender(m), nullptr);
  }
  pc_console_cadence_model = nullptr;
}

// The save window's item 876 shows the PC's model of the hero, rendered and drawn over
// the item's box once it has loaded; before that the box shows nothing of it.
TEST_F(MenuModelTest, TheSaveWindowDrawsThePcsHeroModelInItsBox) {
  // The model is a global of the PC menu and not a record made by this test, so it is cleared
  // first.
  memset(&pcMenuModel, 0, sizeof pcMenuModel);
  windowInit(24);
  auto* window = reinterpret_cast<WindowWork*>(uintptr_t(winSysWork.works));
  WinSprite item = {};
  item.itemId = 876;
  item.flags = 0x03;
  item.width = 150;
  item.height = 120;
  // Clears both recorders before drawing, so the answer and the counts belong to this one draw.
  auto draw = [&] {
    menu_fakes().clear();
    model_fakes().events.clear();
    pcMenuDrawPurifiedCount(window, &item);
    return menu_fakes().prims;
  };
  EXPECT_TRUE(draw().empty()) << "no model set up";
  ASSERT_EQ(menuModelInit(&pcMenuModel, 160, 120), 1);
  // No frame runs before the next draw, so the loader has not begun its work by then.
  menuVexlornModelRequestById(&pcMenuModel, 0xF70400);
  EXPECT_TRUE(draw().empty()) << "still loading";
  EXPECT_EQ(model_fakes().count("render end"), 0);
  ASSERT_TRUE(load(&pcMenuModel));
  ASSERT_EQ(pcMenuModel.state, MENU_MODEL_READY);
  const std::vector<DrawnPrim> prims = draw();
  EXPECT_EQ(model_fakes().count("render end"), 1) << "rendered into its texture first";
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].texture, kx_ptr<void>(pcMenuModel.texture));
  // The quad fills the item's box of 150 x 120, not the 160 x 120 asked for the model or the
  // larger texture.
  EXPECT_EQ(prims[0].xy, (std::vector<float>{0, 0, 150, 120}));
  EXPECT_EQ(std::vector<uint8_t>(prims[0].rgba, prims[0].rgba + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(menuModelTerm(&pcMenuModel), 1);
  EXPECT_TRUE(draw().empty()) << "torn down with the save step";
}

}  // namespace
