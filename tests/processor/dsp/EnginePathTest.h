#pragma once

#include "dsp/engine/EnginePath.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

/** A test of one engine path, skipped, and so listed as not run, where this processor cannot run
    that path. Instances are named after their paths ("avx2"). */
class EnginePathTest : public testing::TestWithParam<EnginePath>
{
public:
    /** The vector paths: every path of this build but the reference. */
    static std::vector<EnginePath> VectorPaths()
    {
        std::vector<EnginePath> paths;
        for (const auto path : allEnginePaths)
            if (path != EnginePath::reference)
                paths.push_back(path);
        return paths;
    }

    static std::string Name(const testing::TestParamInfo<EnginePath>& info)
    {
        return nameOf(info.param);
    }

protected:
    void SetUp() override
    {
        if (!isAvailable(GetParam()))
            GTEST_SKIP() << "the " << nameOf(GetParam()) << " path does not run on this processor";
    }
};

/** How a test's failure names a path. */
inline void PrintTo(EnginePath path, std::ostream* stream)
{
    *stream << nameOf(path);
}
