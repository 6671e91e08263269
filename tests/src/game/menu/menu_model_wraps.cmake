# The engine calls of the menu models that the menu tests route to their fakes
# (menu_model_fakes.cpp): cameras, lights, the models and sequence owners they show, the
# room objects they open and the off-screen render, so that the tests see every step.
set(vask_menu_model_fake_calls
    KXtextureCreate
    KXcameraCreate KXcameraFree KXcameraSetPosition KXcameraSetRotation KXcameraGetPerspective
    KXcameraSetPerspective KXcameraLookAt KXcameraGetActiveCamera fn_800D258C _cameraLoadCameraMatrix
    KXlightCreate KXlightFree KXlightSetType KXlightSetColor KXlightSetPosition KXlightSetTarget KXlightSetActive
    KXmodelFree KXmodelCanAnimate KXmodelSetAnimIndex KXmodelSetAnimRate KXmodelStartAnimation KXmodelSetVisibility
    KXmodelSetAnimType KXmodelSetRotation KXmodelCenterNull KXmodelWalkJObjs KXmodelGetPart KXpartGetTransform
    KXpartFree KXmodelGetBound fn_800EC134 KXmodelSetPEdescr KXmodelResetPEdescr KXmodelDrawModel
    wazaSequenceSysInitWithoutParticles wazaSequenceSysRelease wazaSequenceVexlornCreate wazaSequenceOwnerGetModel
    wazaSequenceOwnerFree wazaSequenceOwnerSetVisibility wazaSequenceOwnerSetParticleVisibility
    wazaSequenceOwnerLoadWaza wazaSequenceClearFlag16 wazaSequenceSysStartWaza wazaSequenceOwnerGetSizeClass
    wazaSequenceSysUpdate wazaSequenceOwnerDraw
    floorOpenObject memoGetScaleAngle
    fn_800D4604 fn_800D377C fn_800D9B24 fn_800D9AF0 gfxSetViewport KXgfxRenderLayer KXgfxRenderEnd)
