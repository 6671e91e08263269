// The readback captures of the command stream, decoded on the FIFO processor thread. Each
// reads its own payload from the stream reader.
#pragma once

#include "doredo/byte_reader.hpp"

namespace doredo::gx::readback {

void handle_capture_peeks(ByteReader& reader);
void handle_capture_copies(ByteReader& reader);

}  // namespace doredo::gx::readback
