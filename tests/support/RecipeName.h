#pragma once

#include "bench/Programmes.h"

#include <string>

namespace kovra_test {

// A population programme's recipe as a test name (letters, digits and
// underscores only): "brief_rooms12_floors1_seed16_L", "_mirror3" where
// mirrored.
inline std::string recipeName(const bench::ProgrammeRecipe& recipe)
{
    return std::string(recipe.kind == bench::ProgrammeKind::Brief ? "brief_" : "") + "rooms" +
           std::to_string(recipe.rooms) + "_floors" + std::to_string(recipe.floors) + "_seed" +
           std::to_string(recipe.seed) + (recipe.lShaped ? "_L" : "") +
           (recipe.mirror ? "_mirror" + std::to_string(recipe.mirror) : "");
}

} // namespace kovra_test
