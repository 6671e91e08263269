// What a window's view handle tells the model card: whether a view works, why a window has
// none (the maker's reason, kept after it answered null), and the model's own particles.
#include "studio/view_handle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quiet_view.h"

namespace {

using namespace studio;

class SparkView : public studio_test::QuietView {
 public:
  explicit SparkView(bool works, bool particles) : works_(works), particles_(particles) {}
  bool works() const override { return works_; }
  std::string failure() const override { return works_ ? std::string() : "the device was lost"; }
  bool has_particles() const override { return particles_; }

 private:
  bool works_, particles_;
};

std::unique_ptr<ViewHandleImpl> failing_maker(uint32_t) {
  note_view_failure("no Vulkan device");
  return nullptr;
}

TEST(StudioViewHandle, TheCardLearnsWhetherTheViewWorksWhyNotAndItsParticles) {
  struct Case {
    const char* name;
    bool works, particles;
    const char* failure;
  };
  const Case cases[] = {
      {"working, with particles", true, true, ""},
      {"working, without", true, false, ""},
      {"failed", false, false, "the device was lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewHandle h(std::make_unique<SparkView>(c.works, c.particles));
    EXPECT_EQ(h.works(), c.works);
    EXPECT_EQ(h.has_particles(), c.particles);
    EXPECT_EQ(h.failure(), c.failure);
  }
  // A view that answers nothing of these works and has no particles.
  const ViewHandle quiet(std::make_unique<studio_test::QuietView>());
  EXPECT_TRUE(quiet.works());
  EXPECT_FALSE(quiet.has_particles());
  EXPECT_TRUE(quiet.failure().empty());
}

TEST(StudioViewHandle, AWindowWithoutAViewSaysWhyTheMakerGaveNone) {
  set_view_handle_maker(nullptr);
  ViewHandle none = make_view_handle(1);
  EXPECT_FALSE(none.has_impl());
  EXPECT_FALSE(none.works());
  EXPECT_FALSE(none.has_particles());
  EXPECT_EQ(none.failure(), "this program has none");
  set_view_handle_maker(&failing_maker);
  none = make_view_handle(1);
  EXPECT_FALSE(none.works());
  EXPECT_EQ(none.failure(), "no Vulkan device");
  set_view_handle_maker(nullptr);
  note_view_failure({});
}

}  // namespace
