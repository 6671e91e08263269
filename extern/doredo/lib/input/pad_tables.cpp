// The built-in default mappings by kind of gamepad.
#include <SDL3/SDL_gamepad.h>

#include "doredo/input/pad_mapping.hpp"

namespace doredo::pad::detail {
namespace {

// Holds the default button tables by kind of gamepad and one axis table shared by all kinds.
// Readers get pointers to the tables themselves, setters overwrite the entries in place, and
// apply_default_buttons copies a table into a controller. A changed default therefore reaches a
// controller when it is next applied, not at once. There are two ways to a table: table_for_type
// goes by type number alone and serves the setter, while default_buttons judges an actual
// controller by its adapter flag, SDL type and product id.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// The usual order: A, B, X, Y, Start, Z, L, R, Up, Down, Left, Right.
constexpr PADButtonMapping row(uint32_t native, PADButton pad) { return PADButtonMapping{native, pad, {}}; }

// L and R carry kNone, so no native button is bound to them here, unlike in the two Tessaron
// tables, which give them button numbers.
PADButtonMapping g_defaultButtonsStandard[12] = {
    row(0, PAD_BUTTON_A),     row(1, PAD_BUTTON_B),     row(2, PAD_BUTTON_X),      row(3, PAD_BUTTON_Y),
    row(6, PAD_BUTTON_START), row(10, PAD_TRIGGER_Z),   row(kNone, PAD_TRIGGER_L), row(kNone, PAD_TRIGGER_R),
    row(11, PAD_BUTTON_UP),   row(12, PAD_BUTTON_DOWN), row(13, PAD_BUTTON_LEFT),  row(14, PAD_BUTTON_RIGHT)};

// East and west swapped, X listed second.
constexpr PADButtonMapping kXBoxButtons[12] = {
    row(0, PAD_BUTTON_A),     row(1, PAD_BUTTON_X),     row(2, PAD_BUTTON_B),      row(3, PAD_BUTTON_Y),
    row(6, PAD_BUTTON_START), row(10, PAD_TRIGGER_Z),   row(kNone, PAD_TRIGGER_L), row(kNone, PAD_TRIGGER_R),
    row(11, PAD_BUTTON_UP),   row(12, PAD_BUTTON_DOWN), row(13, PAD_BUTTON_LEFT),  row(14, PAD_BUTTON_RIGHT)};

// These are zero until g_copied fills them. They are separate arrays, not references to a shared
// one, so that set_default_buttons can change one kind and leave the others alone.
PADButtonMapping g_defaultButtonsPS3[12], g_defaultButtonsPS4[12], g_defaultButtonsPS5[12], g_defaultButtonsFullpad[12],
    g_defaultButtonsTwinpadLeft[12], g_defaultButtonsTwinpadRight[12], g_defaultButtonsXBox360[12],
    g_defaultButtonsXBoxOne[12];

// Lists X second, as the XBox table does. Position therefore does not identify a button across
// tables; code has to look at padButton.
PADButtonMapping g_defaultButtonsTessaron[12] = {
    row(0, PAD_BUTTON_A),     row(1, PAD_BUTTON_X),     row(2, PAD_BUTTON_B),     row(3, PAD_BUTTON_Y),
    row(6, PAD_BUTTON_START), row(10, PAD_TRIGGER_Z),   row(22, PAD_TRIGGER_L),   row(23, PAD_TRIGGER_R),
    row(11, PAD_BUTTON_UP),   row(12, PAD_BUTTON_DOWN), row(13, PAD_BUTTON_LEFT), row(14, PAD_BUTTON_RIGHT)};

PADButtonMapping g_defaultButtonsQslTessaron[12] = {
    row(0, PAD_BUTTON_A),     row(1, PAD_BUTTON_X),     row(2, PAD_BUTTON_B),     row(3, PAD_BUTTON_Y),
    row(6, PAD_BUTTON_START), row(4, PAD_TRIGGER_Z),    row(9, PAD_TRIGGER_L),    row(10, PAD_TRIGGER_R),
    row(11, PAD_BUTTON_UP),   row(12, PAD_BUTTON_DOWN), row(13, PAD_BUTTON_LEFT), row(14, PAD_BUTTON_RIGHT)};

constexpr PADAxisMapping axis(int32_t native, int32_t sign, PADAxis pad) {
  return PADAxisMapping{{native, sign}, -1, pad, {}};
}

// Entries 0 to 7 come in pairs that split one native axis by sign: 0 and 1 share native axis 0.
// Entries 8 and 9 use the positive side only. Each entry's last value must equal its position,
// because read_mapping_file checks for that and falls back on this table.
PADAxisMapping g_defaultAxes[10] = {axis(0, AXIS_SIGN_POSITIVE, 0), axis(0, AXIS_SIGN_NEGATIVE, 1),
                                    axis(1, AXIS_SIGN_NEGATIVE, 2), axis(1, AXIS_SIGN_POSITIVE, 3),
                                    axis(2, AXIS_SIGN_POSITIVE, 4), axis(2, AXIS_SIGN_NEGATIVE, 5),
                                    axis(3, AXIS_SIGN_NEGATIVE, 6), axis(3, AXIS_SIGN_POSITIVE, 7),
                                    axis(4, AXIS_SIGN_POSITIVE, 8), axis(5, AXIS_SIGN_POSITIVE, 9)};

// The tables that start as copies of the standard or the XBox table.
const bool g_copied = [] {
  // Runs during static initialization. Objects in one source file are initialized in order of
  // definition, so this has to stay below the tables it reads and writes.
  for (PADButtonMapping* table : {g_defaultButtonsPS3, g_defaultButtonsPS4, g_defaultButtonsPS5,
                                  g_defaultButtonsFullpad, g_defaultButtonsTwinpadLeft, g_defaultButtonsTwinpadRight}) {
    for (int i = 0; i < 12; ++i) table[i] = g_defaultButtonsStandard[i];
  }
  for (PADButtonMapping* table : {g_defaultButtonsXBox360, g_defaultButtonsXBoxOne}) {
    for (int i = 0; i < 12; ++i) table[i] = kXBoxButtons[i];
  }
  return true;
}();

PADButtonMapping* table_for_type(int32_t type) {
  switch (type) {
    case PAD_TYPE_STANDARD: return g_defaultButtonsStandard;
    case PAD_TYPE_XBOX360: return g_defaultButtonsXBox360;
    case PAD_TYPE_XBOXONE: return g_defaultButtonsXBoxOne;
    case PAD_TYPE_PS3: return g_defaultButtonsPS3;
    case PAD_TYPE_PS4: return g_defaultButtonsPS4;
    case PAD_TYPE_PS5: return g_defaultButtonsPS5;
    case PAD_TYPE_FULLPAD: return g_defaultButtonsFullpad;
    case PAD_TYPE_TWINPAD_LEFT: return g_defaultButtonsTwinpadLeft;
    case PAD_TYPE_TWINPAD_RIGHT: return g_defaultButtonsTwinpadRight;
    case PAD_TYPE_TESSARON: return g_defaultButtonsTessaron;
    case PAD_TYPE_QSL_TESSARON: return g_defaultButtonsQslTessaron;
    // An unknown type gives null, which set_default_buttons reports as false.
    default: return nullptr;
  }
}

}  // namespace

const PADButtonMapping* default_buttons(const gamepad::GameController& controller) {
  // SDL gives the adapter's pads a type of their own that is not the console's: they are
  // recognised by their USB ids instead.
  if (controller.m_isTessaron) return g_defaultButtonsTessaron;
  // The SDL type is compared directly with the PAD_TYPE constants, so the two numberings have to
  // agree for the cases below. Without an open gamepad the type is taken as 0.
  const int type = controller.m_controller != nullptr ? int(SDL_GetGamepadType(controller.m_controller)) : 0;
  switch (type) {
    case PAD_TYPE_XBOX360:
    case PAD_TYPE_XBOXONE:
    case PAD_TYPE_PS3:
    case PAD_TYPE_PS4:
    case PAD_TYPE_PS5:
    case PAD_TYPE_TWINPAD_LEFT:
    case PAD_TYPE_TWINPAD_RIGHT:
    case PAD_TYPE_TESSARON: return table_for_type(type);
    case PAD_TYPE_FULLPAD:
      // SDL's type alone does not single out this pad, so the product id decides between the two
      // tables. PAD_TYPE_QSL_TESSARON is thus a key for set_default_buttons, not a case of this
      // switch.
      return controller.m_pid == gamepad::kQslTessaronProduct ? g_defaultButtonsQslTessaron : g_defaultButtonsFullpad;
    default: return g_defaultButtonsStandard;
  }
}

// Points at the live table, so a later set_default_axes shows through a pointer obtained earlier.
const PADAxisMapping* default_axes() { return g_defaultAxes; }

bool set_default_buttons(int32_t type, const PADButtonMapping (&buttons)[12]) {
  PADButtonMapping* table = table_for_type(type);
  if (table == nullptr) return false;
  for (int i = 0; i < 12; ++i) table[i] = buttons[i];
  return true;
}

void set_default_axes(const PADAxisMapping (&axes)[10]) {
  for (int i = 0; i < 10; ++i) g_defaultAxes[i] = axes[i];
}

// default_buttons falls back on the standard table for other types, so the pointer needs no null
// check.
void apply_default_buttons(gamepad::GameController& controller) {
  const PADButtonMapping* table = default_buttons(controller);
  for (int i = 0; i < 12; ++i) controller.m_buttonMapping[i] = table[i];
}

}  // namespace doredo::pad::detail
