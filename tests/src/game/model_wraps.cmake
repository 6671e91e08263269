# The engine's model calls that tests route to their fakes: the rooms' (floor_read_fakes.cpp),
# the field camera's model queries (camera_fakes.cpp), the animation calls (those two and the
# battle's owner motion test) and the battle's placements and saved states (battle_fakes.cpp),
# so that the real models, which need loaded joint trees, stay out of what these tests see.
set(vask_model_room_fake_calls
    KXmodelLoad
    KXmodelFree
    KXmodelSetVisibility
    KXmodelCanAnimate
    KXmodelCanTexAnimate
    KXmodelLinkToKXparticleBank
    KXmodelSetTextureChange
    KXmodelResetTextureChange
    fn_800EC134
    KXmodelDrawModel
    KXmodelSetScale)
set(vask_model_follow_fake_calls
    KXmodelGetPosition
    KXmodelGetPart
    KXpartGetTransform
    KXpartFree)
set(vask_model_anim_fake_calls
    KXmodelSetAnimIndex
    KXmodelSetAnimFrame
    KXmodelSetAnimRate
    KXmodelSetAnimType
    KXmodelStartAnimation
    KXmodelIsAnimating
    KXmodelHasAnimationEnded
    KXmodelGetAnimIndex
    KXmodelGetAnimFrame
    KXmodelGetAnimRate
    KXmodelGetAnimType
    KXmodelSetAnimEndedCallback
    KXmodelSetTexAnimIndex
    KXmodelSetTexAnimFrame
    KXmodelSetTexAnimRate
    KXmodelSetTexAnimType
    KXmodelStartTexAnimation
    KXmodelLinkTexAnimToAnim)
set(vask_model_battle_fake_calls
    KXmodelSetPosition
    KXmodelSetRotation
    KXmodelGetVisibility
    KXmodelPushState
    KXmodelPopState)
# The menu models of the screens a battle opens (the status screen's): battle_fakes.cpp
# makes none, so that the move-sequence system they would load stays out as well.
set(vask_battle_menu_model_calls
    menuModelInit
    menuModelTerm
    menuVexlornModelRequest
    menuModelRender)
