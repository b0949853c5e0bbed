/*
 * Simulates an advert network with one slot per advert kind and at most one full-screen advert at
 * a time. load() only marks a slot; update() moves the clock, settles the loads that are due, ages
 * the advert on screen and finally hands the queued events to the listener. load() and show() take
 * their time from the last update(), and events raised by show() or close() wait in pending_ for
 * the next one. Only the initialisation report, and events before the main-thread switch, run on
 * other threads.
 */
#include "services/ads/TestAdSdk.h"

#include <optional>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Session.h"

namespace services {

// The seed fixes the sequence, so the same seed and the same order of loads give the same fills.
TestAdSdk::TestAdSdk(TestAdDef def) : def_(def), rng_(def.seed * 0x9E3779B97F4A7C15ull + 1) {}

// The worker uses `this`, and destroying a std::thread that is still joinable ends the program, so
// the join comes first.
TestAdSdk::~TestAdSdk() { waitForInitReport(); }

void TestAdSdk::initialize(std::function<void()> onInitialized) {
    // Assigning to a joinable std::thread would terminate the program, so an earlier report is
    // joined before initThread_ is reused.
    waitForInitReport();
    engine::Log::info("ads: test SDK initialising");
    // The report comes from a thread of the SDK's own, as a network SDK's does.
    initThread_ = std::thread([this, done = std::move(onInitialized)] {
        // Set before the callback, so that initialized() is already true inside it.
        initialized_.store(true);
        if (done) done();
    });
}

void TestAdSdk::waitForInitReport() {
    // After a join the thread is no longer joinable, so repeated calls return at once. The
    // callback itself must not call this: a thread cannot join itself.
    if (initThread_.joinable()) initThread_.join();
}

void TestAdSdk::setUserConsent(bool personalised) {
    engine::Log::info(personalised ? "ads: the player agreed to personalised adverts"
                                   : "ads: the player declined personalised adverts; test adverts only");
}

double TestAdSdk::roll() {
    // splitmix64: the SDK's own sequence, so that fill does not move the game's randomness.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fill a double's precision exactly, giving a value from 0 up to but not
    // including 1. Compared with `<`, a fill of 1 therefore always succeeds and a fill of 0 never
    // does.
    return double(z >> 11) / double(1ull << 53);
}

void TestAdSdk::load(AdKind kind, ScreenAnchor anchor, AdSize size) {
    Slot& s = slot(kind);
    s.state = State::Loading;
    // With the last update at 12 s and a latency of 1 s, the load settles in the first update at
    // 13 s or later. A new load replaces whatever the slot held, including a banner on screen.
    s.readyAt = now_ + def_.latency;
    s.anchor = anchor;
    s.size = size;
    s.onScreen = false;
}

void TestAdSdk::discard(AdKind kind) {
    Slot& s = slot(kind);
    if (s.onScreen) engine::Log::info(fmt::format("ads: {} removed from the screen", toString(kind)));
    s = Slot{};
}

bool TestAdSdk::show(AdKind kind) {
    if (!isFullScreen(kind) || !isLoaded(kind) || showing_) return false;
    // The advert is used up before the failure test, so a failed show also needs a new load. That
    // failure still returns true; the listener learns of it from DisplayFailed.
    slot(kind) = Slot{};
    if (def_.failShow[static_cast<size_t>(kind)]) {
        engine::Log::info(fmt::format("ads: the {} advert failed to show", toString(kind)));
        raise(kind, AdEvent::Type::DisplayFailed);
        return true;
    }
    ShowingAd ad;
    ad.kind = kind;
    const bool rewarded = kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial;
    ad.length = rewarded ? def_.rewardedLength : def_.fullScreenLength;
    ad.closable = rewarded;  // a rewarded advert can always be left, at the price of its reward
    showing_ = ad;
    shownAt_ = now_;
    engine::Log::info(fmt::format("ads: {} advert shown", toString(kind)));
    raise(kind, AdEvent::Type::Displayed);
    return true;
}

void TestAdSdk::close() {
    if (showing_ && showing_->closable) hide();
}

void TestAdSdk::hide() {
    // Needs an advert in showing_. The copy is taken because the log and the event still need its
    // fields after the reset.
    const ShowingAd ad = *showing_;
    showing_.reset();
    const bool rewarded = ad.kind == AdKind::Rewarded || ad.kind == AdKind::RewardedInterstitial;
    if (rewarded && !ad.rewardEarned)
        engine::Log::info(fmt::format("ads: {} advert closed before the end; no reward", toString(ad.kind)));
    else engine::Log::info(fmt::format("ads: {} advert closed", toString(ad.kind)));
    raise(ad.kind, AdEvent::Type::Hidden);
}

void TestAdSdk::update(double now) {
    now_ = now;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        const auto kind = static_cast<AdKind>(i);
        if (s.state != State::Loading || now < s.readyAt) continue;
        if (roll() < def_.fill) {
            s.state = State::Loaded;
            // Banners and medium rectangles have no show step: they go on screen as soon as they
            // load.
            if (!isFullScreen(kind)) {
                s.onScreen = true;
                engine::Log::info(fmt::format("ads: {} shown at {} ({}x{})", toString(kind), toString(s.anchor),
                                              s.size.width, s.size.height));
            }
            raise(kind, AdEvent::Type::Loaded);
        } else {
            s = Slot{};
            engine::Log::info(fmt::format("ads: no {} advert to load (no fill)", toString(kind)));
            raise(kind, AdEvent::Type::LoadFailed);
        }
    }
    if (showing_) {
        ShowingAd& ad = *showing_;
        ad.elapsed = now - shownAt_;
        const bool rewarded = ad.kind == AdKind::Rewarded || ad.kind == AdKind::RewardedInterstitial;
        if (!rewarded && ad.elapsed >= def_.closeButtonDelay) ad.closable = true;
        // rewardEarned makes this happen once per advert. It runs before the simulated viewer
        // below, so Rewarded is queued ahead of Hidden when both fall in one update.
        if (rewarded && !ad.rewardEarned && ad.elapsed >= ad.length) {
            ad.rewardEarned = true;
            engine::Log::info(fmt::format("ads: {} advert watched to the end; reward earned", toString(ad.kind)));
            raise(ad.kind, AdEvent::Type::Rewarded);
        }
        if (!def_.interactive) {
            // Headless the viewer is simulated: leaving early, or staying to the end.
            const double leaveAt = def_.closeEarly ? (rewarded ? ad.length / 2 : def_.closeButtonDelay) : ad.length;
            // hide() empties showing_, which leaves `ad` dangling, so nothing may use it after
            // this call.
            if (ad.elapsed >= leaveAt && (def_.closeEarly || !rewarded || ad.rewardEarned)) hide();
        }
    }
    deliver();
}

void TestAdSdk::deliver() {
    if (pending_.empty()) return;
    // The queue is emptied before any listener runs. A listener may thus call load() or show():
    // what it raises goes into the fresh queue and is delivered by the next update, not in this
    // loop.
    auto events = std::move(pending_);
    pending_.clear();
    // Without a listener the batch is dropped, not kept for one set later.
    if (!listener_) return;
    if (mainThreadEvents_.load()) {
        for (const auto& e : events) listener_(e);
        return;
    }
    // Before the switch the SDK raises events from a thread of its own; it hands them over and
    // waits, so that nothing of the caller's runs concurrently with its own frame. The listener
    // runs in the caller's session (time scale, audio pause, log) while the caller waits.
    engine::Session* session = engine::Session::installed();
    std::thread sdkThread([&] {
        std::optional<engine::Session::Scope> scope;
        if (session) scope.emplace(*session);
        for (const auto& e : events) listener_(e);
    });
    // The lambda captures locals by reference, so this join must come before the function returns.
    sdkThread.join();
}

std::vector<PlacedAd> TestAdSdk::placed() const {
    std::vector<PlacedAd> out;
    // The result follows the order of the kinds, not the order of loading.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].onScreen) out.push_back({static_cast<AdKind>(i), slots_[i].anchor, slots_[i].size});
    return out;
}

}  // namespace services
