// Starts the FIFO and its processor thread with a recording handler for one test and
// leaves the module idle, outside a frame and with its defaults when the test ends.
#pragma once

#include <gtest/gtest.h>

#include "doredo/gx/command_processor.hpp"
#include "doredo/gx/fifo.hpp"
#include "recording_handler.hpp"

namespace doredo::gx::fifo::testing {

class FifoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    init();
    mPrevious = set_command_handler(&handler);
  }
  void TearDown() override {
    if (in_display_list()) {
      end_display_list();
    }
    drain();
    end_frame();
    shutdown();
    set_command_handler(mPrevious);
    set_draw_done_callback(nullptr);
  }

  RecordingHandler handler;

 private:
  CommandHandler* mPrevious = nullptr;
};

}  // namespace doredo::gx::fifo::testing
