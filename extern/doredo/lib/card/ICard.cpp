// The back ends' shared bookkeeping: the current codes and file positions.
#include "doredo/card/ICard.hpp"

#include <cstring>

namespace doredo::card {

void ICard::setCurrentGame(const char* game) {
  if (game != nullptr && std::strlen(game) == 4) {
    std::memcpy(m_game, game, 5);
  }
}

const uint8_t* ICard::getCurrentGame() const {
  return std::strlen(m_game) == 4 ? reinterpret_cast<const uint8_t*>(m_game) : nullptr;
}

void ICard::setCurrentMaker(const char* maker) {
  if (maker != nullptr && std::strlen(maker) == 2) {
    std::memcpy(m_maker, maker, 3);
  }
}

const uint8_t* ICard::getCurrentMaker() const {
  return std::strlen(m_maker) == 2 ? reinterpret_cast<const uint8_t*>(m_maker) : nullptr;
}

void ICard::seek(FileHandle& fh, int32_t pos, SeekOrigin whence) {
  if (!fh || !seekable(fh)) {
    return;
  }
  // Wrapping, never undefined, for a position far out of range; transfers refuse it.
  const auto wrap = [](int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); };
  switch (whence) {
    case SeekOrigin::Begin: fh.offset = pos; break;
    case SeekOrigin::Current: fh.offset = wrap(int64_t{fh.offset} + pos); break;
    case SeekOrigin::End:
      if (const std::optional<int64_t> length = dataLength(fh)) {
        fh.offset = wrap(*length - pos);
      }
      break;
  }
}

}  // namespace doredo::card
