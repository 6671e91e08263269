// Four threads on one handle: the caches fill under the handle's lock while others read.
// Run in a ThreadSanitizer build (-DVASK_TSAN=ON) it must stay clean.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "studio/core/core_test_support.h"

namespace {

// Every thread makes the same calls on one shared handle and counts failures in an atomic, which
// the main thread checks once at the end. The folder is declared before the disc, so the disc is
// destroyed first.
TEST(StudioThreads, FourThreadsShareOneHandle) {
  vask_test::TempFolder tmp;
  vask_test::DiscPtr d = vask_test::open_game_disc(tmp);
  ASSERT_TRUE(d);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it. The references stay valid only because
    // of the join below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        VaskSpecies s{};
        // Gives species 1 to 3, staggered: in round 0 the threads ask for 1, 2, 3 and 1.
        if (!vask_species_get(d.get(), 1 + (t + round) % 3, &s)) ++failures;
        if (std::string(vask_text(d.get(), 0x10)) != "Hello world") ++failures;
        VaskImage img{};
        if (!vask_species_mug_shot(d.get(), 1, t % 2, 0, &img)) ++failures;
        vask_image_free(&img);
        VaskSound snd{};
        if (!vask_species_cry(d.get(), 1, &snd)) ++failures;
        vask_sound_free(&snd);
        // Threads 0, 1 and 2 count once each, in different rounds; thread 3 never does.
        if (t == round) vask_text_count(d.get());
        char name[64];
        if (!vask_species_form_archive(d.get(), 385, 1 + t % 3, name, sizeof name)) ++failures;
        size_t size = 0;
        void* block = vask_fsys_entry(d.get(), "pda_menu", 1, &size);
        if (block == nullptr) ++failures;
        vask_free(block);
      }
    });
  }
  // The joins must precede the read of the total and the end of the handle's life.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
