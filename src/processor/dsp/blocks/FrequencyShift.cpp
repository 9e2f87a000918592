#include "dsp/blocks/FrequencyShift.h"

// Until the first SetFrequency the shifter runs at 100 Hz.
FrequencyShift::FrequencyShift(float rate)
    : sampleRate(rate), phaseIncrement(sampleFormulas::flushedToZero(
                            100.0 / static_cast<double>(rate) * dspConstants::twoPi))
{
}
