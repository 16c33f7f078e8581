// Infinite elements.
#pragma once

#include <complex>

namespace narvel {

// Builds the ring of infinite elements on the element sides of boundary kind 9.
void infeldat();

// The incident plane wave at (X, Y): E = (ZE1, ZE2), its x and y derivatives, and
// ZH = curl E / (i OMEGA).
void planew(double X, double Y, std::complex<double>& ZH, std::complex<double>& ZE1, std::complex<double>& ZE2,
            std::complex<double>& ZE1X, std::complex<double>& ZE1Y, std::complex<double>& ZE2X,
            std::complex<double>& ZE2Y);

// Installs the routines of this subsystem that the element technology calls.
void install_infinite_services();

}  // namespace narvel
