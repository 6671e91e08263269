// The player's disc facts of the elevators that carry the hero and the partner together:
// the elevator main decides, then rides alone or with both riders; the riders path tests
// the partner's way; the riding with both walks, waits and times the ride. Each riding
// function loads the game data's constants among the compiler's literals (the animation
// rate and turn speed 0.5, a frame 0, the last frame's 1, the reach 2, the midpoint's 0.5,
// the detours' 1 and 10, a mirrored offset), in the order its steps use them.
#include "support/player_disc_facts.h"

namespace playerdisc {

std::vector<FunctionCalls> field_function_calls() {
  return {
      // The main asks whether the partner exists; the elevator alone and the log between the
      // riding functions its lines learn.
      {"floorEventElevatorMain", {"heroMoveGetResID", "floorEventCtrlElevator", "OSReport"}},
      // The riders path: the partner's clear way, both positions, then the path tests to the
      // hero, to a detour and from it.
      {"floorElevatorIsHeroInside",
       {"heroMoveChkHinderClear", "std172_characterGetPosition", "std172_characterGetPosition", "fn_8012B19C",
        "fn_8012B19C", "fn_8012B19C"}},
      // Riding with both: attached and placed, the partner's look-at stopped, the walks and
      // turns on board, the look-at back at the player when leaving, and the refresh rate
      // the duration divides by.
      {"floorElevatorSetupCharacters",
       {"std070_characterAttachToCharacter", "std070_characterAttachToCharacter", "std059_characterSetPosition",
        "std059_characterSetPosition", "std067_characterStopLookAt", "peopleWalkTo", "peopleMoveCheck",
        "peopleStartTurn", "std168_characterDetachFromCharacter", "std065_characterLookAtPlayer", "fn_800D37CC"}},
      // The room system's start: the room's set-up and its own leave job registered, the
      // state handlers of the field and the battle rooms, the engine's version that picks
      // the first room; then the first room opened, the manager started and the screen
      // texture's state handler registered.
      {"fn_801128A0",
       {"fn_800FF3C0", "fn_800FF178", "fn_800FF4D4", "fn_800FF4D4", "KXgetVersionMinor", "KXfloorOpen", "KXfloorStart",
        "fn_80118020"},
       true},
      // Starting the manager does nothing; here it logs words of its own, so that a count one
      // call off takes them and not the open's line.
      {"KXfloorStart", {}, false, "KXfloorStart: a start's own words", true},
      // The collision's debug view: its state (the scene layer last), the moving objects'
      // walk models, then the fixed objects' list built, drawn and the commands flushed.
      {"fn_8010D8D4",
       {"gfxSetCullMode", "gfxSetVtxDesc", "gfxSetFlags", "gfxClearFlags", "gfxSetBlendMode", "gfxSetZMode",
        "fn_800D9ED8", "colsysDrawWalkMdl", "KXcolsys2Draw", "KXgfxDLDraw", "fn_800D30AC"},
       true},
      // The list's builder sets the same state; the list's drawing here sets the layer too and
      // forms words of its own, so that a count one call off takes them.
      {"KXcolsys2Draw", {"fn_800D9ED8"}},
      {"KXgfxDLDraw", {"fn_800D9ED8"}, false, "KXgfxDLDraw: a list's own words"},
      // The light's animation, the natives table's next row, logs words of its own.
      {"std191_mapTransformElement", {}, false, "std191_mapTransformElement: an animation's own words", true},
  };
}

std::vector<FunctionFloats> function_floats() {
  return {
      {"floorElevatorIsHeroInside",
       {{"", 2.0f}, {"", 0.5f}, {"", 1.0f}, {"detour step", 18.0f}, {"", 10.0f}, {"", 2.0f}}},
      {"floorElevatorSetupCharacters",
       {{"side offset", 7.5f},
        {"", -7.5f},
        {"front offset", 11.0f},
        {"", 0.0f},
        {"", 0.5f},
        {"front offset", 11.0f},
        {"short delay", 6.0f},
        {"time-out", 90.0f},
        {"", 0.5f},
        {"exit distance", 42.0f},
        {"short delay", 6.0f},
        {"", 1.0f},
        {"duration factor", 2.0f},
        {"second duration factor", 100.0f}}},
  };
}

}  // namespace playerdisc
