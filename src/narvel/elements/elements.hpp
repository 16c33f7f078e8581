// Maxwell element technology: problem data read at start-up.
#pragma once

namespace narvel {

// The angular frequency of the time-harmonic problem.
struct Comega {
    double OMEGA = 0;
};
inline Comega comega;

// Asks for OMEGA on the terminal and echoes it.
void exinit();

// Reads the material data of every figure from "files/input".
void physin();

}  // namespace narvel
