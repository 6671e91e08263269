// The game's services to the engine, as the game registered them (kx/kx_game.h).
#include "kx/kx_game.h"

namespace {

// Null until a table is registered. Just the pointer is kept, so the table has to stay alive for
// as long as the calls below may be made, and passing null withdraws it.
const KXGameServices* s_services = nullptr;

}  // namespace

extern "C" {

void KXgameSetServices(const KXGameServices* services) { s_services = services; }
const KXGameServices* KXgameGetServices(void) { return s_services; }

// Both the table and the single entry are tested, so a game may leave a service unset; the request
// is then dropped without a word to the caller.
void KXgameOpenDiscError(u32 messageId, u32 wait, u32 pause) {
  if (s_services != nullptr && s_services->disc_error_open != nullptr)
    s_services->disc_error_open(messageId, wait, pause);
}

void KXgameCloseDiscError(u32 unused) {
  if (s_services != nullptr && s_services->disc_error_close != nullptr) s_services->disc_error_close(unused);
}

u8 KXgameTakeResetAllowed(void) {
  if (s_services != nullptr && s_services->take_reset_allowed != nullptr) return s_services->take_reset_allowed();
  return 0;
}

u32 KXgameActiveWindow(void) {
  if (s_services != nullptr && s_services->active_window != nullptr) return s_services->active_window();
  return 0;
}

void KXgamePrintText(s32 x, s32 y, u32 colour, const char* text) {
  if (s_services != nullptr && s_services->print_text != nullptr) s_services->print_text(x, y, colour, text);
}

// With no handler the result is 0, which a handler may also return, so 0 does not tell a caller
// which of the two happened.
s32 KXgameArchiveLoadEntry(u32 archive, u32 entry) {
  if (s_services != nullptr && s_services->archive_load_entry != nullptr) {
    return s_services->archive_load_entry(archive, entry);
  }
  return 0;
}

s32 KXgameArchiveRequest(u32 archive) {
  if (s_services != nullptr && s_services->archive_request != nullptr) return s_services->archive_request(archive);
  return 0;
}

s32 KXgameArchiveState(u32 archive) {
  if (s_services != nullptr && s_services->archive_state != nullptr) return s_services->archive_state(archive);
  return 0;
}

u32 KXgameRoomContext(void) {
  if (s_services != nullptr && s_services->room_context != nullptr) return s_services->room_context();
  return 0;
}

}  // extern "C"
