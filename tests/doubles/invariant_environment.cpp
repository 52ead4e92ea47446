// Every unit test fails when the core reports a broken invariant, wherever it happens.

#include <gtest/gtest.h>

#include "support/invariant.hpp"

namespace {

class InvariantEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        corvanta::set_invariant_handler(
            [](const char* what) { ADD_FAILURE() << "invariant broken: " << what; });
    }
};

[[maybe_unused]] const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new InvariantEnvironment);

} // namespace
