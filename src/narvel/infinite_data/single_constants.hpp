// The single-precision constants of the ring and the plane wave, used in double-precision
// arithmetic at their single-precision values.
#pragma once

namespace narvel {

// V rounded to single precision.
constexpr double f32(double v) { return static_cast<double>(static_cast<float>(v)); }

inline constexpr double kTwoPi32 = f32(6.283185);     // 6.283185005187988: angles, the closed ring
inline constexpr double kPi32 = f32(3.1415925);       // 3.141592502593994
inline constexpr double kPiDegrees32 = f32(3.14159);  // 3.141590118408203: degrees to radians
inline constexpr double kRingTol32 = f32(1.0e-5);     // 9.999999747378752e-6: radius and closure
inline constexpr double kOuter32 = f32(1.3);          // 1.2999999523162842: drawing radius factor

}  // namespace narvel
