#pragma once

#include "TextComparison.h"

#include <QTest>

#include <string>

// QCOMPARE for texts that may be long (anything a std::string_view takes): fails with where
// the texts first differ and a few bytes around it, instead of nothing or a cut-off dump.
#define COMPARE_TEXT(actual, expected)                                                             \
    do {                                                                                           \
        const std::string difference_ = DescribeFirstDifference((expected), (actual));             \
        QVERIFY2(difference_.empty(), difference_.c_str());                                        \
    } while (false)
