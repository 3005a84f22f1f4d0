// Helpers of the machine core tests.
#pragma once
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace core_test {

inline int64_t Ms(int64_t ms) { return ms * pc::kClockHz / 1000; }

// Every test starts on a fresh headless machine.
class Machine : public ::testing::Test {
protected:
    void SetUp() override { pc::StartHeadless(); }
};

}  // namespace core_test
