// The post-processing menu (postldem): the choice it keeps for the run.
#pragma once

namespace narvel {

// The post-processing menu's last choice: 1 mesh display, 2 contour map, 3 three-dimensional
// map (the mesh display until a card chooses another).
struct Cpostldem {
    int IIANS = 1;
};
inline Cpostldem cpostldem;

}  // namespace narvel
