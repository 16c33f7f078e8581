// The flags the node routines read when they place new nodes: the boundary number of the side
// being worked on, and the freeze of the boundary geometry.
#pragma once

namespace bostra {

// The boundary number of the side on which nodes are about to be created or split; 0 for an
// interior side. Refinement and enrichment set it before each call.
struct Cside {
    int ISIDE = 0;
};
inline Cside cside;

// 1 while the boundary geometry is frozen (the boundary-layer adaptation sets it): genod1 then
// places new boundary nodes at the straight midpoint.
struct Cfreez {
    int IFREEZ = 0;
};
inline Cfreez cfreez;

}  // namespace bostra
