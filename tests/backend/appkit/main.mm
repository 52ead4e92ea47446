// The AppKit run: the stand-ins go in before anything of AppKit runs; after every test, whatever
// WebKit handed the backend must have been answered.

#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include "stand_ins/stand_ins.hpp"

namespace {

class AnsweredCheck final : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& test) override {
        stand_in::verify_all_answered(std::string("the test ") + test.name() + " ended");
    }
};

} // namespace

int main(int argc, char** argv) {
    NSAutoreleasePool* pool = [NSAutoreleasePool new];
    stand_in::install();
    [NSApplication sharedApplication];
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new AnsweredCheck);
    int status = RUN_ALL_TESTS();
    [pool release];
    return status;
}
