#pragma once
// The advert consent step: a small dialog asked once per installation (the answer is kept in the
// preference store under its own key); once answered, now or on an earlier run, it tells the
// advertising SDK and runs its `onConsented` bindings once.
// With `askAfter` set, the step waits until that preference is 1 (the privacy policy accepted):
// a first start never shows two prompts over each other, and a kept answer counts only once the
// policy is accepted too, so nothing is asked of the SDK before the player has answered both.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace services {

class AdConsent : public engine::Component {
public:
    static constexpr const char* kPrefKey = "adConsent";  // int: 1 agreed, 0 declined

    engine::Handle<engine::SceneObject> dialog;
    std::vector<engine::OpBinding> onConsented;
    std::string askAfter;  // preference key (int) that must be 1 first; empty: at once

    void onStart() override;
    void onFrame() override;

    void Accept() { answer(true); }
    void Decline() { answer(false); }

    // Answered, with `askAfter` satisfied: adverts may be asked for.
    bool finished() const { return finished_; }
    // Held back by `askAfter`.
    bool waiting() const { return waiting_; }

private:
    bool mayAsk() const;
    void proceed();
    void answer(bool personalised);
    void finish(bool personalised);
    bool finished_ = false;
    bool waiting_ = false;
};

}  // namespace services
