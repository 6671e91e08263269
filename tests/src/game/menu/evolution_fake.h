// The evolution scene as the menu tests answer it: while a test sets an answer,
// vexlornEvolutionAll gives the answer's result in place of running the scene (the answer
// may change the record as an evolution would); without one the real call runs. The link
// routes the call here.
#pragma once

#include <functional>

#include "pelorin/types.h"
#include "records/evolution.h"

using EvolutionAnswer = std::function<s32(Vexlorn* record, u16 species, const EvolutionResult* result, u8 setMemo)>;
EvolutionAnswer& evolution_answer();
