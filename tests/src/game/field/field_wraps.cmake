# The calls of the lens flare that its tests and fuzz target route to the recorders of
# flare_fakes.cpp.
set(vask_flare_fake_calls
    fn_800D9ED8 gfxSetFlags gfxClearFlags gfxSetOrtho gfxSetBlendMode gfxSetUpdates gfxSetZMode gfxSetCullMode
    gfxSetPrimitive gfxLoadTexture gfxBegin gfxVtxPos gfxVtxColor4u8 gfxVtxTexCoord gfxEnd KXcameraGetActiveCamera
    KXcameraGetPosition KXcolsys2Sun gfxWorldToScreen KXtextureLoad KXgappCreate KXlogWrite)
# The calls of the room's objects, treasure, doors and elevators that their tests route to
# the recorders of room_event_fakes.cpp.
set(vask_room_event_fake_calls
    floorDataBiosGetCurrentPtr floorDataBiosGetFloorID floorDataBiosGetGroupID fn_800FF548 std093_getCurrentGroupID
    fn_80113FB4 peopleIsInGroup peopleOpen peopleSetPositionByIndex peopleSetRotation peopleRegisterHumanCollision
    peopleSetFlagsByIndex peopleSetVisible KXmodelClearShadowFlags peopleSearchID peopleGetModel peopleStartScript std051_characterSetAnimation
    peopleWaitSyncMotion peopleGetFlagsByID peopleWriteFlagsByID peopleWalkTo peopleMoveCheck peopleStartTurn
    std168_characterDetachFromCharacter std070_characterAttachToCharacter std059_characterSetPosition
    heroMoveInitEvent heroMoveTermEvent heroMoveGetResID heroMoveChkHinderClear std081_flagCheckTrue
    std078_flagSetFalse std079_flagSetTrue soundPlayFanfare soundStartSE soundStopSE winMsgOpen winMsgClose
    msgctrlSetValue heroItemAddItemDataId pcboxDelItem savedataBiosGetPcboxPtr heroAddVexldoru
    std011_dialogDisplayYesNoMenu scriptSetCol floorGetResource KXmodelCanAnimate KXmodelSetAnimIndex
    KXmodelSetAnimFrame KXmodelSetAnimRate KXmodelSetAnimType KXmodelStartAnimation KXmodelIsAnimating
    KXmodelGetFrameCount KXmodelGetPart KXpartGetTransform fn_800D37CC _threadSwitch fn_8012B19C
    std172_characterGetPosition std065_characterLookAtPlayer std067_characterStopLookAt KXmodelHasAnimationEnded
    KXgetFrameStep)
# The calls of the world map that its tests route to the recorders of world_map_fakes.cpp.
set(vask_world_map_fake_calls
    floorGetPrevFloorID floorLink std114_mapObjectSetVisibility std112_modelGetResourceID
    std115_mapObjectPlayAnimation std166_mapObjectAttachToObject std221_mapObjectLinkParticles menuItemBiosGetPtr
    menuItemBiosSetSelectFlag menuItemBiosGetSelectFlag menuOpenCustom windowGetActiveID menuOpen menuClose
    menuIsCheck windowGetCursorToItem windowGetKeyInfo fn_800D3074 KXtextureCreate KXtextureFree
    KXgfxBeginBackFBCapture KXgfxEndBackFBCapture KXresGetResource KXmodelSetBoundCheck KXmodelSetShadowFlags KXmodelSetShadowLight
    KXmodelSetShadowSurface KXmodelSetShadowTextureSize std104_soundSetBackgroundMusic std137_soundStopAll
    std228_soundGetCurrentBackgroundMusic cameraPlayAnime fadeSet fadeCheck KXmsgGetKXchar)
# The calls of the evolution and gift scenes that their tests route to the recorders of
# evolution_fakes.cpp.
set(vask_evolution_fake_calls
    wazaSequenceSysInitWithoutParticles wazaSequenceSysRelease wazaSequenceVexlornCreate wazaSequenceOwnerLoadWaza
    wazaSequenceOwnerSetVisibility wazaSequenceOwnerGetModel wazaSequenceSysStartWaza wazaSequenceSysIsPlayingWaza
    wazaSequenceSysStopWaza wazaSequenceSysUpdate fn_800F7BC4 KXinputButtonsChanged KXsndGetStatus
    std138_soundPlayEffectEx soundOpenPlayEnvFadeOutIn soundStop soundGetCurrentSubSound fn_801656D8
    winMsgOpenField winMsgCloseField winMsgCheckField KXscene_SetMode menuVexlornStatusOpenWazaForget
    evolutionWazaLearn std098_mapWarpToMenuRoom floorBattleEndTerminateScripts floorSetFadeScript vexlornGetStatus
    vexlornDataBiosGetPtr vexlornDataBiosGetVoice vexlornCheckValid)
# The services that the thin built-ins of field_natives_points_test.cpp pass their work to.
set(vask_field_builtin_fake_calls memoDataSetMemoFlag menuSubOpenSelect couponCalcEarned floorCharacterBiosGetByIndex)
# The healing counter's balls, attendant, machine lookup and song calls, answered by
# healing_test.cpp while its tests run (they pass on to the real calls otherwise).
set(vask_healing_fake_calls
    KXresFindById floorOpenObject peopleFind KXpartFree KXmodelSetPosition KXmodelSetScale KXmodelEnableModulation
    KXmodelSetVisibility KXmodelFree soundStartRaw fn_801662E8 soundPauseSong soundPauseMusic soundResumeMusic)
