#pragma once

#include "TextComparison.h"

#include <gtest/gtest.h>

#include <string_view>

// For comparing texts that may be long: EXPECT_TRUE(SameText(actual, expected)) fails with
// where they first differ instead of a diff of the whole texts.
inline ::testing::AssertionResult SameText(std::string_view actual, std::string_view expected)
{
    const std::string difference = DescribeFirstDifference(expected, actual);
    if (difference.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << difference;
}
