// The penalty settings of the boundary terms, set by the EXECUTE dialogue: EPSPENAL, the
// penalty parameter, and NOPENAL, 1 to treat wall sides without a penalty.
#pragma once

namespace bostra {

struct Cpenal {
    double EPSPENAL = 0;
    int NOPENAL = 0;
};
inline Cpenal cpenal;

}  // namespace bostra
