/*
 * Ends the run with a fatal log line when a read would pass the data's end.
 */
#include "doredo/byte_reader.hpp"

#include "doredo/log.hpp"

namespace doredo {
namespace {
constexpr Module Log{"doredo::reader"};
}

void ByteReader::overrun(size_t n) const {
  Log.fatal("Reader overrun: need {} bytes at offset {}, have {}", n, mPosition, remaining());
}

}  // namespace doredo
