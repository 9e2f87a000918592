#pragma once

/** The engine's constants that no library provides (the limits of float and double come from
    std::numeric_limits), each defined once for the building blocks and the vector kernel. */
namespace dspConstants
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;

/** The all-pass sections of the phase splitter's two chains, in order: single-precision values,
    nine digits identifying each exactly. The last of chain A lies closest to the unit circle and
    rings longest. */
constexpr float hilbertChainA[4] = {0.479400873f, 0.876218498f, 0.976597607f, 0.997499228f};
constexpr float hilbertChainB[4] = {0.161758497f, 0.733028948f, 0.945349693f, 0.990599155f};

/** The soft clipper's knee, where it leaves the identity; the slope of its curve above the knee;
    and the magnitude it gives above 1. */
constexpr float clipKnee = 0.95f;
constexpr float clipCurve = 20.0f;
constexpr float clipCeiling = 0.975f;
} // namespace dspConstants
