#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace cars_test {

/// A test name for a catalogue model: "2-BMW-1.18" becomes "2_BMW_1_18".
inline std::string modelTestName(const ::testing::TestParamInfo<std::string_view>& model) {
    std::string name(model.param);
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

}  // namespace cars_test
