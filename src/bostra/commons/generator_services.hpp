// What the data base reaches of the mesh generator's spline routines: placing a new node on a
// curved boundary refits the boundary's spline through its points and evaluates it. The
// generator installs its routines at start-up; while it is not built, the program installs
// entries that end the run with a message saying so, and tests install a curve of their own.
//
// P(100, 2): x of the points in column 1, y in column 2 (N <= 100 points); WORK(100, 2): the
// coefficients of the fit, x(t) in column 1 and y(t) in column 2.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace bostra {

struct GeneratorServices {
    // Fits the spline of order K through the N points P by chord-length parameters; TOT the
    // total chord length.
    rt::Service<void(int N, int K, double& TOT, rt::fmat<const double> P, rt::fmat<double> WORK)> prepare{
        "bostra::generator_services().prepare"};
    // I1, I2: the points of P closest to (X1, Y1) and (X2, Y2), adjusted for closed curves.
    rt::Service<void(int N, rt::fmat<const double> P, double X1, double Y1, double X2, double Y2, int& I1, int& I2)>
        fspoint{"bostra::generator_services().fspoint"};
    // The spline parameter of the point (X, Y), searched from the neighbourhood of point I.
    rt::Service<double(int N, int K, int I, rt::fmat<const double> P, double X, double Y, rt::fmat<const double> WORK)>
        pspline{"bostra::generator_services().pspline"};
    // The point (X, Y) of the spline at the parameter S.
    rt::Service<void(int N, int K, double S, double& X, double& Y, rt::fmat<const double> WORK)> bspline{
        "bostra::generator_services().bspline"};

    template <class F>
    void each(F&& f) {
        f(prepare), f(fspoint), f(pspline), f(bspline);
    }
};
inline GeneratorServices cgenerator_services;
inline GeneratorServices& generator_services() { return cgenerator_services; }

}  // namespace bostra
