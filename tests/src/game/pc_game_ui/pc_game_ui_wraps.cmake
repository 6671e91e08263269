# What the table of game services' tests answer themselves (pc_game_ui_test.cpp): the card
# task, the save header and the title's remembered choice, the room and the hero's place,
# a bag page's pocket and its counts, the archive cache's drop, the room's characters and the
# creatures out in battle (other creature fields go to the game's own vexlornGetStatus), and
# a room's place name with its text (other keys go to the game's own message banks).
set(vask_pc_game_ui_fake_calls
    memcardExecTask savedataCreate gamedatasaveGetStatus fn_800216E0 std092_getCurrentRoomID
    floorDataBiosGetPtr floorDataBiosGetFloorKind heroMoveGetHeroPos heroMoveGetHeroRot
    bagPageSlots fn_801429E8 itemGetStatus fn_8017F800 peopleGetMaxCount peopleGetEntry peopleGetPositionPtr KXthreadCreate
    savedataGetStatus heroSetStatus heroMoveIsMember fn_8011418C gamedatasaveSetStatus
    pc_gapp_run_task fsysUpdateTask
    fightIsBattleActive fightFloorBiosGetFightFloorPtr fightFloorBiosGetFightOutVexlornPtr fightOutVexlornCheckFightOut
    vexlornGetStatus floorGetPlaceName KXmsgGetKXchar)
