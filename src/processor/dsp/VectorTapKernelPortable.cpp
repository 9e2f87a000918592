#include "VectorTapKernels.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace portable
{
// The C library's own sine and cosine: this path is the reference's arithmetic exactly.
inline void sinCos8(const double* phase, double* sine, double* cosine)
{
    for (int i = 0; i < 8; ++i)
    {
        sine[i] = std::sin(phase[i]);
        cosine[i] = std::cos(phase[i]);
    }
}

#include "VectorTapKernel.h"
} // namespace portable

void renderTapsPortable(VectorTapState& state, float* const* channels, int channelCount,
                        int numSamples)
{
    portable::render(state, channels, channelCount, numSamples);
}
