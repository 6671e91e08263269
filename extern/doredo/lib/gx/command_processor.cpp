#include "doredo/gx/command_processor.hpp"

#include <algorithm>
#include <atomic>
#include <string>

#include "doredo/gx/command_stream.hpp"
#include "doredo/log.hpp"

namespace doredo::gx::fifo {
namespace {

constexpr Module Log{"doredo::gx::fifo"};

std::atomic<CommandHandler*> sHandler{nullptr};

// Bytes first..last inclusive, the byte at `mark` in brackets.
std::string hex_dump(const uint8_t* data, size_t first, size_t last, size_t mark) {
  std::string text;
  for (size_t i = first; i <= last; ++i) {
    text += i == mark ? fmt::format("[{:02x}]", data[i]) : fmt::format(" {:02x}", data[i]);
  }
  return text;
}

bool is_supported_primitive(uint8_t primitive) {
  switch (primitive) {
    case 0x80: case 0x90: case 0x98: case 0xA0: case 0xA8: case 0xB0: case 0xB8:
      return true;
    default:
      return false;
  }
}

// Payload bytes of the subcommands whose payload has a fixed size.
bool fixed_payload_size(uint16_t sub, size_t& size) {
  if (sub >= GX_DOREDO_LOAD_ARRAYBASE && sub <= GX_DOREDO_LOAD_ARRAYBASE_LAST) {
    size = 8 + 4 + 1;
    return true;
  }
  switch (sub) {
    case GX_DOREDO_VIEWPORT_RENDER: size = 6 * 4; return true;
    case GX_DOREDO_SCISSOR_RENDER: size = 4 * 4; return true;
    case GX_DOREDO_PROJECTION_FULL: size = 16 * 4; return true;
    case GX_DOREDO_POP_DEBUG_GROUP: size = 0; return true;
    case GX_DOREDO_LOAD_TEXOBJ: size = 1 + 8 + 4 * 4 + 1 + 4 + 4; return true;
    case GX_DOREDO_LOAD_TLUT: size = 1 + 8 + 4 + 2 + 4 + 4; return true;
    case GX_DOREDO_DESTROY_TEXOBJ: size = 4; return true;
    case GX_DOREDO_DESTROY_TLUT: size = 4; return true;
    case GX_DOREDO_DESTROY_COPY_TEX: size = 8; return true;
    case GX_DOREDO_TEX_COPY_SRC: size = 4 * 4; return true;
    case GX_DOREDO_TEX_COPY_DST: size = 4 * 3 + 1; return true;
    case GX_DOREDO_COPY_TEX: size = 8; return true;
    case GX_DOREDO_CREATE_FRAMEBUFFER: size = 8; return true;
    case GX_DOREDO_RESTORE_FRAMEBUFFER: size = 0; return true;
    case GX_DOREDO_DRAWS_BLOCKING: size = 1; return true;
    case GX_DOREDO_SMOOTH_MODEL: size = 8 * 3 + 4; return true;
    case GX_DOREDO_SMOOTH_PARTICLE: size = 8 + 4 + 4; return true;
    case GX_DOREDO_SMOOTH_2D: size = 4 * 4; return true;
    case GX_DOREDO_POLYGON_OFFSET: size = 5 * 4; return true;
    default: return false;
  }
}

class Decoder {
public:
  Decoder(const uint8_t* data, uint32_t size, CommandHandler& handler)
      : mData(data), mSize(size), mReader(data, size), mHandler(handler) {}

  ProcessResult run() {
    while (mReader.remaining() > 0) {
      const size_t opPos = mReader.position();
      const uint8_t op = mReader.read_u8();
      const uint8_t cmd = op & CP_OPCODE_MASK;
      if (op & 0x80) {
        const uint16_t count = mReader.read_u16();
        draw_prim(cmd, op & CP_VAT_MASK, count, opPos);
        continue;
      }
      switch (cmd) {
        case CP_CMD_NOP:
          break;
        case CP_CMD_LOAD_CP_REG: {
          const uint8_t address = mReader.read_u8();
          mHandler.load_cp(address, mReader.read_u32());
          break;
        }
        case CP_CMD_LOAD_XF_REG: {
          const uint32_t header = mReader.read_u32();
          const uint32_t count = (header >> 16) + 1;
          const uint8_t* words = mReader.read_bytes(size_t{count} * 4);
          mHandler.load_xf(static_cast<uint16_t>(header & 0xFFFF), count, words);
          break;
        }
        case CP_CMD_LOAD_INDX_A:
        case CP_CMD_LOAD_INDX_B:
        case CP_CMD_LOAD_INDX_C:
        case CP_CMD_LOAD_INDX_D: {
          const uint16_t index = mReader.read_u16();
          const uint16_t desc = mReader.read_u16();
          mHandler.load_xf_indexed(static_cast<uint8_t>(cmd / 8 + 17), index, desc & 0xFFF, (desc >> 12) + 1u);
          break;
        }
        case CP_CMD_CALL_DL:
          Log.warn("Ignoring nested GX_CMD_CALL_DL");
          mReader.skip(8);
          break;
        case CP_CMD_INVAL_VTX:
          mHandler.invalidate_vertex_cache();
          break;
        case CP_CMD_DOREDO:
          handle_doredo(opPos);
          break;
        case CP_CMD_LOAD_BP_REG: {
          const uint32_t value = mReader.read_u32();
          mHandler.load_bp(value);
          if ((value >> 24) == kDrawDoneRegister) {
            return {static_cast<uint32_t>(mReader.position()), true};
          }
          break;
        }
        default: {
          const size_t first = opPos >= 16 ? opPos - 16 : 0;
          const size_t last = std::min<size_t>(opPos + 16, mSize - 1);
          Log.error("  hex dump (pos {}-{}):{}", first, last, hex_dump(mData, first, last, opPos));
          Log.fatal("command_processor: unknown opcode 0x{:02X} at pos {}", op, opPos);
        }
      }
    }
    return {mSize, false};
  }

private:
  void draw_prim(uint8_t primitive, uint8_t fmt, uint16_t count, size_t opPos) {
    const uint64_t len = uint64_t{count} * mHandler.vertex_size(fmt);
    if (len > mReader.remaining()) {
      const size_t first = opPos >= 16 ? opPos - 16 : 0;
      const size_t last = std::min<size_t>(opPos + 32, mSize - 1);
      Log.error("  hex dump around draw cmd (pos {}-{}):{}", first, last, hex_dump(mData, first, last, opPos));
      Log.fatal("draw vertex data overrun: need {} bytes at pos {}, have {}", len, mReader.position(),
                mReader.remaining());
    }
    if (!is_supported_primitive(primitive)) {
      Log.fatal("unsupported primitive type {}", primitive);
    }
    const uint8_t* vertices = mReader.read_bytes(static_cast<size_t>(len));
    mHandler.draw(primitive, fmt, count, vertices, static_cast<uint32_t>(len));
  }

  void handle_doredo(size_t opPos) {
    const uint16_t sub = mReader.read_u16();
    switch (sub) {
      case GX_DOREDO_DRAW_SIZED: {
        const uint8_t op = mReader.read_u8();
        const uint32_t bytes = mReader.read_u32();
        if (bytes == 0) {
          return;
        }
        const uint8_t fmt = op & CP_VAT_MASK;
        const uint32_t vtxSize = mHandler.vertex_size(fmt);
        if (vtxSize == 0 || bytes % vtxSize != 0) {
          Log.fatal("GX_DOREDO_DRAW_SIZED: {} bytes is not a whole number of size-{} vertices", bytes, vtxSize);
        }
        if (bytes / vtxSize > 0xFFFF) {
          Log.fatal("GX_DOREDO_DRAW_SIZED: too many vertices ({})", bytes / vtxSize);
        }
        draw_prim(op & CP_OPCODE_MASK, fmt, static_cast<uint16_t>(bytes / vtxSize), opPos);
        return;
      }
      case GX_DOREDO_DRAW_INDEXED: {
        const uint8_t op = mReader.read_u8();
        const uint16_t vtxCount = mReader.read_u16();
        const uint32_t indexCount = mReader.read_u32();
        if ((op & CP_OPCODE_MASK) != 0x90) {
          Log.fatal("GX_DOREDO_DRAW_INDEXED: primitive must be GX_TRIANGLES, got {}", op & CP_OPCODE_MASK);
        }
        const uint8_t fmt = op & CP_VAT_MASK;
        const uint8_t* indices = mReader.read_bytes(size_t{indexCount} * 2);
        const uint64_t len = uint64_t{vtxCount} * mHandler.vertex_size(fmt);
        const uint8_t* vertices = mReader.read_bytes(static_cast<size_t>(len));
        if (indexCount != 0) {
          mHandler.draw_indexed(fmt, vtxCount, indices, indexCount, vertices, static_cast<uint32_t>(len));
        }
        return;
      }
      case GX_DOREDO_CAPTURE_PEEKS:
      case GX_DOREDO_CAPTURE_COPIES:
        mHandler.capture(sub, mReader);
        return;
      default:
        break;
    }
    size_t payloadSize = 0;
    const size_t start = mReader.position();
    if (sub == GX_DOREDO_PUSH_DEBUG_GROUP || sub == GX_DOREDO_INSERT_DEBUG_MARKER) {
      payloadSize = 2 + size_t{mReader.read_u16()};
    } else if (sub == GX_DOREDO_SMOOTH_CAMERA) {
      mReader.skip(8 + 4 + 12 * 4);
      payloadSize = 8 + 4 + 12 * 4 + 1 + (mReader.read_u8() != 0 ? 3 * 4 : 0);
    } else if (!fixed_payload_size(sub, payloadSize)) {
      Log.error("Unknown Doredo subcommand: {:04X}", sub);
      return;
    }
    // Re-read from the start of the payload, which must lie wholly within the data.
    ByteReader whole(mData, mSize);
    whole.skip(start);
    const uint8_t* payload = whole.read_bytes(payloadSize);
    ByteReader payloadReader(payload, payloadSize);
    mHandler.subcommand(sub, payloadReader);
    mReader = whole;
  }

  const uint8_t* mData;
  uint32_t mSize;
  ByteReader mReader;
  CommandHandler& mHandler;
};

}  // namespace

ProcessResult process(const uint8_t* data, uint32_t size, CommandHandler& handler) {
  return Decoder(data, size, handler).run();
}

ProcessResult process(const uint8_t* data, uint32_t size) {
  CommandHandler* handler = sHandler.load(std::memory_order_acquire);
  return process(data, size, handler != nullptr ? *handler : default_command_handler());
}

CommandHandler* set_command_handler(CommandHandler* handler) {
  return sHandler.exchange(handler, std::memory_order_acq_rel);
}

}  // namespace doredo::gx::fifo
