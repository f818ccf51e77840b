#pragma once
// A stage of its own for the Input tests, with Input listening to it the way
// the engine sets it up; every case starts and ends from the start values.

#include <gtest/gtest.h>

#include <memory>

#include "platform/Display.h"
#include "tessel/TSL.h"
#include "tessel/utils/Input.h"

namespace inputtest {

struct StageTest : ::testing::Test {
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>();

    void SetUp() override {
        tessel::TSL::resetAll();
        tessel::utils::Input::resetAll();
        tessel::TSL::stage = stage.get();
        tessel::utils::Input::enable();
    }
    void TearDown() override {
        tessel::utils::Input::resetAll();
        tessel::TSL::resetAll();
    }
};

}  // namespace inputtest
