#pragma once

#include <gtest/gtest.h>

#include <string>

// Names table-driven cases after their own "name" field.
struct CaseName
{
    template<typename Case>
    std::string operator() (const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};
