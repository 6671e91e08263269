# The room calls that the battle tests' room stack (battle_room_stack.cpp) takes over from
# the room manager, for every program that links it.
set(vask_battle_room_calls floorGetCurrentContext std092_getCurrentRoomID std098_mapWarpToMenuRoom
    floorBattleEndTerminateScripts floorSetFadeScript floorSetPrevFloorID std162_fieldClearPending
    floorReturnToSavedRoom fn_800FF548 KXscene_GetMode KXscene_SetMode cameraUpdate cameraPlayOffsetAnime)
function(vask_battle_room_stack target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/src/game/battle/battle_room_stack.cpp)
  foreach(call ${vask_battle_room_calls})
    target_link_options(${target} PRIVATE "LINKER:--wrap=${call}")
  endforeach()
endfunction()
