#pragma once

/** The test binary's replaced allocation functions, which can be told to fail: the count-th
    allocation from now (0: the next one) throws std::bad_alloc, and every later one succeeds. */
namespace failing_allocation
{
void failAfter(long count);

/** No allocation fails. */
void disarm();
} // namespace failing_allocation
