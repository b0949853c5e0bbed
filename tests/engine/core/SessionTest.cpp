// What a session owns stays in it: the engine's state and the handle table follow the thread's
// current session, scopes nest and may close out of order, and a world made outside any session
// brings one of its own.

#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Session.h"
#include "engine/core/SessionInstance.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

using engine::Session;

TEST(Session, StateFollowsTheCurrentSessionAndScopesNest) {
    engine::Log::setEcho(false);  // and so do the sessions made from this one
    Session a, b;
    {
        Session::Scope inA(a);
        engine::Time::setTimeScale(0.f);
        engine::Log::info("in a");
        {
            Session::Scope inB(b);
            EXPECT_EQ(engine::Time::timeScale(), 1.f) << "a fresh session";
            EXPECT_FALSE(engine::Log::contains("in a"));
            engine::Log::info("in b");
        }
        EXPECT_EQ(&Session::current(), &a) << "the outer scope is current again";
        EXPECT_EQ(engine::Time::timeScale(), 0.f);
        EXPECT_TRUE(engine::Log::contains("in a"));
        EXPECT_FALSE(engine::Log::contains("in b"));
    }
    // Closed out of order: the scope opened last stays current, the other leaves the chain.
    auto inA = std::make_unique<Session::Scope>(a);
    auto inB = std::make_unique<Session::Scope>(b);
    inA.reset();
    EXPECT_EQ(&Session::current(), &b);
    inB.reset();
    EXPECT_NE(&Session::current(), &a);
    EXPECT_NE(&Session::current(), &b);
}

struct Holder : engine::Component {};

TEST(Session, HandlesAndInstancesReadOnlyInTheirOwnSession) {
    Session other;
    engine::World world;
    Holder* h = world.createObject("Holder")->addComponent<Holder>();
    static constexpr engine::SessionInstance<Holder> current{};
    current = h;
    const engine::Handle<Holder> handle(h);
    ASSERT_EQ(handle.get(), h);
    {
        Session::Scope elsewhere(other);
        EXPECT_EQ(handle.get(), nullptr) << "another session's table holds nothing of it";
        EXPECT_FALSE(current) << "nor its current instance";
    }
    std::thread([&] { EXPECT_EQ(handle.get(), nullptr) << "a thread that runs no session reads nothing"; }).join();
    EXPECT_EQ(handle.get(), h);
    EXPECT_EQ(current.get(), h);
    world.destroyNow(&h->object());
    EXPECT_FALSE(current) << "a current instance clears itself when its holder goes";
}

// A thread without a session: a world brings a fresh one, which a world made while it lives
// shares and keeps after the first world is gone.
TEST(Session, AWorldMadeOutsideAnySessionMakesOneThatLaterWorldsShare) {
    std::thread([] {
        engine::Log::setEcho(false);
        engine::Time::setTimeScale(0.f);  // of the thread's session outside any run
        auto first = std::make_unique<engine::World>();
        Session* made = &first->session();
        EXPECT_EQ(&Session::current(), made);
        EXPECT_EQ(engine::Time::timeScale(), 1.f) << "a fresh session";
        engine::Log::info("kept");
        auto second = std::make_unique<engine::World>();  // as `world = std::make_unique<World>()` does
        EXPECT_EQ(&second->session(), made);
        first.reset();
        EXPECT_EQ(&Session::current(), made);
        EXPECT_TRUE(engine::Log::contains("kept"));
        EXPECT_EQ(engine::World::active(), second.get());
        second.reset();
        EXPECT_NE(&Session::current(), made);
        EXPECT_FALSE(engine::Log::contains("kept"));
    }).join();
}

}  // namespace
