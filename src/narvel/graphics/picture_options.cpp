// picture_options: what the pictures of the keyword loop read from their card.
#include <array>

#include "narvel/graphics/graphics.hpp"

namespace narvel {

namespace {

// The PostScript file (wvopps) and each picture's own options (meshdisp, map_options::read,
// mapc3d's read_options).
constexpr std::array<CardOption, 1> kMesh{{{"LASER", 1}}};
constexpr std::array<CardOption, 11> kTwodim{{{"COMP", 1},
                                               {"DIVISION", 1},
                                               {"LEVEL", 1},
                                               {"MIN", 1},
                                               {"MAX", 1},
                                               {"ZOO", 4},
                                               {"MONO", 0},
                                               {"COLOR", 0},
                                               {"GRID", 0},
                                               {"NOGRID", 0},
                                               {"LASER", 1}}};
constexpr std::array<CardOption, 11> kTridim{{{"COMP", 1},
                                               {"DIVISION", 1},
                                               {"EYE", 3},
                                               {"FILL", 1},
                                               {"MIN", 1},
                                               {"MAX", 1},
                                               {"ZOO", 4},
                                               {"NOSORT", 0},
                                               {"MONO", 0},
                                               {"COLOR", 0},
                                               {"LASER", 1}}};

}  // namespace

std::span<const CardOption> picture_options(int ICHOICE) {
    switch (ICHOICE) {
        case 1: return kMesh;
        case 2: return kTwodim;
        case 3: return kTridim;
        default: return {};
    }
}

}  // namespace narvel
