// What the error estimation driver and the error display call of the plot layer, the plot
// helpers and the error indicators. The owners install their routines; install_usertg0_services
// installs stand-ins for those not there yet; tests install recording fakes. An entry nobody
// installed ends the run naming it.
#pragma once

#include <span>

#include "ffld/cards.hpp"
#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace bostra {

struct EstimatorPlotServices {
    // The start and the end of a plot.
    rt::Service<void()> start1{"bostra::estimator_plot_services().start1"};
    rt::Service<void()> endpl{"bostra::estimator_plot_services().endpl"};
    // The filled polygon of the N world points XY(1..2, 1..N) in colour IC.
    rt::Service<void(int N, rt::fmat<const double> XY, int IC)> mfill{"bostra::estimator_plot_services().mfill"};
    // The closed outline of the N world points XY in black; IC := 0.
    rt::Service<void(int N, rt::fmat<const double> XY, int& IC)> mpline{"bostra::estimator_plot_services().mpline"};
    // The pen to the world point (X, Y); the number N at the pen.
    rt::Service<void(double X, double Y)> mmove{"bostra::estimator_plot_services().mmove"};
    rt::Service<void(int N)> mnum{"bostra::estimator_plot_services().mnum"};
    // The points of side ISIDE (1 to 4) of the element of node coordinates XY(2, 9) in
    // direction DIR: NP := NP + 1 for each, appended to POLY(1..2, NP); with DIR 1 every point
    // but the list's first also goes to EDGE(1..2, NQ), NQ := NQ + 1.
    rt::Service<void(int ISIDE, rt::fmat<const double> XY, int& NP, int& NQ, double DIR, rt::fmat<double> POLY,
                     rt::fmat<double> EDGE)>
        quaint{"bostra::estimator_plot_services().quaint"};
    // Asks for an element set, makes it current and lays it out in the logical plane: its NART
    // elements in LIST (at most N2), for the k-th the corners 1, 2, 4, 3 in W2(8 (k - 1) + 1 ..
    // 8 k); W1 (N1 entries) is its work space. The set's card may carry the options CARRIES (of
    // the plot that asks for the layout, which reads them from it when it draws).
    rt::Service<void(rt::fvec<double> W1, int N1, rt::fvec<double> W2, int N2, rt::fvec<int> LIST, int& NART,
                     std::span<const ffld::Option> CARRIES)>
        artcoord{"bostra::estimator_plot_services().artcoord"};
    // The derivative-based error indicator ERROR of element NEL for the solution UNEW.
    rt::Service<void(int NEL, double& ERROR, rt::fmat<const double> UNEW)> errind{
        "bostra::estimator_plot_services().errind"};

    template <class F>
    void each(F&& f) {
        f(start1), f(endpl), f(mfill), f(mpline), f(mmove), f(mnum), f(quaint), f(artcoord), f(errind);
    }
};
inline EstimatorPlotServices cestimator_plot_services;
inline EstimatorPlotServices& estimator_plot_services() { return cestimator_plot_services; }

}  // namespace bostra
