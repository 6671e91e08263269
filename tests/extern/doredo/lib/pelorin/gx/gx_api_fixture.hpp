// A GX interface test: the FIFO started with a recording handler, GXInit run, and the
// stream emptied, so that each test sees only the bytes of its own calls. Streams are
// checked by decoding them, with vertex sizes taken from the descriptor and formats the
// stream itself loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/attr_fmt.hpp"
#include "doredo/gx/command_processor.hpp"
#include "doredo/gx/fifo.hpp"
#include "extern/doredo/lib/gx/recording_handler.hpp"
#include "pelorin/gx.h"

namespace gxapi_test {

namespace fifo = doredo::gx::fifo;
using Bytes = std::vector<uint8_t>;

class LayoutRecorder : public fifo::testing::RecordingHandler {
 public:
  void load_cp(uint8_t address, uint32_t value) override {
    layout.load_cp(address, value);
    RecordingHandler::load_cp(address, value);
  }
  uint32_t vertex_size(uint8_t fmt) override { return layout.vertex_size(fmt); }

  doredo::gx::VertexLayout layout;
};

inline Bytes buffered() { return Bytes(fifo::get_buffer_data(), fifo::get_buffer_data() + fifo::get_buffer_size()); }

// Decodes bytes on this thread and returns what the decoder handed over, line by line.
inline std::vector<std::string> decode(const Bytes& bytes) {
  LayoutRecorder recorder;
  uint32_t pos = 0;
  while (pos < bytes.size()) {
    const auto result = fifo::process(bytes.data() + pos, static_cast<uint32_t>(bytes.size() - pos), recorder);
    if (result.drawDone) recorder.add("drawdone");
    pos += result.bytesProcessed;
  }
  return recorder.log();
}

// Everything written since the last take(), decoded; the stream is emptied afterwards.
class GXApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fifo::init();
    mPrevious = fifo::set_command_handler(&handler);
    GXInit(nullptr, 0);
    GXFlush();
    fifo::clear_buffer();
  }
  void TearDown() override {
    if (fifo::in_display_list()) GXEndDisplayList();
    fifo::drain();
    fifo::end_frame();
    fifo::shutdown();
    fifo::set_command_handler(mPrevious);
    fifo::set_draw_done_callback(nullptr);
    DoredoSetDrawDoneIssuedHook(nullptr);
  }

  Bytes take_bytes() {
    Bytes bytes = buffered();
    fifo::clear_buffer();
    return bytes;
  }
  std::vector<std::string> take() { return decode(take_bytes()); }

  LayoutRecorder handler;

 private:
  fifo::CommandHandler* mPrevious = nullptr;
};

}  // namespace gxapi_test
