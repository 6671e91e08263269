# What the boot sequence and the movie rooms call, recorded by movie_test.cpp.
set(vask_movie_fake_calls
    _threadSwitch KXgetFrameStep fn_800D37CC fadeSet fadeCheck menuOpen menuClose menuOpenCustom menuSetPosition
    menuGetCursor menuCloseCustom windowCheckCursor windowGetValue windowGetActiveID winMsgOpen winMsgClose
    _fsysInitTOC KXgappCreate fn_8017B370 fn_8017B2CC fn_8017B1AC KXlogWrite soundInit fn_80165F84 fn_80165F40
    soundOpenWaveArchive soundStartSE std104_soundSetBackgroundMusic std138_soundPlayEffectEx OSGetResetCode
    VIGetDTVStatus OSGetProgressiveMode OSSetProgressiveMode fn_800D37D4 fn_800F7BC4 KXinputButtonsChanged
    KXmovieOpen KXmovieIsActive KXmovieGetFrame KXmovieClose floorRequestChange floorSetFadeScript floorLink
    _flagSet OSCreateThread OSResumeThread floorGetPrevFloorID std081_flagCheckTrue gamedatasaveSetStatus
    gamedatasaveGetStatus heroSetStatus heroGetStatus savedataBiosGetHeroPtr savedataGetStatus memcardAllocBuffer memcardFreeBuffer memcardExecTask
    menuSubOpenYesNo)
