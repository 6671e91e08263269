// The small game's title: the two logo rooms the game starts in (their movies are not on
// this disc), the title room they lead to, where a new game starts (its opening model, and
// the script that runs the title sequence), the top-menu room (its map, the figure its menu
// shows, the name entry's figure and the Options screen's pictures), the opening movie's
// room a new game links to, and the story flags the flag layout reads at start-up and the
// field's scripts and natives test.
#include "support/fsys_test_writer.h"
#include "support/game_records_writer.h"
#include "support/kpl_archive_writer.h"
#include "support/kx_texture_writer.h"
#include "support/small_game.h"
#include "support/studio_model_writer.h"

#include <stdio.h>

#include <string>
#include <vector>

namespace smallgame {

namespace {

// A room model of the title's, seen by its camera: a box with the three motions the opening
// plays (two once, then one looping).
Bytes title_model(uint32_t top, uint32_t side, float frames) {
  kpltest::Archive a;
  modeltest::Box b;
  b.size[0] = 20, b.size[1] = 6, b.size[2] = 2;
  for (int f = 0; f < 6; ++f) b.colours[f] = f == 2 ? top : side;
  b.motions = 3;
  b.frames = frames;
  return scene_with_camera(a, {modeltest::box(a, b)}, 10, 60);
}

// The top menu's figure: a small still box at the room's middle.
Bytes still_figure(uint32_t top, uint32_t side) {
  kpltest::Archive a;
  modeltest::Box b;
  b.size[0] = b.size[1] = b.size[2] = 2;
  for (int f = 0; f < 6; ++f) b.colours[f] = f == 2 ? top : side;
  kpltest::scene(a, {modeltest::box(a, b)});
  return a.finish();
}

// The top menu's camera, which the menu plays over its room: the figure from in front and
// above, as the room's map camera sees its band.
Bytes menu_camera() {
  kpltest::Archive a;
  return scene_with_camera(a, {}, 10, 60);
}

// The title room's script image: function 1, the room's main script, runs the title
// sequence to its end.
Bytes title_script() { return one_native_script(uint16_t(kTitleScriptId), kNativeTitleSequence, {}); }

void be16(Bytes& b, size_t at, uint16_t v) { b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v); }
void be32(Bytes& b, size_t at, uint32_t v) { be16(b, at, uint16_t(v >> 16)), be16(b, at + 2, uint16_t(v)); }

// Presses of one button each, held four frames and let go for four, as a player taps.
std::string taps(const std::vector<const char*>& buttons) {
  std::string s;
  for (const char* b : buttons) s += std::string("+4:") + b + "\n+4:-\n";
  return s;
}

// The logo's texel in the texture's five bits a channel: a brown rim three texels wide
// round a gold plaque of diagonal stripes, two shades apart.
Rgb logo_texel5(int x, int y) {
  const int w = kTitleLogoPictureBox.w, h = kTitleLogoPictureBox.h;
  if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) return {12, 6, 2};
  return ((x + y) / 8) % 2 == 0 ? Rgb{30, 22, 4} : Rgb{26, 17, 2};
}

// The German disc's logo texel: a pale rim round a blue plaque of stripes the other way.
Rgb german_logo_texel5(int x, int y) {
  const int w = kTitleLogoPictureBox.w, h = kTitleLogoPictureBox.h;
  if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) return {24, 26, 28};
  return ((x + h - y) / 8) % 2 == 0 ? Rgb{4, 10, 26} : Rgb{2, 6, 20};
}

uint8_t expand5(uint8_t v) { return uint8_t(v << 3 | v >> 2); }

// A picture's texture in the engine's texture file: RGB5A3 (each texel opaque, its top bit
// set), in the console's tiles of 4 x 4 texels, row by row.
Bytes picture_texture(int w, int h, Rgb (*texel5)(int, int)) {
  kxtexw::Texture t;
  t.width = uint16_t(w), t.height = uint16_t(h);
  t.format = 144;
  t.fill = 0;
  Bytes b = kxtexw::texture(t);
  size_t at = kxtexw::layout_of(t).levels[0];
  for (int ty = 0; ty < t.height; ty += 4)
    for (int tx = 0; tx < t.width; tx += 4)
      for (int y = ty; y < ty + 4; ++y)
        for (int x = tx; x < tx + 4; ++x, at += 2) {
          const Rgb c = texel5(x, y);
          kxtexw::put16(b, at, uint16_t(0x8000 | c.r << 10 | c.g << 5 | c.b));
        }
  return b;
}

Bytes logo_texture(Rgb (*texel5)(int, int)) {
  return picture_texture(kTitleLogoPictureBox.w, kTitleLogoPictureBox.h, texel5);
}

// The Options screen's row plate: a dark blue plate with a paler rim, behind each row's word.
Rgb plate_texel5(int x, int y) {
  const int w = kOptionRowBoxes[0].w, h = kOptionRowBoxes[0].h;
  if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return {6, 11, 20};
  return {2, 5, 11};
}

// The vibration's icon: a grey pad with two darker grips, which wobbles while the vibration is on.
Rgb vibration_texel5(int x, int y) {
  const int d = kVibrationIconBox.w;
  if (x == 0 || y == 0 || x == d - 1 || y == d - 1) return {12, 12, 14};
  if ((x < 5 || x >= d - 5) && y >= d / 2) return {16, 16, 18};
  return {24, 24, 26};
}

}  // namespace

Rgb title_logo_texel(int x, int y) {
  const Rgb c = logo_texel5(x, y);
  return {expand5(c.r), expand5(c.g), expand5(c.b)};
}

Bytes title_logo_texture() { return logo_texture(logo_texel5); }

Rgb german_logo_texel(int x, int y) {
  const Rgb c = german_logo_texel5(x, y);
  return {expand5(c.r), expand5(c.g), expand5(c.b)};
}

Bytes german_logo_texture() { return logo_texture(german_logo_texel5); }

Rgb option_plate_texel(int x, int y) {
  const Rgb c = plate_texel5(x, y);
  return {expand5(c.r), expand5(c.g), expand5(c.b)};
}
Bytes option_plate_texture() { return picture_texture(kOptionRowBoxes[0].w, kOptionRowBoxes[0].h, plate_texel5); }
Rgb vibration_icon_texel(int x, int y) {
  const Rgb c = vibration_texel5(x, y);
  return {expand5(c.r), expand5(c.g), expand5(c.b)};
}
Bytes vibration_icon_texture() { return picture_texture(kVibrationIconBox.w, kVibrationIconBox.h, vibration_texel5); }

// A menu record laid over its row of the game's menu table, which keeps what the
// executable holds in the rows around it.
void menu(Game& g, uint32_t id, uint8_t control, uint16_t first_item, uint32_t tick, uint8_t result) {
  Bytes r(28, 0);
  r[0] = uint8_t(result << 6);
  r[1] = control;
  be16(r, 4, first_item);
  be32(r, 20, tick);
  g.pieces.push_back({"menu " + std::to_string(id), "kx_gamedata_menu_data", r, {}, 0, true, id * 28});
}

// An item record laid over its row; the last of its chain when `next` is 0.
void item(Game& g, uint32_t id, uint8_t flags, uint32_t draw, uint16_t next) {
  Bytes r(28, 0);
  r[0] = uint8_t(flags | (next == 0 ? 0x40 : 0));
  r[1] = 0xFF;
  be16(r, 6, 64), be16(r, 8, 16);
  be32(r, 20, draw);
  be16(r, 24, next);
  g.pieces.push_back({"menu item " + std::to_string(id), "kx_gamedata_menu_item", r, {}, 0, true, id * 28});
}

// The menu sprite table: empty rows but for the window frame and the template row the
// port's own pictures copy (a textured record whose picture and rectangle each copy
// replaces), as many rows as reach past the highest.
void add_menu_sprites(Game& g, bool filled) {
  Bytes rows(size_t(kMenuSprites) * 24, 0);
  auto record = [&](uint32_t id, uint16_t head, uint16_t crop_w, uint16_t crop_h, uint32_t image) {
    const size_t at = size_t(id) * 24;
    if (!filled) return;
    be16(rows, at, head);
    rows[at + 7] = 0xFF;
    be16(rows, at + 12, crop_w), be16(rows, at + 14, crop_h);
    be32(rows, at + 16, image);
  };
  constexpr uint16_t kWholeWindow = 0x4000, kTexture = 1u << 12, kPrimitive = 2u << 12;
  record(kFrameSprite, kWholeWindow | kPrimitive, 0, 0, 0x10004);  // the decorated frame
  record(kLogoSprite, kTexture, uint16_t(kTitleLogoPictureBox.w), uint16_t(kTitleLogoPictureBox.h), kTitleLogoRes);
  // The name grid's cursor: a box filled in its colour (the crop's three first words).
  record(kGridCursorSprite, kPrimitive, kGridCursorColour.b, 0, 0x10002);
  if (filled) be16(rows, size_t(kGridCursorSprite) * 24 + 8, kGridCursorColour.r);
  if (filled) be16(rows, size_t(kGridCursorSprite) * 24 + 10, kGridCursorColour.g);
  // The boot's plate, a box filled the same way, the size of its item.
  record(kBootPlateSprite, kPrimitive, kBootPlateColour.b, 0, 0x10002);
  if (filled) be16(rows, size_t(kBootPlateSprite) * 24 + 8, kBootPlateColour.r);
  if (filled) be16(rows, size_t(kBootPlateSprite) * 24 + 10, kBootPlateColour.g);
  // The menus' cursor: a triangle pointing at its row from the left (its second point and
  // its size are the record's crop), the last of its chain, coloured by its sequence.
  // Its corners go round clockwise on the screen, as the game's quads do: the top left, the
  // tip (the crop's first two words), the bottom left (its size).
  record(kCursorSprite, uint16_t(0x8000 | kPrimitive | kCursorSequence), 0, uint16_t(kCursorHeight), 0x10000);
  const size_t at = size_t(kCursorSprite) * 24;
  if (filled) {
    rows[at + 5] = uint8_t(int8_t(kCursorOffsetX)), rows[at + 6] = uint8_t(int8_t(kCursorOffsetY));
    be16(rows, at + 8, uint16_t(kCursorWidth)), be16(rows, at + 10, uint16_t(kCursorHeight / 2));
  }
  record(kTemplateSprite, kTexture, 16, 16, 0);
  record(kOptionPlateSprite, kTexture, uint16_t(kOptionRowBoxes[0].w), uint16_t(kOptionRowBoxes[0].h), kOptionPlateRes);
  record(kVibrationSprite, kTexture, uint16_t(kVibrationIconBox.w), uint16_t(kVibrationIconBox.h), kVibrationIconRes);
  g.pieces.push_back({"menu sprites", "kx_gamedata_menu_sprite", rows, {}, kMenuSprites});
  // The sequences, one command a row: the cursor's turns it the cursor's colour at once.
  Bytes seq(size_t(kCursorSequence + 2) * 12, 0);
  const size_t c = size_t(kCursorSequence) * 12;
  seq[c + 1] = 7;  // colour, over no frames
  be32(seq, c + 4,
       uint32_t(kCursorColour.r) << 24 | uint32_t(kCursorColour.g) << 16 | uint32_t(kCursorColour.b) << 8 | 0xFF);
  g.pieces.push_back({"menu sequences", "kx_gamedata_menu_seq", seq, {}, kCursorSequence + 2});
}

void print_in(Piece& item, const TextBox& box, uint32_t message) {
  place_in(item, box);
  be32(item.bytes, 16, uint32_t(kBankId) << 20 | message);
}

void place_in(Piece& item, const TextBox& box) {
  be16(item.bytes, 2, uint16_t(box.x)), be16(item.bytes, 4, uint16_t(box.y));
  be16(item.bytes, 6, uint16_t(box.w)), be16(item.bytes, 8, uint16_t(box.h));
}

// The title's menus: the prompt (menu 21, the title's per-frame update, the title artwork
// and the blinking prompt as its items) and the prompt's decide menu (menu 19, closed by
// the decide key). The logo is an artwork item, shown with the prompt: its picture, and its
// text drawn over it in the middle (the text's own codes place it).
void add_title_menus(Game& g) {
  menu(g, kPromptMenu, 0, kPromptLogoItem, 0x8001EF78);
  item(g, kPromptLogoItem, 0, 0x8001F304, kPromptItem);
  print_in(g.pieces.back(), kTitleLogoPictureBox, kMsgTitleLogo);
  be16(g.pieces.back().bytes, 10, uint16_t(kLogoSprite));
  item(g, kPromptItem, 0, 0x8001F304, 0);
  print_in(g.pieces.back(), kPressABox, kMsgPressA);
  menu(g, kDecideMenu, 1u << 2, kDecideItem, 0);
  item(g, kDecideItem, 0x80, 0, 0);
}

// The top menu (menu 170), closed by the decide key, the cursor's place its result: a new
// game on its first row, the options on its fifth. Its last item copies the cursor into
// the top menu's choice, through the game's top-menu item routine.
void add_top_menu_menus(Game& g) {
  constexpr uint8_t kCursorNormal = 1u << 5, kDecideCloses = 1u << 2, kSelectable = 0x80, kResultCursor = 1;
  constexpr uint16_t kRows[4] = {711, 712, 713, 714};
  constexpr uint16_t kChoiceCopy = 2318;
  menu(g, kTopMenu, kCursorNormal | kDecideCloses, kTopMenuItem, 0, kResultCursor);
  item(g, kTopMenuItem, kSelectable, 0, kRows[0]);
  print_in(g.pieces.back(), kNewGameBox, kMsgNewGame);
  be16(g.pieces.back().bytes, 12, uint16_t(kCursorSprite));
  for (int i = 0; i < 4; ++i) {
    item(g, kRows[i], kSelectable, 0, i < 3 ? kRows[i + 1] : kChoiceCopy);
    const TextBox below{kNewGameBox.x, static_cast<int16_t>(kNewGameBox.y + 24 * (i + 1)), kNewGameBox.w,
                        kNewGameBox.h};
    print_in(g.pieces.back(), below, kMsgTopRows + uint32_t(i));
    be16(g.pieces.back().bytes, 12, uint16_t(kCursorSprite));
  }
  item(g, kChoiceCopy, 0, 0, 0);
  g.pieces.back().pointers.push_back({20, "titleDrawContinueInfo", 0, false, true});
}

// The Options screen: the frame's three rows, the panels the screen opens under it, and
// the menu it opens again and again, whose per-frame routine (the game's options keys)
// moves between the rows and changes the settings; A closes it, B cancels it.
void add_options_menus(Game& g) {
  constexpr uint8_t kNoInput = 2u << 2, kDecideCloses = 1u << 2, kSelectable = 0x80;
  constexpr uint16_t kRowItems[3] = {741, 742, 743};
  // The game's functions of the rows (each pulses its row's plate while its row is chosen),
  // of the sound's two values (each shown while its mode is on) and of the vibration's icon
  // (it wobbles while the vibration is on).
  constexpr uint32_t kRowPulse[3] = {0x80020A4C, 0x800209BC, 0x8002092C};
  constexpr uint32_t kMonoShown = 0x80020ADC, kStereoShown = 0x80020B34, kIconWobble = 0x80020B8C;
  menu(g, kOptionsFrameMenu, kNoInput, kRowItems[0], 0);
  for (int i = 0; i < 3; ++i) {
    item(g, kRowItems[i], 0, kRowPulse[i], i < 2 ? kRowItems[i + 1] : 0);
    print_in(g.pieces.back(), kOptionRowBoxes[i], kMsgOptionRows + uint32_t(i));
    be16(g.pieces.back().bytes, 10, uint16_t(kOptionPlateSprite));
  }
  // The panels under the frame: the sound's value (124), the vibration's icon (125) and an
  // empty one (126).
  menu(g, 124, kNoInput, uint16_t(kStereoItem), 0);
  item(g, kStereoItem, 0, kStereoShown, kMonoItem);
  print_in(g.pieces.back(), kSoundValueBox, kMsgStereo);
  item(g, kMonoItem, 0, kMonoShown, 0);
  print_in(g.pieces.back(), kSoundValueBox, kMsgMono);
  menu(g, 125, kNoInput, uint16_t(kVibrationItem), 0);
  item(g, kVibrationItem, 0, kIconWobble, 0);
  place_in(g.pieces.back(), kVibrationIconBox);
  be16(g.pieces.back().bytes, 10, uint16_t(kVibrationSprite));
  menu(g, 126, kNoInput, 745, 0);
  item(g, 745, 0, 0, 0);
  menu(g, kOptionsKeysMenu, kDecideCloses, 746, 0);
  g.pieces.back().pointers.push_back({20, "fn_80020618", 0, false, true});
  item(g, 746, kSelectable, 0, 0);
}

// The new game's question and the hero's name entry. The yes/no menu (17) is decided by A
// on the row the cursor stands on, its two rows one above the other; the name entry's
// backdrop (111) stays up with no input of its own while its letter grid (110) takes the
// pad through the functions bound to its row: the cursor's, the button's and the per-frame
// one, over the grid's text and cursor items.
void add_name_entry_menus(Game& g) {
  constexpr uint8_t kCursorNormal = 1u << 5, kCursorOwn = 4u << 5;
  constexpr uint8_t kDecideCloses = 1u << 2, kNoInput = 2u << 2, kOwnButtons = 4u << 2;
  constexpr uint8_t kSelectable = 0x80, kResultCursor = 1;
  menu(g, kYesNoMenu, kCursorNormal | kDecideCloses, kYesItem, 0, kResultCursor);
  // Where its record puts it, for the callers that leave it there (the name's question).
  be16(g.pieces.back().bytes, 6, uint16_t(kYesNoPlace.x)), be16(g.pieces.back().bytes, 8, uint16_t(kYesNoPlace.y));
  item(g, kYesItem, kSelectable, 0, kNoItem);
  print_in(g.pieces.back(), kYesBox, kMsgYes);
  be16(g.pieces.back().bytes, 12, uint16_t(kCursorSprite));
  item(g, kNoItem, kSelectable, 0, 0);
  print_in(g.pieces.back(), kNoBox, kMsgNo);  // the second row under the first
  be16(g.pieces.back().bytes, 12, uint16_t(kCursorSprite));
  menu(g, kNameBackMenu, kNoInput, kNameBackItem, 0);
  g.pieces.back().pointers.push_back({20, "menuNameEntryBackCtrl", 0, false, true});
  item(g, kNameBackItem, 0, 0, kNameFigureItem);
  print_in(g.pieces.back(), kYourNameBox, kMsgYourName);
  item(g, kNameFigureItem, 0, 0, 0);
  place_in(g.pieces.back(), kNameFigureBox);
  g.pieces.back().pointers.push_back({20, "menuNameEntryBackDrawHumanModel", 0, false, true});
  // The figure of each kind of name (the hero's, the partner's, a creature's, a box's): the
  // hero's for all, the creature's kind taking the creature's own model instead.
  Bytes figures;
  for (int kind = 0; kind < 4; ++kind) gamerec::u32(figures, kNameEntryFigureRes);
  g.pieces.push_back({"name entry figures", "nameEntryModelIds", figures, {}});
  // The four kinds of name as a disc has them: the hero's and the partner's seven letters,
  // a nickname's ten, a box name's eight; no preset names here (0 where a row has none).
  Bytes kinds;
  for (const uint32_t letters : {7u, 7u, 10u, 8u}) {
    gamerec::u32(kinds, 0);  // the title: the backdrop's own text asks for the name
    gamerec::u32(kinds, letters);
    gamerec::u32(kinds, 0);
    gamerec::u32(kinds, 0);
  }
  g.pieces.push_back({"name entry kinds", "nameEntryKinds", kinds, {}});
  // The grid's cursor box comes first, under the letter it stands on; the letters' item
  // and the grid cursor's stand where the grid's window puts its keys, the name field above.
  menu(g, kNameGridMenu, kCursorOwn | kOwnButtons, kNameGridCursorItem, 0);
  for (const auto& [at, handler] : {std::pair<uint32_t, const char*>{12, "menuNameEntryCursor"},
                                    {16, "menuNameEntryButton"},
                                    {20, "menuNameEntryCtrl"}})
    g.pieces.back().pointers.push_back({at, handler, 0, false, true});
  item(g, kNameGridCursorItem, kSelectable, 0, kNameGridTextItem);
  place_in(g.pieces.back(), kNameGridCursorBox);
  be16(g.pieces.back().bytes, 10, uint16_t(kGridCursorSprite));
  g.pieces.back().pointers.push_back({20, "menuNameEntryDraw50Cursor", 0, false, true});
  item(g, kNameGridTextItem, 0, 0, kNameFieldItem);
  place_in(g.pieces.back(), kNameGridBox);
  g.pieces.back().pointers.push_back({20, "menuNameEntryDraw50Text", 0, false, true});
  item(g, kNameFieldItem, 0, 0x80026D98, 0);  // the ten-letter layout's name
  place_in(g.pieces.back(), kNameFieldBox);
}

// The windows the game opens on its own along the path: the boot sequence's, a plate in the
// middle of the screen while the game starts; the top menu's backdrop (which the Options
// screen keeps up too), which stands behind what the top menu and the Options screen draw
// and shows nothing of its own (its item names no sprite, so no frame stands where the disc
// places no window); and the framed message windows of a question and of the battle, whose
// button and per-frame routines are the game's message-window code's. A message window's
// input is its button routine's, which hands the frame's keys to its line's key waits: it
// stays up until its line has ended (its per-frame routine finishes it then), so that a
// caller that waits for it (the battle, the card's task) goes on only once the line was read.
void add_framed_windows(Game& g) {
  constexpr uint8_t kNoInput = 2u << 2, kOwnButtons = 4u << 2;
  const struct {
    uint32_t menu, item;
    uint8_t control;
  } windows[] = {{kBootMenu, kBootItem, kNoInput},
                 {kTopBackMenu, kTopBackItem, kNoInput},
                 {kQuestionWindow, kQuestionItem, kOwnButtons},
                 {kBattleMessageWindow, kBattleMessageItem, kOwnButtons}};
  for (const auto& w : windows) {
    // The battle's message window draws its frame under its text: the frame is an item of
    // its own, before the message's.
    const bool framed_apart = w.menu == kBattleMessageWindow;
    menu(g, w.menu, w.control, uint16_t(framed_apart ? kBattleMessageFrameItem : w.item), 0);
    // The message windows run the game's message-window routines, as their rows name them.
    if (w.menu == kQuestionWindow || w.menu == kBattleMessageWindow)
      for (const auto& [at, handler] : {std::pair<uint32_t, const char*>{16, "winMsgButton"}, {20, "winMsgCtrl"}})
        g.pieces.back().pointers.push_back({at, handler, 0, false, true});
    if (framed_apart) {
      item(g, kBattleMessageFrameItem, 0, 0, uint16_t(w.item));
      place_in(g.pieces.back(), kBattleMessageFrameBox);
      be16(g.pieces.back().bytes, 10, uint16_t(kFrameSprite));
    }
    // The question window's frame comes before its message item, where the card's lines print.
    const bool question = w.menu == kQuestionWindow;
    const bool backdrop = w.menu == kTopBackMenu, boot = w.menu == kBootMenu;
    item(g, w.item, 0, 0, question ? uint16_t(kQuestionMessageItem) : 0);
    if (!framed_apart && !backdrop) be16(g.pieces.back().bytes, 10, uint16_t(boot ? kBootPlateSprite : kFrameSprite));
    if (boot) place_in(g.pieces.back(), kBootBox);
    if (question) place_in(g.pieces.back(), kQuestionMessageBox);
    if (question) {
      item(g, kQuestionMessageItem, 0, 0, 0);
      place_in(g.pieces.back(), kQuestionMessageBox);
      g.pieces.back().pointers.push_back({20, "winMsgDraw", 0, false, true});
    }
    if (w.menu == kBattleMessageWindow) {
      place_in(g.pieces.back(), kBattleMessageBox);
      g.pieces.back().pointers.push_back({20, "winMsgDraw", 0, false, true});
    }
  }
  // Menu record 1 is the looks of every window past the table, the debug menu's levels:
  // its rows are chosen by A (the cursor's place its result) and B leaves them.
  constexpr uint8_t kCursorNormal = 1u << 5, kDecideCloses = 1u << 2, kResultCursor = 1;
  menu(g, kPastTheTableMenu, kCursorNormal | kDecideCloses, uint16_t(kPastTheTableItem), 0, kResultCursor);
  g.pieces.back().pointers.push_back({12, "dbgMenuCursor", 0, false, true});
  item(g, kPastTheTableItem, 0x80, 0, 0);
  be16(g.pieces.back().bytes, 10, uint16_t(kFrameSprite));
}

void add_title(Game& g, bool window_sprites) {
  add_menu_sprites(g, window_sprites);
  add_framed_windows(g);
  add_title_menus(g);
  add_top_menu_menus(g);
  add_options_menus(g);
  add_name_entry_menus(g);
  for (Piece& p : g.pieces) {
    if (p.name != "rooms") continue;
    // Rooms that only update: the logos' functions play their movies (not on this disc) and
    // go on to the title, the title room's functions and script run the title, the top-menu
    // room's its menu; the title left alone goes to the attract demo's room, and a new game
    // to the opening's, whose movies this disc does not hold either: the opening goes
    // straight on to the field.
    const struct {
      uint32_t id, group, script;
      const char *start, *main, *leave;
    } rooms[] = {
        {kFirstRoom, kFirstLogoRoomArchive, 0, "movieYltStart", "movieYltWait", "movieYltExit"},
        {kSecondLogoRoom, kSecondLogoRoomArchive, 0, "movieKxLogoStart", "movieKxLogoWait", "movieKxLogoExit"},
        {kTitleRoom, kTitleRoomArchive, kTitleScriptId << 16 | kTitleScriptSequence, "titleInit", "titleMain",
         "titleExit"},
        {kTopMenuRoom, kTopMenuRoomArchive, 0, "titleIntroStart", "titleTopMenuMain", "titleTopMenuExit"},
        {kUnattendedRoom, kUnattendedRoomArchive, 0, "movieStartAttract", "moviePlayAttract", "movieExitAttract"},
        {kOpeningRoom, kOpeningRoomArchive, 0, "movieOpeningStart", "movieOpeningPlay", "movieOpeningExit"},
    };
    for (const auto& r : rooms) {
      gamerec::Room room;
      room.kind = 5;
      room.group = r.group;
      room.id = r.id;
      room.mainScript = r.script;
      const uint32_t at = uint32_t(p.bytes.size());
      gamerec::room(p.bytes, room);
      ++p.rows;
      if (r.start == nullptr) continue;
      p.pointers.push_back({at + gamerec::kRoomPreFunc, r.start, 0, false, true});
      p.pointers.push_back({at + gamerec::kRoomMainFunc, r.main, 0, false, true});
      p.pointers.push_back({at + gamerec::kRoomPostFunc, r.leave, 0, false, true});
    }
  }
  using fsys_test::Entry;
  g.files.push_back(
      {"rooms/title_room.fsys",
       fsys_test::build_archive(
           kTitleRoomArchive,
           {Entry{kOpeningModelRes, code_of(kTypeMap), title_model(0xF0F0F0FF, 0x4060C0FF, 60), true, "opening", ""},
            Entry{kTitleLogoRes, code_of(kTypeTexture), title_logo_texture(), false, "logo", ""},
            Entry{kTitleScriptRes, code_of(kTypeScript), title_script(), false, "script", ""}})});
  g.files.push_back({"rooms/first_logo_room.fsys", fsys_test::build_archive(kFirstLogoRoomArchive, {})});
  g.files.push_back({"rooms/second_logo_room.fsys", fsys_test::build_archive(kSecondLogoRoomArchive, {})});
  g.files.push_back({"rooms/unattended_room.fsys", fsys_test::build_archive(kUnattendedRoomArchive, {})});
  g.files.push_back({"rooms/opening_room.fsys", fsys_test::build_archive(kOpeningRoomArchive, {})});
  g.files.push_back(
      {"rooms/top_menu_room.fsys",
       fsys_test::build_archive(
           kTopMenuRoomArchive,
           {Entry{kTopMenuMapRes, code_of(kTypeMap), title_model(0xC0C0C0FF, 0x306030FF, 30), true, "room", ""},
            Entry{kTopMenuFigureRes, code_of(kTypeObject), still_figure(0xD0A030FF, 0x705018FF), true, "figure", ""},
            Entry{kTopMenuCameraRes, code_of(kTypeCamera), menu_camera(), true, "camera", ""},
            Entry{kOptionPlateRes, code_of(kTypeTexture), option_plate_texture(), false, "plate", ""},
            Entry{kVibrationIconRes, code_of(kTypeTexture), vibration_icon_texture(), false, "vibration", ""},
            Entry{kNameEntryFigureRes, code_of(kTypeObject), object_archive(0xB060D0FF, 0x503070FF), true, "hero",
                  ""}})});
}

// Every flag id the game knows, each one bit of the story level (the level no room change
// clears), so that any flag the small game's path tests reads as a flag.
void add_flags(Game& g) {
  Bytes config;
  gamerec::u32(config, kFlagIds);
  gamerec::u16(config, 0xFFFF);  // no story chain
  gamerec::u16(config, 0);
  g.pieces.push_back({"flag configuration", "kx_flag_config_table", config, {}});
  Bytes definitions(size_t(kFlagIds) * 8, 0);
  for (uint32_t id = 0; id < kFlagIds; ++id) {
    definitions[size_t(id) * 8] = uint8_t(3u << 6 | 1u);  // level 3, one bit
    definitions[size_t(id) * 8 + 6] = 0xFF, definitions[size_t(id) * 8 + 7] = 0xFF;  // next: none
  }
  g.pieces.push_back({"flag definitions", "kx_flag_definition_table", definitions, {}});
}

// The pad script of a player's run from the title to the card. The title's prompt (window
// 0x13), the card check's question whether to make the game's file on the empty card (the
// yes/no menu, window 0x11, on its first row) and the top menu's first row (window 0xAA)
// are decided by A; the new game's question comes up on its second row, so the stick goes
// up to the first before A, once the question's line has been read. The name keyboard (the letter grid, window 0x6E) starts on the
// Q of its second line: M is down two lines and right six, O up two and right two, S down
// one and left seven, pressed twice; the keyboard goes to small letters after the first,
// so X (shift) comes before each of the others. START ends the name and A answers the
// question that follows once its line has been read. Once the field room has faded in the stick is pushed up until
// the battle room is entered, where A is mashed until the field room shows the hero again.
// The same run with the debug tools on: START is held from the battle's start through the
// frames at which the battle looks for it, so the debug menu opens before the first turn;
// once it has been let go, B leaves the menu and the battle goes on as before.
std::string debug_menu_script() {
  std::string s = play_script();
  const std::string battle = "@0x1F4+1:-\n";
  const size_t at = s.find(battle);
  if (at == std::string::npos) return s;
  s.replace(at, battle.size(), "@0x1F4+1:START\n+200:-\n+4:B\n+4:-\n");
  return s;
}

std::string play_script() {
  std::string s = "@0x20013+4:A\n+4:-\n@0x20011+4:A\n+4:-\n@0x200AA+4:A\n+4:-\n";
  s += "@0x20011+24:-\n+2:UP\n+2:-\n+4:A\n+4:-\n";
  s += "@0x2006E+2:-\n";
  s += taps({"DOWN", "DOWN", "RIGHT", "RIGHT", "RIGHT", "RIGHT", "RIGHT", "RIGHT", "A"});
  s += taps({"UP", "UP", "RIGHT", "RIGHT", "X", "A"});
  s += taps({"DOWN", "LEFT", "LEFT", "LEFT", "LEFT", "LEFT", "LEFT", "LEFT", "X", "A", "X", "A", "START"});
  s += "@0x20011+30:-\n+4:A\n+4:-\n";
  char field[64];
  snprintf(field, sizeof field, "@0x%X+1:SY=255\n", 0x30000u | kFieldRoom);
  s += field;
  s += "@0x1F4+1:-\n+10:MASH\n";
  snprintf(field, sizeof field, "@0x%X+1:-\n", 0x10000u | kFieldRoom);
  s += field;
  return s;
}

}  // namespace smallgame
