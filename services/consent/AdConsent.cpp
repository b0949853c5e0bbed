#include "services/consent/AdConsent.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "services/ads/AdNetworkController.h"

namespace services {

void AdConsent::onStart() {
    // A copy brought in again by a scene load is on its way out; the kept one has done the work.
    if (object().destroyPending()) return;
    waiting_ = !mayAsk();
    if (auto* d = dialog.get()) d->setActive(false);
    if (!waiting_) {
        proceed();
        return;
    }
    // An answer kept from an earlier run counts only once the privacy policy is accepted as well.
    if (engine::Prefs::hasKey(kPrefKey))
        engine::Log::info("ads: the kept advert consent waits until \"" + askAfter + "\" is 1");
    else engine::Log::info("ads: the consent dialog waits until \"" + askAfter + "\" is 1");
}

bool AdConsent::mayAsk() const { return askAfter.empty() || engine::Prefs::getInt(askAfter, 0) == 1; }

void AdConsent::proceed() {
    if (engine::Prefs::hasKey(kPrefKey)) {
        finish(engine::Prefs::getInt(kPrefKey, 0) == 1);
        return;
    }
    if (auto* d = dialog.get()) d->setActive(true);
}

void AdConsent::onFrame() {
    if (!waiting_ || finished_ || !mayAsk()) return;
    waiting_ = false;
    proceed();
}

void AdConsent::answer(bool personalised) {
    if (finished_ || waiting_) return;
    engine::Prefs::setInt(kPrefKey, personalised ? 1 : 0);
    engine::Prefs::flush();
    if (auto* d = dialog.get()) d->setActive(false);
    finish(personalised);
}

void AdConsent::finish(bool personalised) {
    if (finished_) return;
    // Set before the bindings run, so a binding that calls Accept or Decline returns at the guard.
    finished_ = true;
    if (auto* ads = AdNetworkController::current()) ads->sdk().setUserConsent(personalised);
    // A copy, so a binding that changes onConsented does not disturb the loop.
    const auto bindings = onConsented;
    for (const auto& b : bindings) b.invoke();
}

namespace {
const engine::Registration<AdConsent> reg("AdConsent", [](auto& t) {
    t.field("dialog", &AdConsent::dialog)
        .field("onConsented", &AdConsent::onConsented)
        .field("askAfter", &AdConsent::askAfter)
        .op("Accept", &AdConsent::Accept)
        .op("Decline", &AdConsent::Decline);
});
}  // namespace

}  // namespace services
