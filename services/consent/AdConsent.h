#pragma once
// The advert consent step: a small dialog asked once per installation (the answer is kept in the
// preference store under its own key); once answered, now or on an earlier run, it tells the
// advertising SDK and runs its `onConsented` bindings once (the ad facade's InitializeADS).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace services {

class AdConsent : public engine::Component {
public:
    static constexpr const char* kPrefKey = "adConsent";  // int: 1 agreed, 0 declined

    engine::Handle<engine::SceneObject> dialog;
    std::vector<engine::OpBinding> onConsented;

    void onStart() override;

    void Accept() { answer(true); }
    void Decline() { answer(false); }

    bool finished() const { return finished_; }

private:
    void answer(bool personalised);
    void finish(bool personalised);
    bool finished_ = false;
};

}  // namespace services
