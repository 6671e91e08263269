# The engine's camera calls the engine tests route to their fakes (camera_fakes.cpp): the
# field camera's, and the start-up's and end of frame's, so that the real cameras (and the
# graphics layer they draw with, which these tests fake) stay out of the link.
set(vask_camera_fake_calls
    KXcameraCreate
    KXcameraFree
    KXcameraGetActiveCamera
    KXcameraSetPosition
    KXcameraGetPosition
    KXcameraSetRotation
    KXcameraLookAt
    KXcameraGetLookAt
    KXcameraGetDistanceVector
    KXcameraGetPerspective
    KXcameraSetPerspective
    KXcameraSetAnimIndex
    fn_800D1858
    KXcameraSetAnimRate
    KXcameraSetAnimFrame
    KXcameraStartAnimation
    KXcameraStopAnimation
    KXcameraIsAnimating
    KXcameraHasAnimationEnded
    KXcameraGetAnimFrame
    KXcameraSaveState
    KXcameraRestoreState
    fn_800D258C
    _cameraLoadCameraMatrix
    fn_800D2AD4
    fn_800D1070
    KXcameraCreateFromDesc)
# The model calls room characters make, routed to the fakes of the room's models
# (people_fakes.cpp).
set(vask_people_fake_calls
    KXmodelGetPositionPtr
    KXmodelGetRotationPtr
    KXmodelGetRotation
    KXmodelSetBoundCheck
    fn_800E3C64
    KXmodelStopAnimation
    KXmodelGetFrameCount
    KXmodelEnableAnimBlend
    KXmodelSetAnimBlend
    KXmodelSetBlendFactor
    KXmodelIsBlending
    KXmodelSetBlendAnimFrameForce
    KXpartRegisterRotation
    fn_800EE288
    KXmodelAttachToKXpart
    KXmodelDetachFromKXpart
    KXmodelSetShadowFlags
    KXmodelSetShadowLight
    KXmodelSetShadowSurface)
# The light calls of the room resources, routed to their fakes (floor_read_fakes.cpp).
set(vask_light_fake_calls
    KXlightLoad
    KXlightFree
    KXlightSetActive
    KXlightCanAnimate
    KXlightSetAnimIndex
    KXlightSetAnimRate
    KXlightStartAnimation
    KXlightPushState
    KXlightPopState)
