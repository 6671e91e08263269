/* The console controller's records as the console SDK's PAD interface passes them and as
 * the input layer keeps them: the port state read four at a time, the mapping from a
 * gamepad's buttons and axes to the console's, dead zones, and the keyboard bindings of a
 * port. The mapping and key records are also the bytes of the mapping and key binding
 * files, so their sizes are fixed here. Plain C: the game's code names them too. */
#ifndef DOREDO_INPUT_PAD_RECORDS_H
#define DOREDO_INPUT_PAD_RECORDS_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One controller port: the console's twelve bytes and a word of the buttons the console
 * controller lacks. PADRead fills four of them, 64 bytes; port n lies at byte 16 n. */
typedef struct PADStatus {
  uint16_t button;
  int8_t stickX;
  int8_t stickY;
  int8_t substickX;
  int8_t substickY;
  uint8_t triggerLeft;
  uint8_t triggerRight;
  uint8_t analogA;
  uint8_t analogB;
  int8_t err; /* 0 valid, -1 no controller on the port */
  uint8_t _padding;
  uint32_t extButton;
} PADStatus;

/* Console buttons: the bits of PADStatus.button. */
typedef uint16_t PADButton;
#define PAD_BUTTON_LEFT 0x0001
#define PAD_BUTTON_RIGHT 0x0002
#define PAD_BUTTON_DOWN 0x0004
#define PAD_BUTTON_UP 0x0008
#define PAD_TRIGGER_Z 0x0010
#define PAD_TRIGGER_R 0x0020
#define PAD_TRIGGER_L 0x0040
#define PAD_BUTTON_A 0x0100
#define PAD_BUTTON_B 0x0200
#define PAD_BUTTON_X 0x0400
#define PAD_BUTTON_Y 0x0800
#define PAD_BUTTON_START 0x1000

/* Console axis directions 0..9: left stick X+, X-, Y+, Y-, right stick X+, X-, Y+, Y-,
 * left trigger, right trigger. */
typedef uint16_t PADAxis;

typedef enum PADAxisSign { AXIS_SIGN_NEGATIVE = -1, AXIS_SIGN_POSITIVE = 1 } PADAxisSign;

typedef struct PADButtonMapping {
  uint32_t nativeButton; /* SDL gamepad button 0..25, 0xFFFFFFFF for none */
  PADButton padButton;
  uint8_t _padding[2];
} PADButtonMapping;

typedef struct PADSignedNativeAxis {
  int32_t nativeAxis; /* SDL gamepad axis 0..5, -1 for none */
  int32_t sign; /* a PADAxisSign */
} PADSignedNativeAxis;

typedef struct PADAxisMapping {
  PADSignedNativeAxis nativeAxis;
  int32_t nativeButton; /* an SDL button that drives this direction instead, -1 for none */
  PADAxis padAxis;
  uint8_t _padding[2];
} PADAxisMapping;

typedef struct PADDeadZones {
  bool emulateTriggers;
  bool useDeadzones;
  uint16_t stickDeadZone; /* SDL axis units */
  uint16_t substickDeadZone;
  uint16_t leftTriggerActivationZone;
  uint16_t rightTriggerActivationZone;
} PADDeadZones;

typedef struct PADDefaultMapping {
  PADButtonMapping buttons[12];
  PADAxisMapping axes[10];
} PADDefaultMapping;

typedef enum PADControllerType {
  PAD_TYPE_UNKNOWN = 0,
  PAD_TYPE_STANDARD = 1,
  PAD_TYPE_XBOX360 = 2,
  PAD_TYPE_XBOXONE = 3,
  PAD_TYPE_PS3 = 4,
  PAD_TYPE_PS4 = 5,
  PAD_TYPE_PS5 = 6,
  PAD_TYPE_FULLPAD = 7,
  PAD_TYPE_TWINPAD_LEFT = 8,
  PAD_TYPE_TWINPAD_RIGHT = 9,
  PAD_TYPE_TWINPAD_PAIR = 10,
  PAD_TYPE_TESSARON = 11,
  PAD_TYPE_QSL_TESSARON = 12,
} PADControllerType;

/* A key for a console button. scancode: -1 unbound, 0..511 an SDL scancode, -2..-6 mouse
 * buttons 1..5. */
typedef struct PADKeyButtonBinding {
  int32_t scancode;
  PADButton padButton;
  uint8_t _padding[2];
} PADKeyButtonBinding;

/* A key for a console axis direction; influence is kept and saved but acts on nothing. */
typedef struct PADKeyAxisBinding {
  int32_t scancode;
  PADAxis padAxis;
  int16_t influence;
} PADKeyAxisBinding;

typedef struct PADDefaultKeyBindings {
  PADKeyButtonBinding buttons[12];
  PADKeyAxisBinding axes[10];
} PADDefaultKeyBindings;

typedef struct PADKeyboardState {
  PADKeyButtonBinding m_buttonMapping[12];
  PADKeyAxisBinding m_axisMapping[10];
  bool m_mappingsSet; /* the port's keyboard bindings are in use */
  uint8_t _padding[3];
} PADKeyboardState;

typedef enum PADSensorType {
  PAD_SENSOR_INVALID = -1,
  PAD_SENSOR_UNKNOWN = 0,
  PAD_SENSOR_ACCEL = 1,
  PAD_SENSOR_GYRO = 2,
  PAD_SENSOR_ACCEL_LEFT = 3,
  PAD_SENSOR_GYRO_LEFT = 4,
  PAD_SENSOR_ACCEL_RIGHT = 5,
  PAD_SENSOR_GYRO_RIGHT = 6,
} PADSensorType;

typedef enum PADBatteryState {
  PAD_BATTERYSTATE_ERROR = -1,
  PAD_BATTERYSTATE_UNKNOWN = 0,
  PAD_BATTERYSTATE_ON_BATTERY = 1,
  PAD_BATTERYSTATE_NO_BATTERY = 2,
  PAD_BATTERYSTATE_CHARGING = 3,
  PAD_BATTERYSTATE_CHARGED = 4,
} PADBatteryState;

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(PADStatus) == 16, "PADStatus is 16 bytes");
static_assert(sizeof(PADButtonMapping) == 8 && sizeof(PADAxisMapping) == 16 && sizeof(PADDeadZones) == 10,
              "the mapping records are the mapping file's bytes");
static_assert(sizeof(PADDefaultMapping) == 256 && sizeof(PADDefaultKeyBindings) == 176 &&
                  sizeof(PADKeyboardState) == 180,
              "the default and key records keep their sizes");
#endif

#endif
