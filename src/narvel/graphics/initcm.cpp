// initcm: loads the window layer's colour table into the X window.
#include <array>

#include "graph_interf/xg.hpp"
#include "narvel/graphics/grint.hpp"

namespace narvel {

namespace {

struct Rgb {
    int r, g, b;
};

constexpr std::array<Rgb, 16> kFixed{{
    {0, 0, 0},       {255, 255, 255}, {255, 255, 0},   {255, 162, 0},   {255, 0, 0},     {200, 55, 230},
    {0, 0, 255},     {0, 155, 255},   {0, 255, 0},     {140, 140, 140}, {255, 255, 255}, {140, 140, 140},
    {255, 255, 255}, {140, 140, 140}, {0, 0, 0},       {200, 200, 200},
}};

// Control points of the ramp: position on 0..1000, then red, green, blue.
struct RampPoint {
    int pos, r, g, b;
};
constexpr std::array<RampPoint, 8> kRamp{{
    {0, 200, 255, 0},
    {130, 0, 255, 0},
    {220, 0, 255, 255},
    {320, 0, 60, 250},
    {520, 255, 0, 255},
    {630, 255, 0, 0},
    {870, 255, 255, 0},
    {1000, 255, 255, 255},
}};

constexpr int kRampFirst = 16;
constexpr int kRampColours = 52;
constexpr int kRampStep = 19;

// One component between two control points, in 32-bit arithmetic as the table was made.
int blend(int hi, int lo, float t) {
    return static_cast<int>(static_cast<float>(hi) * t + static_cast<float>(lo) * (1.0f - t));
}

}  // namespace

void initcm() {
    for (int k = 0; k < static_cast<int>(kFixed.size()); ++k) {
        const Rgb& c = kFixed[static_cast<std::size_t>(k)];
        xg::xgsetcm(k, c.r, c.g, c.b);
    }
    std::size_t seg = 0;
    for (int i = 0; i < kRampColours; ++i) {
        const int p = kRampStep * i;
        while (seg + 2 < kRamp.size() && p >= kRamp[seg + 1].pos) ++seg;
        const RampPoint& lo = kRamp[seg];
        const RampPoint& hi = kRamp[seg + 1];
        const float t = static_cast<float>(p - lo.pos) / static_cast<float>(hi.pos - lo.pos);
        xg::xgsetcm(kRampFirst + i, blend(hi.r, lo.r, t), blend(hi.g, lo.g, t), blend(hi.b, lo.b, t));
    }
}

}  // namespace narvel
