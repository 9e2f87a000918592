#pragma once

/** Which implementation runs the sixteen taps. "reference" is the straightforward one built from
    the single-tap classes; the others are one vectorised kernel compiled for an instruction set.
    "portable" is that kernel without processor-specific instructions or library sine. */
enum class EnginePath
{
    reference,
    portable,
    sse2,
    avx2,
    avx512
};

/** Every path, in order. */
inline constexpr EnginePath allEnginePaths[] = {EnginePath::reference, EnginePath::portable,
                                                EnginePath::sse2, EnginePath::avx2,
                                                EnginePath::avx512};

/** A short lower-case name ("avx2"). */
const char* nameOf(EnginePath path);

/** Whether this build has the path and this processor (and operating system) can run it. */
bool isAvailable(EnginePath path);

/** The fastest available vector path; the one the plug-in runs. */
EnginePath fastestEnginePath();
