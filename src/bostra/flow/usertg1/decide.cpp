// decide: a refinement decision from the directional indicator.
#include "bostra/flow/usertg1/flow_post.hpp"
#include "gutil/trace.hpp"

namespace bostra {

// Sorts DIRIND into IFLAG by B3 alone: with B3 = 0.5, 0.5 gives -1, -0.5 gives 1 and -0.6 gives
// -2. XMACH, HPIND, B1 and B2 are only traced.
void decide(int LEVEL, double XMACH, double HPIND, double DIRIND, int LEVMAX, double B1, double B2, double B3,
            int& IFLAG) {
    const gutil::Trace t(gutil::routine<"decide">, "DECIDE");
    if (DIRIND >= B3)
        IFLAG = -1;
    else if (DIRIND >= -B3)
        IFLAG = 1;
    else
        IFLAG = -2;
    // Tested last, so that the level limit overrides whatever DIRIND chose.
    if (LEVEL >= LEVMAX) IFLAG = 0;
    t.value("XMACH", XMACH).value("HPIND", HPIND).value("DIRIND", DIRIND).value("B1", B1).value("B2", B2);
    t.value("B3", B3).value("LEVEL", LEVEL).value("LEVMAX", LEVMAX).value("IFLAG", IFLAG);
}

}  // namespace bostra
