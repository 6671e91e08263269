/*
 * Implements the C memory card calls of the game on top of two ICard back ends, one for each slot,
 * which keep a card either as a folder of files or as one raw image. Type and paths are chosen
 * first, then CARDInit creates and opens both back ends; later calls find theirs through usable(),
 * and those that change files end with commit(). The asynchronous calls do their work before they
 * return and hand the result to the callback through deliver(). The doredo_card_raw_* functions
 * stand apart: they open an image of their own and leave the channels alone.
 */
#include "pelorin/card.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "doredo/card/CardGciFolder.hpp"
#include "doredo/card/CardRawFile.hpp"
#include "doredo/card/PelorinCardPath.hpp"
#include "doredo/config.h"
#include "doredo/io.hpp"
#include "doredo/log.hpp"

namespace {

namespace fs = std::filesystem;
using doredo::card::CardGciFolder;
using doredo::card::CardRawFile;
using doredo::card::CardStat;
using doredo::card::ECardResult;
using doredo::card::ECardSize;
using doredo::card::ECardSlot;
using doredo::card::EEncoding;
using doredo::card::FileHandle;
using doredo::card::ICard;
using doredo::card::SeekOrigin;

const doredo::Module CardLog("doredo::card");

constexpr u16 CARD_SECTOR_SIZE = 8192;

// When set, receives the callback together with its arguments instead of deliver() calling it
// directly. Null means a direct call.
DoredoCardCallbackDispatcher s_cardDispatcher = nullptr;
DoredoCardOpHook s_cardOpHook = nullptr;
// Asked only by CARDGetResultCode, which answers BUSY while it returns true.
DoredoCardBusyQuery s_cardBusyQuery = nullptr;
// Index 0 is slot A and index 1 slot B. Both are null until CARDInit fills them, so code that can
// run earlier has to test the pointer.
std::unique_ptr<ICard> CardChannels[2];
// Filled by the path setters before CARDInit, which gives a still empty entry its default.
// Afterwards only doredo_card_switch_folder changes an entry.
fs::path cardPaths[2];
// Set once by CARDInit and never cleared, so the back ends are created a single time per process.
bool Initialized = false;
// Decides the back end CARDInit creates and also the form of the default paths. It therefore has
// to be chosen before CARDSetBasePath, CARDDetectPelorin or CARDInit works out a path.
CARDFileType SelectedFileType = CARD_GCIFOLDER;
bool UseFastMode = false;

// A plain cast with no mapping table: the numbers of ECardResult are what the game receives, so
// renumbering that enum changes this interface.
constexpr s32 result(ECardResult r) { return static_cast<s32>(r); }

bool valid_channel(s32 chan) { return chan == 0 || chan == 1; }

// Error lines print the name the game passed in, and fmt cannot format a null C string.
const char* or_null(const char* text) { return text != nullptr ? text : "(null)"; }

// If the conversion throws, the path's own string() is used, so that a name that cannot be
// converted still gives text for a log line or for doredo_card_get_path.
std::string text_of(const fs::path& path) {
  try {
    return doredo::io::fs_path_to_string(path);
  } catch (const std::exception&) {
    return path.string();
  }
}

// The argument must not be null; callers test it first. A text the converter rejects with an
// exception is handed to fs::path unconverted.
fs::path path_of(const char* utf8) {
  try {
    return doredo::io::fs_path_from_string(utf8);
  } catch (const std::exception&) {
    return fs::path(utf8);
  }
}

// strnlen stops at the end of the array, so a name that fills it without a terminator is still
// read within bounds.
std::string game_code_of_disc() {
  return std::string(doredo::g_gameName, strnlen(doredo::g_gameName, sizeof(doredo::g_gameName)));
}

// The fourth character of a four-character code picks the region: "ABCJ" gives JAP, "ABCP" gives
// EUR. Everything else, including a code of the wrong length, falls through to USA.
const char* region_of(const std::string& game) {
  if (game.size() == 4 && game[3] == 'J') {
    return "JAP";
  }
  if (game.size() == 4 && game[3] == 'P') {
    return "EUR";
  }
  return "USA";
}

DoredoCardType selected_type() {
  return SelectedFileType == CARD_GCIFOLDER ? DOREDO_CARD_GCI_DIRECTORY : DOREDO_CARD_RAW_IMAGE;
}

// The configured user path wins over the working directory. If the working directory cannot be
// read, the error_code overload returns an empty path, which default_path answers with an empty
// path in turn.
fs::path base_folder() {
  if (doredo::g_config.userPath != nullptr && doredo::g_config.userPath[0] != '\0') {
    return path_of(doredo::g_config.userPath);
  }
  std::error_code ec;
  return fs::current_path(ec);
}

// With base "saves", code "ABCP" and slot 1, a folder card becomes saves/EUR/Card B and a raw
// image saves/MemoryCardB.EUR.raw. An empty result means that no default could be formed, because
// the base is empty or the code is not four characters long.
fs::path default_path(const fs::path& base, const std::string& game, DoredoCardType type, s32 slot) {
  if (base.empty() || game.size() != 4 || game.find('\0') != std::string::npos) {
    return {};
  }
  const char letter = slot == 0 ? 'A' : 'B';
  const char* region = region_of(game);
  if (type == DOREDO_CARD_GCI_DIRECTORY) {
    return base / region / (std::string("Card ") + letter);
  }
  return base / fmt::format("MemoryCard{}.{}.raw", letter, region);
}

std::unique_ptr<ICard> make_back_end() {
  if (SelectedFileType == CARD_RAWIMAGE) {
    return std::make_unique<CardRawFile>();
  }
  return std::make_unique<CardGciFolder>();
}

// Reads and writes report their length in bytes; the other operations report 0.
void tell_hook(s32 chan, const char* op, s32 bytes) {
  if (s_cardOpHook != nullptr) {
    s_cardOpHook(chan, op, bytes);
  }
}

// Without a dispatcher the callback runs right here, so the game sees it before the asynchronous
// call that caused it has returned. Callers must therefore have finished their own work on the
// card by now.
void deliver(CARDCallback callback, s32 chan, s32 res) {
  if (callback == nullptr) {
    return;
  }
  if (s_cardDispatcher != nullptr) {
    s_cardDispatcher(callback, chan, res);
  } else {
    callback(chan, res);
  }
}

// While raw images are the selected type, a slot whose image file has gone has no card.
bool raw_image_missing(s32 chan) {
  if (SelectedFileType == CARD_GCIFOLDER) {
    return false;
  }
  // Comes before the path is asked for, because there is no back end to ask before CARDInit.
  if (!CardChannels[chan]) {
    return true;
  }
  // The error_code overload keeps a file system failure from throwing through the C interface.
  std::error_code ec;
  const fs::file_status status = fs::status(CardChannels[chan]->cardFilename(), ec);
  // The type is none when the query itself failed, so an image that cannot be inspected counts as
  // gone, just like one that is not found.
  return status.type() == fs::file_type::none || status.type() == fs::file_type::not_found;
}

// The back end of a channel that passed the checks every file and state call makes, or
// the result to answer instead.
ICard* usable(s32 chan, s32& failure) {
  // This test has to come first, since the channel indexes two-element arrays below. A bad number
  // answers FATAL_ERROR, an empty slot NOCARD.
  if (!valid_channel(chan)) {
    failure = result(ECardResult::FATAL_ERROR);
    return nullptr;
  }
  if (!CardChannels[chan] || raw_image_missing(chan)) {
    failure = result(ECardResult::NOCARD);
    return nullptr;
  }
  // The channel keeps ownership; the pointer is meant for the current call only. `failure` is left
  // unwritten on this path, so callers read it only after a null return.
  return CardChannels[chan].get();
}

// Answers READY without touching the card. Arguments are not passed in, so a caller's output
// pointers stay as they were.
s32 stubbed(const char* name) {
  CardLog.debug("{} is stubbed.", name);
  return result(ECardResult::READY);
}

// Runs `sync` at once, between the hook and the callback. The hook thus learns of the operation
// before it happens, and the callback gets the same result that is returned. A bad channel reaches
// neither of them, whereas an empty slot reaches both, with NOCARD as the result. Because `sync`
// is finished before the return, the callers' lambdas may capture their parameters by reference;
// deferring it would leave those references dangling.
template <typename Sync>
s32 run_async(s32 chan, const char* op, s32 bytes, CARDCallback callback, Sync&& sync) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  tell_hook(chan, op, bytes);
  const s32 res = sync();
  deliver(callback, chan, res);
  return res;
}

// One transfer of `length` bytes at `offset` of an open file, the part a read and a write
// share: `move` carries the bytes through a handle placed there. The card, when the bytes
// went across; else null, with the failure line logged (of the length) and the answer to
// give in `answer`.
template <typename Move>
ICard* transfer(CARDFileInfo* fileInfo, s32 length, s32 offset, fmt::format_string<s32&> failed, s32& answer,
                Move&& move) {
  if (fileInfo == nullptr) {
    answer = result(ECardResult::FATAL_ERROR);
    return nullptr;
  }
  ICard* card = usable(fileInfo->chan, answer);
  if (card == nullptr) {
    return nullptr;
  }
  // A negative length would reach the back end as a huge size.
  ECardResult moved = ECardResult::LIMIT;
  // With a length of -1 the back end is not called at all: `moved` stays LIMIT, and the failure is
  // logged and answered below. A length of 0 does go through.
  if (length >= 0) {
    // A temporary handle is rebuilt from the file number. The seek counts from the beginning, so
    // offset 8192 with length 512 covers bytes 8192 to 8703 wherever the file stood before. The
    // new position is not written back to fileInfo.
    FileHandle handle(static_cast<uint32_t>(fileInfo->fileNo), fileInfo->offset);
    card->seek(handle, offset, SeekOrigin::Begin);
    moved = move(*card, handle, static_cast<size_t>(length));
  }
  answer = result(moved);
  // Only failures of the transfer itself are logged. A null fileInfo or an unusable card has
  // already returned above without a line.
  if (moved != ECardResult::READY) {
    CardLog.error(failed, length);
    return nullptr;
  }
  return card;
}

// The asynchronous read and write: unlike the other asynchronous calls they tell the hook,
// with the channel of the file, before that channel is tested.
template <typename Sync>
s32 transfer_async(CARDFileInfo* fileInfo, const char* op, s32 length, CARDCallback callback, Sync&& sync) {
  // Must precede the hook, which needs fileInfo->chan. A null fileInfo gives neither a hook call
  // nor a callback.
  if (fileInfo == nullptr) {
    return result(ECardResult::FATAL_ERROR);
  }
  // The hook can see a channel outside 0 and 1, and a negative length, since both are tested
  // later. For channel 5 it is told of the operation, then the call answers FATAL_ERROR and no
  // callback runs.
  tell_hook(fileInfo->chan, op, length);
  if (!valid_channel(fileInfo->chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  const s32 res = sync();
  deliver(callback, fileInfo->chan, res);
  return res;
}

// The two structures are copied field by field, so neither depends on the other's layout. The
// array copies take their size from the destination, so the source arrays must be at least as
// long. A field added here also needs its line in from_card_stat, or it is lost on the way back.
void to_card_stat(const CARDStat& in, CardStat& out) {
  std::memcpy(out.x0_fileName, in.fileName, sizeof(out.x0_fileName));
  out.x20_length = in.length;
  out.x24_time = in.time;
  std::memcpy(out.x28_gameName, in.gameName, 4);
  std::memcpy(out.x2c_company, in.company, 2);
  out.x2e_bannerFormat = in.bannerFormat;
  // Nothing in CARDStat is copied to this byte, so it is given a fixed value.
  out.x2f___padding = 0;
  out.x30_iconAddr = in.iconAddr;
  out.x34_iconFormat = in.iconFormat;
  out.x36_iconSpeed = in.iconSpeed;
  out.x38_commentAddr = in.commentAddr;
  out.x3c_offsetBanner = in.offsetBanner;
  out.x40_offsetBannerTlut = in.offsetBannerTlut;
  std::memcpy(out.x44_offsetIcon, in.offsetIcon, sizeof(out.x44_offsetIcon));
  out.x64_offsetIconTlut = in.offsetIconTlut;
  out.x68_offsetData = in.offsetData;
}

// The reverse of to_card_stat, leaving out the padding byte.
void from_card_stat(const CardStat& in, CARDStat& out) {
  std::memcpy(out.fileName, in.x0_fileName, sizeof(out.fileName));
  out.length = in.x20_length;
  out.time = in.x24_time;
  std::memcpy(out.gameName, in.x28_gameName, 4);
  std::memcpy(out.company, in.x2c_company, 2);
  out.bannerFormat = in.x2e_bannerFormat;
  out.iconAddr = in.x30_iconAddr;
  out.iconFormat = in.x34_iconFormat;
  out.iconSpeed = in.x36_iconSpeed;
  out.commentAddr = in.x38_commentAddr;
  out.offsetBanner = in.x3c_offsetBanner;
  out.offsetBannerTlut = in.x40_offsetBannerTlut;
  std::memcpy(out.offsetIcon, in.x44_offsetIcon, sizeof(out.offsetIcon));
  out.offsetIconTlut = in.x64_offsetIconTlut;
  out.offsetData = in.x68_offsetData;
}

// Both tests are needed: a successful open says nothing yet about the error state the card holds
// afterwards. That state is asked for only once the open has succeeded.
bool open_raw(CardRawFile& card, const char* imagePath) {
  return card.open(path_of(imagePath)) && card.getError() == ECardResult::READY;
}

}  // namespace

extern "C" {

// ---- set-up and hooks ------------------------------------------------------------------------

void CARDSetLoadType(CARDFileType type) {
  // Only these two types have a back end that CARDInit could create.
  if (type == CARD_RAWIMAGE || type == CARD_GCIFOLDER) {
    // Any other value is ignored and the earlier choice stays.
    SelectedFileType = type;
  }
}

// Takes the path of the card itself, unlike CARDSetBasePath, which builds one below a base folder.
// It is stored without a look at the disc; a null path or a bad channel changes nothing.
void CARDSetFolderPath(const char* path, s32 chan) {
  if (Initialized) {
    CardLog.fatal("CARDSetFolderPath() called after CARDInit()!");
  }
  if (path != nullptr && valid_channel(chan)) {
    cardPaths[chan] = path_of(path);
  }
}

// Builds the default card path below `path` from the disc's game code and the type selected at
// this moment. A later change of type does not rename it.
void CARDSetBasePath(const char* path, s32 chan) {
  if (Initialized) {
    CardLog.fatal("CARDSetBasePath() called after CARDInit()!");
  }
  if (path == nullptr) {
    return;
  }
  fs::path base = path_of(path);
  std::error_code ec;
  // Whatever is not an existing directory loses its last component: "saves/card.raw" becomes
  // "saves". The folder must therefore exist already to be kept whole, unless the path ends in a
  // separator, which leaves no file name to drop.
  if (!fs::is_directory(base, ec) && base.has_filename()) {
    base = base.parent_path();
    CardLog.warn("Path supplied a filename, discarding. New Path: {}", text_of(base));
  }
  const std::string game = game_code_of_disc();
  for (s32 slot = 0; slot < 2; ++slot) {
    // A channel other than 0 or 1 means both slots: 1 sets only slot B, while -1 sets A and B.
    if (!valid_channel(chan) || chan == slot) {
      cardPaths[slot] = default_path(base, game, selected_type(), slot);
    }
  }
}

// As in CARDSetBasePath, a channel that is neither 0 nor 1 stands for both slots.
void CARDDetectPelorin(s32 chan) {
  if (Initialized) {
    CardLog.fatal("CARDDetectPelorin() called after CARDInit()!");
  }
  const bool gci = SelectedFileType == CARD_GCIFOLDER;
  const char* region = region_of(game_code_of_disc());
  if (valid_channel(chan)) {
    const std::string found = doredo::card::ResolvePelorinCardPath(static_cast<ECardSlot>(chan), region, gci);
    // Stored before the result is tested, so a search that finds nothing also replaces a path set
    // earlier.
    cardPaths[chan] = path_of(found.c_str());
    if (!found.empty()) {
      CardLog.info("Detected Pelorin Card at: {}", found);
      return;
    }
  } else {
    const std::string a = doredo::card::ResolvePelorinCardPath(ECardSlot::SlotA, region, gci);
    const std::string b = doredo::card::ResolvePelorinCardPath(ECardSlot::SlotB, region, gci);
    cardPaths[0] = path_of(a.c_str());
    cardPaths[1] = path_of(b.c_str());
    // One found slot is enough for success; the other may be empty in the log line.
    if (!a.empty() || !b.empty()) {
      CardLog.info("Detected Pelorin Card at: {} and {}", a, b);
      return;
    }
  }
  CardLog.error("Failed to detect Pelorin Card!");
}

// Later calls return at once, so their game and maker have no effect; CARDSetGameAndMaker changes
// those on the existing back ends.
void CARDInit(const char* game, const char* maker) {
  if (Initialized) {
    return;
  }
  Initialized = true;
  CardLog.info("CARD API Initialized BUILT <{} {}>", __DATE__, __TIME__);

  // Both back ends exist after this loop, whether or not a card can be opened. From here on an
  // empty slot shows in the state of its back end, not as a null pointer.
  for (auto& channel : CardChannels) {
    channel = make_back_end();
    channel->InitCard(game, maker);
  }

  const fs::path base = base_folder();
  const std::string gameCode = game != nullptr ? std::string(game) : std::string();
  bool loaded = false;
  bool slotAMissing = false;
  for (s32 slot = 0; slot < 2; ++slot) {
    // A path chosen before CARDInit is kept; only an empty one gets the default for this game.
    if (cardPaths[slot].empty()) {
      cardPaths[slot] = default_path(base, gameCode, selected_type(), slot);
    }
    std::error_code ec;
    const fs::file_status status = fs::status(cardPaths[slot], ec);
    // Kept apart from not_found on purpose: a path that could not be inspected may hold a card, so
    // it must not lead to the formatting below.
    if (status.type() == fs::file_type::none) {
      CardLog.warn("Failed to inspect TS Card path '{}': {}", text_of(cardPaths[slot]), ec.message());
    } else if (status.type() == fs::file_type::not_found) {
      // Only slot A's absence is remembered, because only slot A can be created. A card that
      // exists but fails to open does not count as absent either.
      slotAMissing = slotAMissing || slot == 0;
    } else if (CardChannels[slot]->open(cardPaths[slot])) {
      CardLog.info("Loaded TS Card Image: {}", text_of(cardPaths[slot]));
      loaded = true;
    } else {
      CardLog.warn("Failed to load TS Card Image: {}", text_of(cardPaths[slot]));
    }
  }

  // A first start: slot A gets a new, empty card. Slot B is left to the player.
  if (!loaded && slotAMissing) {
    // Reached only if neither slot loaded, so a card in slot B alone prevents the creation.
    // format() takes no path, so the first open() has to supply it even though nothing is there
    // yet. Closing and opening again then loads the new card from its path like any existing one.
    ICard& card = *CardChannels[0];
    card.open(cardPaths[0]);
    card.format(ECardSlot::SlotA, ECardSize::Card2043Mb, EEncoding::ASCII);
    card.close();
    card.open(cardPaths[0]);
  }
}

void CARDSetGameAndMaker(s32 chan, const char* game, const char* maker) {
  // Before CARDInit there is no back end, and the call does nothing.
  if (valid_channel(chan) && CardChannels[chan]) {
    CardChannels[chan]->setCurrentGame(game);
    CardChannels[chan]->setCurrentMaker(maker);
  }
}

// Returns the previous setting, so that a caller can put it back later.
BOOL CARDSetFastMode(BOOL enable) {
  const BOOL previous = UseFastMode ? TRUE : FALSE;
  UseFastMode = enable != 0;
  return previous;
}

BOOL CARDGetFastMode(void) { return UseFastMode ? TRUE : FALSE; }

void doredo_card_set_callback_dispatcher(DoredoCardCallbackDispatcher dispatcher) { s_cardDispatcher = dispatcher; }

// Both hooks are replaced together; passing null for one switches it off.
void doredo_card_set_timing_hooks(DoredoCardOpHook opHook, DoredoCardBusyQuery busyQuery) {
  s_cardOpHook = opHook;
  s_cardBusyQuery = busyQuery;
}

// ---- card state ------------------------------------------------------------------------------

s32 CARDProbeEx(s32 chan, s32* memSize, s32* sectorSize) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  // Starts as an absent card of size 0, so the outputs are defined even before CARDInit. The probe
  // goes by the stored path and skips usable(), so it does not ask whether the card is open.
  doredo::card::ProbeResults probe{ECardResult::NOCARD, 0, 0};
  if (CardChannels[chan]) {
    probe = CardChannels[chan]->probeCardFile(cardPaths[chan]);
  }
  if (memSize != nullptr) {
    *memSize = static_cast<s32>(probe.x4_cardSize);
  }
  if (sectorSize != nullptr) {
    *sectorSize = static_cast<s32>(probe.x8_sectorSize);
  }
  return result(probe.x0_error);
}

BOOL CARDProbe(s32 chan) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  // Any answer but NOCARD counts as a card being present, including one that reports some other
  // error.
  return CARDProbeEx(chan, nullptr, nullptr) != result(ECardResult::NOCARD) ? TRUE : FALSE;
}

// Cards are opened in CARDInit, so there is nothing to do here. READY says only that the channel
// number is valid; CARDCheck tells the state of the card.
s32 CARDMount(s32 chan, void*, CARDCallback) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  return result(ECardResult::READY);
}

// The state of the card reaches the game through attachCallback; the returned READY says only that
// the channel is valid.
s32 CARDMountAsync(s32 chan, void*, CARDCallback, CARDCallback attachCallback) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  tell_hook(chan, "mount", 0);
  if (CardChannels[chan] && attachCallback != nullptr) {
    deliver(attachCallback, chan, result(CardChannels[chan]->getError()));
  }
  return result(ECardResult::READY);
}

// The back end stays open and keeps its path, so later calls on this channel go on working.
s32 CARDUnmount(s32 chan) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  return result(ECardResult::NOCARD);
}

s32 CARDCheck(s32 chan) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  return card != nullptr ? result(card->getError()) : failure;
}

s32 CARDCheckEx(s32 chan, s32*) { return CARDCheck(chan); }

// Unlike the calls built on run_async, this one returns without a callback when the card is not
// usable.
s32 CARDCheckAsync(s32 chan, CARDCallback callback) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  tell_hook(chan, "check", 0);
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  deliver(callback, chan, result(card->getError()));
  // The state is asked for again, because the callback may have worked on the card in the
  // meantime.
  return result(card->getError());
}

s32 CARDCheckExAsync(s32 chan, s32*, CARDCallback callback) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  tell_hook(chan, "check", 0);
  // Skips usable(), so the presence of the raw image file is not tested, and the callback also
  // runs for a channel without a back end, with NOCARD.
  const s32 state = CardChannels[chan] ? result(CardChannels[chan]->getError()) : result(ECardResult::NOCARD);
  deliver(callback, chan, state);
  return CardChannels[chan] ? result(CardChannels[chan]->getError()) : state;
}

// Size and encoding are fixed, the same as for the card CARDInit creates. As usable() comes first,
// a raw image whose file has gone answers NOCARD and is not made anew here.
s32 CARDFormat(s32 chan) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  return result(card->format(static_cast<ECardSlot>(chan), ECardSize::Card2043Mb, EEncoding::ASCII));
}

s32 CARDFormatAsync(s32 chan, CARDCallback callback) {
  return run_async(chan, "format", 0, callback, [&] { return CARDFormat(chan); });
}

s32 CARDFreeBlocks(s32 chan, s32* byteNotUsed, s32* filesNotUsed) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  int32_t bytes = 0;
  int32_t files = 0;
  // The back end fills locals, so a null output pointer never reaches it. The outputs are written
  // even if the state returned at the end is an error.
  card->getFreeBlocks(bytes, files);
  if (byteNotUsed != nullptr) {
    *byteNotUsed = bytes;
  }
  if (filesNotUsed != nullptr) {
    *filesNotUsed = files;
  }
  return result(card->getError());
}

s32 CARDGetEncoding(s32 chan, u16* encode) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  uint16_t encoding = 0;
  card->getEncoding(encoding);
  if (encode != nullptr) {
    *encode = encoding;
  }
  return result(ECardResult::READY);
}

// The sector size is the same constant for both back ends, yet it is given only while the card is
// usable.
s32 CARDGetSectorSize(s32 chan, u32* size) {
  s32 failure = 0;
  if (usable(chan, failure) == nullptr) {
    return failure;
  }
  if (size != nullptr) {
    *size = CARD_SECTOR_SIZE;
  }
  return result(ECardResult::READY);
}

s32 CARDGetSerialNo(s32 chan, u64* serialNo) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  uint64_t serial = 0;
  card->getSerial(serial);
  if (serialNo != nullptr) {
    *serialNo = serial;
  }
  return result(ECardResult::READY);
}

s32 CARDGetResultCode(s32 chan) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  // Asked after usable(), so a missing card answers NOCARD even while the hook would report the
  // channel busy.
  if (s_cardBusyQuery != nullptr && s_cardBusyQuery(chan)) {
    return result(ECardResult::BUSY);
  }
  return result(card->getError());
}

s32 CARDGetCurrentMode(s32 chan, u32*) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  return result(ECardResult::NOCARD);
}

s32 CARDGetMemSize(s32 chan, u16*) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  return stubbed("CARDGetMemSize");
}

s32 CARDGetXferredBytes(s32 chan) {
  s32 failure = 0;
  if (usable(chan, failure) == nullptr) {
    return failure;
  }
  return stubbed("CARDGetXferredBytes");
}

// ---- files -----------------------------------------------------------------------------------

s32 CARDCreate(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  FileHandle handle;
  const ECardResult created = card->createFile(fileName, size, handle);
  // On failure fileInfo stays untouched and nothing is committed.
  if (created != ECardResult::READY) {
    CardLog.error("Failed to create file: {}", or_null(fileName));
    return result(created);
  }
  // Filled before the commit, so if commit() fails the caller gets an error together with a
  // fileInfo that names the created file.
  if (fileInfo != nullptr) {
    fileInfo->chan = chan;
    fileInfo->fileNo = static_cast<s32>(handle.getFileNo());
    fileInfo->offset = 0;
  }
  return result(card->commit());
}

s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo, CARDCallback callback) {
  return run_async(chan, "create", 0, callback, [&] { return CARDCreate(chan, fileName, size, fileInfo); });
}

s32 CARDOpen(s32 chan, const char* fileName, CARDFileInfo* fileInfo) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  // The handle lives only for this call. What identifies the file later is the channel and number
  // copied into fileInfo, from which read, write and close build a new handle.
  FileHandle handle;
  const ECardResult opened = card->openFile(fileName, handle);
  if (opened != ECardResult::READY) {
    CardLog.error("Failed to open file: {}", or_null(fileName));
    return result(opened);
  }
  if (fileInfo != nullptr) {
    fileInfo->chan = chan;
    fileInfo->fileNo = static_cast<s32>(handle.getFileNo());
    fileInfo->offset = 0;
  }
  return result(ECardResult::READY);
}

s32 CARDFastOpen(s32 chan, s32 fileNo, CARDFileInfo* fileInfo) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  FileHandle handle;
  const ECardResult opened = card->openFile(static_cast<uint32_t>(fileNo), handle);
  if (opened != ECardResult::READY) {
    // An empty entry is an answer, not a failure: the game looks for its save through every
    // number of the card's directory, and an empty card answers each of them so.
    if (opened != ECardResult::NOFILE) {
      CardLog.error("Failed to open file at idx: {}", fileNo);
    }
    return result(opened);
  }
  if (fileInfo != nullptr) {
    fileInfo->chan = chan;
    fileInfo->fileNo = static_cast<s32>(handle.getFileNo());
    fileInfo->offset = 0;
  }
  return result(ECardResult::READY);
}

// Does not commit, since CARDWrite has already done so after each transfer. fileInfo itself is not
// cleared.
s32 CARDClose(CARDFileInfo* fileInfo) {
  if (fileInfo == nullptr) {
    return result(ECardResult::FATAL_ERROR);
  }
  s32 failure = 0;
  ICard* card = usable(fileInfo->chan, failure);
  if (card == nullptr) {
    return failure;
  }
  FileHandle handle(static_cast<uint32_t>(fileInfo->fileNo), fileInfo->offset);
  const ECardResult closed = card->closeFile(handle);
  if (closed != ECardResult::READY) {
    CardLog.error("Failed to close file at idx: {}", fileInfo->fileNo);
  }
  return result(closed);
}

// The card that transfer() returns is ignored, as a read leaves nothing to commit; `answer` holds
// the result in every case.
s32 CARDRead(CARDFileInfo* fileInfo, void* addr, s32 length, s32 offset) {
  s32 answer = 0;
  transfer(fileInfo, length, offset, "Failed to read {} bytes from card", answer,
           [addr](ICard& card, FileHandle& handle, size_t size) { return card.fileRead(handle, addr, size); });
  return answer;
}

s32 CARDReadAsync(CARDFileInfo* fileInfo, void* addr, s32 length, s32 offset, CARDCallback callback) {
  return transfer_async(fileInfo, "read", length, callback, [&] { return CARDRead(fileInfo, addr, length, offset); });
}

// Every successful transfer is committed at once, and the commit's result is the answer. A failed
// transfer skips the commit and answers with its own error.
s32 CARDWrite(CARDFileInfo* fileInfo, const void* addr, s32 length, s32 offset) {
  s32 answer = 0;
  ICard* card = transfer(fileInfo, length, offset, "Failed to write {} bytes to card", answer,
                         [addr](ICard& c, FileHandle& handle, size_t size) { return c.fileWrite(handle, addr, size); });
  return card != nullptr ? result(card->commit()) : answer;
}

s32 CARDWriteAsync(CARDFileInfo* fileInfo, const void* addr, s32 length, s32 offset, CARDCallback callback) {
  return transfer_async(fileInfo, "write", length, callback, [&] { return CARDWrite(fileInfo, addr, length, offset); });
}

s32 CARDDelete(s32 chan, const char* fileName) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  const ECardResult deleted = card->deleteFile(fileName);
  if (deleted != ECardResult::READY) {
    // The game deletes its file before it makes it anew; on a card without it that is the
    // answer it expects.
    if (deleted != ECardResult::NOFILE) {
      CardLog.error("Failed to delete file: {}", or_null(fileName));
    }
    return result(deleted);
  }
  return result(card->commit());
}

s32 CARDDeleteAsync(s32 chan, const char* fileName, CARDCallback callback) {
  return run_async(chan, "delete", 0, callback, [&] { return CARDDelete(chan, fileName); });
}

// Here a missing entry is logged as an error too, unlike in CARDDelete, where NOFILE is expected.
s32 CARDFastDelete(s32 chan, s32 fileNo) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  const ECardResult deleted = card->deleteFile(static_cast<uint32_t>(fileNo));
  if (deleted != ECardResult::READY) {
    CardLog.error("Failed to delete file at idx: {}", fileNo);
    return result(deleted);
  }
  return result(card->commit());
}

s32 CARDFastDeleteAsync(s32 chan, s32 fileNo, CARDCallback callback) {
  return run_async(chan, "delete", 0, callback, [&] { return CARDFastDelete(chan, fileNo); });
}

s32 CARDRename(s32 chan, const char* oldName, const char* newName) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  // A failed rename is answered without a log line, and the commit is skipped.
  const ECardResult renamed = card->renameFile(oldName, newName);
  if (renamed != ECardResult::READY) {
    return result(renamed);
  }
  return result(card->commit());
}

s32 CARDRenameAsync(s32 chan, const char* oldName, const char* newName, CARDCallback callback) {
  return run_async(chan, "rename", 0, callback, [&] { return CARDRename(chan, oldName, newName); });
}

s32 CARDGetStatus(s32 chan, s32 fileNo, CARDStat* stat) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  CardStat status{};
  const ECardResult got = card->getStatus(static_cast<uint32_t>(fileNo), status);
  if (got != ECardResult::READY) {
    CardLog.error("Failed to get status of file at idx: {}", fileNo);
    return result(got);
  }
  // Copied only after success, so on an error the caller's structure keeps its old contents.
  if (stat != nullptr) {
    from_card_stat(status, *stat);
  }
  return result(ECardResult::READY);
}

s32 CARDSetStatus(s32 chan, s32 fileNo, const CARDStat* stat) {
  s32 failure = 0;
  ICard* card = usable(chan, failure);
  if (card == nullptr) {
    return failure;
  }
  // Tested after the card, so a null stat on an empty slot answers NOCARD, not FATAL_ERROR.
  if (stat == nullptr) {
    return result(ECardResult::FATAL_ERROR);
  }
  CardStat status{};
  to_card_stat(*stat, status);
  const ECardResult set = card->setStatus(static_cast<uint32_t>(fileNo), status);
  if (set != ECardResult::READY) {
    CardLog.error("Failed to set status of file at idx: {}", fileNo);
    return result(set);
  }
  return result(card->commit());
}

s32 CARDSetStatusAsync(s32 chan, s32 fileNo, const CARDStat* stat, CARDCallback callback) {
  return run_async(chan, "setstatus", 0, callback, [&] { return CARDSetStatus(chan, fileNo, stat); });
}

// A transfer has ended by the time its asynchronous call returns, so there is none left to cancel.
s32 CARDCancel(CARDFileInfo*) { return result(ECardResult::NOCARD); }

s32 CARDGetAttributes(s32 chan, s32, u8*) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  return stubbed("CARDGetAttributes");
}

s32 CARDSetAttributes(s32 chan, s32, u8) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  return stubbed("CARDSetAttributes");
}

s32 CARDSetAttributesAsync(s32 chan, s32, u8, CARDCallback) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  tell_hook(chan, "setattributes", 0);
  return stubbed("CARDSetAttributes");
}

s32 __CARDGetStatusEx(s32 chan, s32, CARDDir*) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  return stubbed("__CARDGetStatusEx");
}

s32 __CARDSetStatusEx(s32 chan, s32, CARDDir*) {
  if (!valid_channel(chan)) {
    return result(ECardResult::FATAL_ERROR);
  }
  return stubbed("__CARDSetStatusEx");
}

// ---- port functions --------------------------------------------------------------------------

DoredoCardType doredo_card_get_type(s32 channel) {
  // A type is reported once a path is known; whether the card there could be opened is not part of
  // the answer.
  if (!Initialized || !valid_channel(channel) || cardPaths[channel].empty()) {
    return DOREDO_CARD_UNAVAILABLE;
  }
  return selected_type();
}

// Returns the bytes needed with the terminator, or 0 if there is no path. A caller can pass a null
// buffer to learn the size and then call again. For a path of 10 characters the result is 11; a
// buffer of 10 stays an empty string, never a cut-off path.
size_t doredo_card_get_path(const char* gameName, DoredoCardType type, s32 channel, char* buffer, size_t capacity) {
  if (buffer != nullptr && capacity > 0) {
    buffer[0] = '\0';
  }
  if (!valid_channel(channel) || (type != DOREDO_CARD_GCI_DIRECTORY && type != DOREDO_CARD_RAW_IMAGE)) {
    return 0;
  }
  fs::path path;
  // The path in use is given only for the type in use, and gameName then plays no part. For the
  // other type, or before CARDInit, the default path for gameName is worked out instead.
  if (Initialized && !cardPaths[channel].empty() && type == selected_type()) {
    path = cardPaths[channel];
  } else {
    path = default_path(base_folder(), gameName != nullptr ? gameName : "", type, channel);
  }
  const std::string text = text_of(path);
  if (text.empty()) {
    return 0;
  }
  const size_t needed = text.size() + 1;
  if (buffer != nullptr && capacity >= needed) {
    std::memcpy(buffer, text.c_str(), needed);
  }
  return needed;
}

// Closes the card and opens it again from the same path, so that the back end loads what is stored
// there now.
bool doredo_card_remount(s32 channel) {
  if (!Initialized || !valid_channel(channel) || !CardChannels[channel] || cardPaths[channel].empty()) {
    return false;
  }
  CardChannels[channel]->close();
  return CardChannels[channel]->open(cardPaths[channel]);
}

bool doredo_card_switch_folder(const char* path, s32 channel) {
  // Refused while a file is open, because the game's fileInfo holds a number that belongs to the
  // current card and would point into the new one.
  if (!Initialized || path == nullptr || !valid_channel(channel) || !CardChannels[channel] ||
      CardChannels[channel]->anyFileOpen()) {
    return false;
  }
  ICard& card = *CardChannels[channel];
  // A copy, not a reference, since the entry is overwritten on the next line and is needed again
  // if the new folder does not open.
  const fs::path previous = cardPaths[channel];
  cardPaths[channel] = path_of(path);
  card.close();
  const bool opened = card.open(cardPaths[channel]);
  // The old path is put back and opened again, so the channel does not stay on the failed folder.
  // The result is still false.
  if (!opened) {
    CardLog.warn("Could not open TS card folder '{}': back to '{}'", path, text_of(previous));
    cardPaths[channel] = previous;
    card.open(previous);
  }
  return opened;
}

bool doredo_card_raw_list(const char* imagePath, const char* game, const char* maker,
                          void (*visit)(const char* name, void* userData), void* userData) {
  // Codes must be exactly four and two characters long. As the card is a local object, the call
  // works without CARDInit.
  if (imagePath == nullptr || game == nullptr || maker == nullptr || visit == nullptr || std::strlen(game) != 4 ||
      std::strlen(maker) != 2) {
    return false;
  }
  CardRawFile card;
  card.InitCard(game, maker);
  if (!open_raw(card, imagePath)) {
    return false;
  }
  for (FileHandle handle = card.firstFile(); handle; handle = card.nextFile(handle)) {
    const char* stored = card.getFilename(handle);
    if (stored == nullptr) {
      continue;
    }
    // One byte more than the 32 copied, so that a name using all 32 still ends in a terminator.
    // The array is gone after each round, so `visit` must copy the name if it wants to keep it.
    char name[33] = {};
    std::memcpy(name, stored, 32);
    visit(name, userData);
  }
  return true;
}

// 0 stands for a missing argument or an image that does not open; otherwise the result is that of
// extractGci.
size_t doredo_card_raw_extract(const char* imagePath, const char* game, const char* maker, const char* fileName,
                               void* gciOut, size_t capacity) {
  if (imagePath == nullptr || game == nullptr || maker == nullptr || fileName == nullptr) {
    return 0;
  }
  CardRawFile card;
  card.InitCard(game, maker);
  if (!open_raw(card, imagePath)) {
    return 0;
  }
  return card.extractGci(fileName, gciOut, capacity);
}

bool doredo_card_raw_insert(const char* imagePath, const void* gci, size_t size, bool replace) {
  if (imagePath == nullptr) {
    return false;
  }
  CardRawFile card;
  const fs::path path = path_of(imagePath);
  if (!card.open(path)) {
    std::error_code ec;
    // Only a path where nothing exists gets a new card; an image that is there but does not open
    // is not formatted over. symlink_status looks at the link itself, so a link with a missing
    // target counts as existing too.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) {
      // The same order as in CARDInit: the failed open() above has supplied the path, format()
      // makes the card, and the second open() loads it.
      card.format(ECardSlot::SlotA, ECardSize::Card2043Mb, EEncoding::ASCII);
      card.close();
      card.open(path);
    }
  }
  // Covers both ways of getting here, the image opened directly and the one just created.
  if (card.getError() != ECardResult::READY) {
    return false;
  }
  return card.insertGci(gci, size, replace);
}

bool doredo_card_raw_delete(const char* imagePath, const char* game, const char* maker, const char* fileName) {
  if (imagePath == nullptr || game == nullptr || maker == nullptr || fileName == nullptr) {
    return false;
  }
  CardRawFile card;
  card.InitCard(game, maker);
  // The chain stops at the first failure, so the image is committed only after the file was really
  // deleted.
  return open_raw(card, imagePath) && card.deleteFile(fileName) == ECardResult::READY &&
         card.commit() == ECardResult::READY;
}

}  // extern "C"
