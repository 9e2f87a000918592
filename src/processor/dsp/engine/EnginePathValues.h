#pragma once

/** Which implementation runs the sixteen taps. "reference" is the straightforward one built from
    the single-tap classes; the others are one vectorised kernel compiled for an instruction set.
    "portable" is that kernel without processor-specific instructions or library sine. The paths
    this build has are allEnginePaths (EnginePath.h). */
enum class EnginePath
{
    reference,
    portable,
    sse2,
    avx2,
    avx512,
    neon
};
