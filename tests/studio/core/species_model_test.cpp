// Species models on the game disc: slots, particle bank and eyes from the model file, the
// forms of 201 and 385, shiny models through the rare table with their shiny block, and two handles used in swapped roles from two threads.
#include <string.h>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "studio/core/core_test_support.h"
#include "studio/core/model_test_support.h"
#include "support/deadline.h"
#include "vask/formats.hpp"

namespace {

using vask_test::Model;

TEST(StudioSpeciesModel, SlotsParticlesAndEyes) {
  vask_test::TempFolder tmp;
  vask_test::DiscPtr d = vask_test::open_game_disc(tmp);
  ASSERT_TRUE(d);
  Model m;
  ASSERT_EQ(vask_species_model(d.get(), 1, 0, m.get()), 1);
  EXPECT_EQ(m->model_id, 5);
  EXPECT_GT(m->mesh_count, 0);
  EXPECT_EQ(m->slot_count, 4);
  EXPECT_EQ(vask_model_slot_animation(m.get(), 0), 0);
  EXPECT_EQ(vask_model_slot_animation(m.get(), 1), 1);  // the first pair of key 0
  EXPECT_EQ(vask_model_slot_animation(m.get(), 2), -1);
  EXPECT_EQ(vask_model_slot_animation(m.get(), 3), 1);
  EXPECT_EQ(vask_model_slot_animation(m.get(), 17), -1);
  EXPECT_EQ(vask_model_slot_animation(m.get(), -1), -1);
  EXPECT_EQ(m->idle_animation, 0);
  EXPECT_EQ(m->slot_time_count[0], 2);
  EXPECT_EQ(m->slot_times[0][1], 9);
  EXPECT_EQ(m->slot_points[0][1], 5);
  EXPECT_EQ(m->size_class, 2);
  EXPECT_EQ(m->eye_texanim[0], 1);
  EXPECT_EQ(m->eye_texanim[1], -1);
  EXPECT_EQ(m->eye_texanim[2], -1);  // beyond the animations
  ASSERT_NE(m->particles, nullptr);
  EXPECT_GT(m->particle_bank_size, 0);
  int32_t first = 0;
  EXPECT_EQ(vask_particle_bank_count(m->particles, &first), 2u);
  EXPECT_EQ(m->shiny_swap_on, 0);
  EXPECT_EQ(m->shiny_mod_on, 0);
}

TEST(StudioSpeciesModel, ShinyModelsAndTheirBlock) {
  vask_test::TempFolder tmp;
  vask_test::DiscPtr d = vask_test::open_game_disc(tmp);
  ASSERT_TRUE(d);
  for (int species : {1, 201}) {
    Model m;
    ASSERT_EQ(vask_species_model(d.get(), species, 1, m.get()), 1) << species;
    EXPECT_EQ(m->shiny_swap_on, 1) << species;
    EXPECT_EQ(m->shiny_swap[0], 2);
    EXPECT_EQ(m->shiny_swap[2], 0);
    EXPECT_EQ(m->shiny_mod_on, 1);
    const uint8_t mod[4] = {0xC0, 0x80, 0x40, 255};
    EXPECT_EQ(memcmp(m->shiny_mod, mod, 4), 0);
    EXPECT_EQ(m->particles, nullptr);
  }
}

TEST(StudioSpeciesModel, FormsHaveTheirOwnModels) {
  vask_test::TempFolder tmp;
  vask_test::DiscPtr d = vask_test::open_game_disc(tmp);
  ASSERT_TRUE(d);
  for (int species : {201, 385}) {
    std::vector<float> tops;
    for (int form = 0; form < 3; ++form) {
      Model m;
      ASSERT_EQ(vask_species_form_model(d.get(), species, form, 0, m.get()), 1) << species << " " << form;
      tops.push_back(m->bounds_max[1]);
    }
    EXPECT_NE(tops[0], tops[1]) << species;
    EXPECT_NE(tops[1], tops[2]) << species;
  }
  Model none;
  EXPECT_EQ(vask_species_form_model(d.get(), 1, 1, 0, none.get()), 0);
  EXPECT_EQ(vask_species_form_model(d.get(), 1, -1, 0, none.get()), 0);
  EXPECT_EQ(vask_species_form_model(d.get(), 9999, 0, 0, none.get()), 0);
  EXPECT_EQ(vask_species_form_model_from(nullptr, d.get(), 1, 0, 0, none.get()), 0);
  EXPECT_EQ(vask_species_form_model_from(d.get(), nullptr, 1, 0, 0, none.get()), 0);
}

// Each handle is the other's model source: holding one lock while waiting for the other
// would stop both threads for good.
TEST(StudioSpeciesModel, TwoHandlesInSwappedRolesFinish) {
  vask_test::Deadline deadline("StudioSpeciesModel.TwoHandlesInSwappedRolesFinish");
  vask_test::TempFolder tmp;
  vask_test::DiscPtr a = vask_test::open_game_disc(tmp);
  const std::string second = tmp.write("second.iso", gamedisc::container(vask_test::game_image(), "iso"));
  char err[256] = {};
  vask_test::DiscPtr b(vask_disc_open(second.c_str(), err, sizeof err));
  ASSERT_TRUE(a && b) << err;
  int ok[2] = {0, 0};
  auto loop = [&](VaskDisc* od, VaskDisc* fd, int* count) {
    for (int i = 0; i < 40; ++i) {
      VaskModel m{};
      *count += vask_species_form_model_from(od, fd, 201, i % 3, i % 2, &m);
      vask_model_free(&m);
    }
  };
  std::thread t1(loop, a.get(), b.get(), &ok[0]);
  std::thread t2(loop, b.get(), a.get(), &ok[1]);
  t1.join();
  t2.join();
  EXPECT_EQ(ok[0], 40);
  EXPECT_EQ(ok[1], 40);
}

// A model file cut short of the model it names fails before anything is parsed, so the
// caller's record keeps what it held.
TEST(StudioSpeciesModel, AFileShortOfItsModelLeavesTheRecordAlone) {
  const vask::Bytes whole = modeltest::creature_file(0, false);
  ASSERT_GT(whole.size(), 80u);
  struct Case {
    const char* what;
    size_t keep;
  };
  const Case cases[] = {{"no header", 40}, {"the header alone", 64}, {"the model cut", whole.size() / 2}};
  for (const Case& c : cases) {
    vask::Bytes file(whole.begin(), whole.begin() + std::ptrdiff_t(c.keep));
    if (c.keep >= 64) {
      // The header still claims the whole model.
      const uint32_t model = doredo::load_be32(whole.data());
      ASSERT_GT(64 + uint64_t(model), c.keep) << c.what;
    }
    VaskModel m{};
    m.model_id = 77;
    m.slot_count = 3;
    m.size_class = 2;
    EXPECT_FALSE(vask::parse_species_model(file, false, &m)) << c.what;
    EXPECT_EQ(m.model_id, 77) << c.what;
    EXPECT_EQ(m.slot_count, 3) << c.what;
    EXPECT_EQ(m.size_class, 2) << c.what;
  }
}

}  // namespace
