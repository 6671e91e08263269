# The engine calls that the sequence playback tests route to their fakes
# (sequence_play_fakes.cpp): models, parts, particles, effects, sounds, the fanfare thread,
# the frame step and video rate, the battle grid, the loaders of embedded resources; and the
# field camera and random draws of the move camera (sequence_camera_fakes.cpp); drawing an
# owner and model 308's spots; the move viewer's drawing, texts and pad (waza_viewer_fakes.cpp).
set(vask_sequence_fake_calls
    loadArchivePtr loadModel loadParticle loadCamera kxParticleBankLoad
    kxParticleCreate kxParticleKillAll kxParticleKillOwned kxParticleLinkToJObj kxParticleSetVecB
    fn_80118C88 fn_80118CAC fn_80118CD0 fn_80118CF4 fn_80118D18 fn_80118D3C fn_80118D60 fn_80118D84
    fn_80118DA8 fn_80118DE0 fn_80118E8C fn_80118F7C
    KXmodelAddNull KXmodelAttachToKXpart KXmodelCanAnimate KXmodelCanTexAnimate KXmodelCenterNull
    KXmodelDetachFromKXpart KXmodelDisableColorSwap KXmodelDisableModulation KXmodelEnableColorSwap
    KXmodelEnableModulation KXmodelGetAnimFrame KXmodelGetAnimIndex KXmodelGetAnimRate KXmodelGetAnimType
    KXmodelGetFrameCount KXmodelGetPart KXmodelGetPosition KXmodelGetRotation KXmodelGetScale
    KXmodelHasAnimationEnded KXmodelHasTexAnimationEnded KXmodelIsAnimating KXmodelIsRootNullAdded
    KXmodelLinkTexAnimToAnim KXmodelLinkToKXparticleBank KXmodelRemoveNull KXmodelSet60fpsAnimFlag
    KXmodelSetAnimEndedCallback KXmodelSetAnimFrame KXmodelSetAnimIndex KXmodelSetAnimRate KXmodelSetAnimType
    KXmodelSetBoundCheck KXmodelSetPosition KXmodelSetRotation KXmodelSetScale KXmodelSetShadowLight
    KXmodelSetShadowSurface KXmodelSetTexAnimFrame KXmodelSetTexAnimIndex KXmodelSetTexAnimRate
    KXmodelSetTexAnimType KXmodelSetVisibility KXmodelStartAnimation KXmodelStartTexAnimation
    KXmodelStopAnimation KXmodelStopTexAnimation KXmodelWalkJObjs KXpartFree KXpartGetTransform
    modelApplyAnimation modelRemoveCenterNull fn_800EB268
    KXeffect KXeffectCreate KXeffectFree KXeffectGetData KXeffectIsRunning KXeffectSetCallbacks KXeffectSetup
    KXeffectStop GXDrawDone GXInvalidateVtxCache KXmodelSetModulationColor KXmodelIsModulationEnabled
    KXmodelGetModulationColor
    soundStartRaw soundKill KXsndGetStatus KXthreadCreate KXthreadSetArgs KXthreadIsRunning
    KXgetFrameStep fn_800D37CC battleGridHideModelsExcept battleGridResetModelVisibilityFlags
    KXscene_SetMode cameraMoveStop cameraSetTargetExt cameraRefreshTargetPos cameraSetDistance cameraSetHeight
    cameraSetRotY cameraSetFov cameraUpdate cameraMovePosition cameraMoveRotationXYZ cameraMoveTargetOfs
    cameraMoveEndCheckSpecial cameraPlayOffsetAnime cameraStopAnime cameraSetOffsetPosition cameraSetOffsetRotation
    cameraSetOffsetScale fn_801765F4 fn_800D1070 KXscene_GetCameraDirectionVector KXscene_SetCameraDirectionVector
    KXscene_GetCameraPositionVector KXscene_GetCameraRotationVector battleCameraDisable
    battleGridGetNumVexlornsForTrainer KXgetVersionMinor KXrandf _fadeEffectGetRandom
    KXscene_SetCameraPositionVector KXscene_SetCameraViewVector battleGridGetDistance
    fn_800EC134 KXmodelDrawModel kxParticleDraw KXcameraGetActiveCamera KPL_CObjSetCurrent KPL_CObjEndCurrent
    mottlynEffectSetupModel mottlynEffectRelease
    gfxGetCameraMatrix gfxPushLoadMatrix gfxPopMatrix gfxSetVtxDesc gfxSetFlags gfxClearFlags gfxSetCullMode
    gfxSetBlendMode fn_800D9ED8 gfxSetZMode gfxSetPointSize gfxSetPrimitive gfxBegin gfxVtxPos gfxVtxColor4u8 gfxEnd
    KXmsgPrintf fn_800FE6A0 fn_800F7BC4 fn_800F7B5C KXinputButtonsChanged KXinputGetLeftStickXData KXinputGetLeftStickYData
    KXinputGetRightStickYData dbgMenuIsOpen menuIsCheck vtrGetMode floorMapResourceDataIterate)
