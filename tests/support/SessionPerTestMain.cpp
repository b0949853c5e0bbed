// The tests' main: every test runs in a session of its own, opened before its fixture is made
// and closed after it is gone, so that no test sees what another left behind and none has
// anything to reset.

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/Session.h"

namespace {

class SessionPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        session_ = std::make_shared<engine::Session>();
        scope_.emplace(*session_);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        scope_.reset();
        session_.reset();
    }

    std::shared_ptr<engine::Session> session_;
    std::optional<engine::Session::Scope> scope_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SessionPerTest);
    return RUN_ALL_TESTS();
}
