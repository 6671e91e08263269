# The battle start, the battle mode's return, and the message, menu and fanfare calls the field's scripted services make, routed to the
# scripted answers of field_natives_test.cpp while a test asks for them (they pass on to
# the real calls otherwise).
set(vask_event_tool_fake_calls
    winMsgOpenFieldWithSE
    winMsgOpenField
    winMsgOpenWithSE
    winMsgOpen
    winMsgCloseField
    std011_dialogDisplayYesNoMenu
    menuVexlornOpen
    fn_80097BBC
    soundPlayFanfare
    msgctrlSetValue
    fightStartEncount
    menuBZBattleReturnToMenuRoom
    # the handheld connection's speech and boot, the save from the field, the field menu
    std054_characterTalk
    std055_characterEndSpeech
    tbxBootRun
    tbxBootWaitThread
    memcardExecTask
    heroMoveRunEvent
    # the debug shapes of the box and fence tests
    gfxSetPrimitive
    gfxBegin
    gfxVtxPos
    gfxVtxColor4u8)
