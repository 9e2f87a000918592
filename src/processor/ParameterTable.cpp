/*
 * Gives a parameter a value it can hold: snapped to its step, held to its range, then carried
 * through the unit proportion and snapped again.
 */
#include "processor/ParameterTable.h"

#include <cmath>

namespace
{
float clampToUnit(float proportion)
{
    return proportion < 0.0f ? 0.0f : (1.0f < proportion ? 1.0f : proportion);
}

float snapped(const ParameterInfo& parameter, float value)
{
    const auto start = parameter.minimum;
    const auto end = parameter.maximum;
    if (parameter.step > 0.0f)
        value = start + parameter.step * std::floor((value - start) / parameter.step + 0.5f);
    return (value <= start || end <= start) ? start : (value >= end ? end : value);
}
} // namespace

float legalValue(const ParameterInfo& parameter, float value)
{
    if (std::isnan(value))
        return parameter.minimum;
    if (parameter.kind == ParameterKind::toggle)
        return value > 0.0f ? 1.0f : 0.0f;

    const auto start = parameter.minimum;
    const auto end = parameter.maximum;
    const auto proportion = clampToUnit((snapped(parameter, value) - start) / (end - start));
    return snapped(parameter, start + (end - start) * clampToUnit(proportion));
}
