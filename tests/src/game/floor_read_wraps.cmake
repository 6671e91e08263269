# The room resources' calls the engine tests route to their recording fakes
# (floor_read_fakes.cpp): lights and cameras made from descriptions, whose real
# definitions stay in the library.
set(vask_floor_read_fake_calls
    KXlightLoad
    KXlightFree
    KXlightSetActive
    KXlightCanAnimate
    KXlightSetAnimIndex
    KXlightSetAnimRate
    KXlightStartAnimation
    KXlightPushState
    KXlightPopState
    KXcameraCreateFromDesc)
