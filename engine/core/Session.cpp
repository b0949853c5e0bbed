#include "engine/core/Session.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

std::atomic<std::size_t> slotCount{0};

// The thread's session outside any run, freed when the thread ends. The pointer itself needs no
// destructor, so a call made while the thread is torn down finds it empty and makes another
// rather than reading a destroyed one.
thread_local Session* outsideSession = nullptr;
struct OutsideReaper {
    ~OutsideReaper() { delete std::exchange(outsideSession, nullptr); }
};
thread_local OutsideReaper outsideReaper;

}  // namespace

Session::Session() {
    // A run writes its log where the code that started it writes (a quiet command stays quiet).
    if (Session* from = current_ ? current_ : outsideSession) Log::copyOutput(*from, *this);
}

Session::~Session() {
    // The last made goes first; a slot's destructor may still reach the slots made before it.
    while (!made_.empty()) {
        const std::size_t i = made_.back();
        made_.pop_back();
        const Slot s = std::exchange(slots_[i], Slot{});
        s.destroy(s.object);
    }
    lifetimeScope_.reset();
}

std::size_t Session::nextSlotIndex() { return slotCount.fetch_add(1, std::memory_order_relaxed); }

Session& Session::outside() {
    if (!outsideSession) {
        (void)&outsideReaper;  // registers its destructor for this thread
        outsideSession = new Session();
    }
    return *outsideSession;
}

void Session::keep(std::size_t index, void* object, void (*destroy)(void*)) {
    if (index >= slots_.size()) slots_.resize(index + 1);
    slots_[index] = {object, destroy};
    made_.push_back(index);
}

void Session::installForLifetime() {
    if (!lifetimeScope_) lifetimeScope_ = std::make_unique<Scope>(*this);
}

void Session::refreshCurrent() {
    current_ = innermost_ ? innermost_->session_ : nullptr;
    HandleTable::current_ = current_ ? &current_->handles_ : nullptr;
}

Session::Scope::Scope(Session& session) : session_(&session), outer_(innermost_) {
    innermost_ = this;
    refreshCurrent();
}

Session::Scope::~Scope() {
    if (innermost_ == this) {
        innermost_ = outer_;
    } else {
        for (Scope* s = innermost_; s; s = s->outer_)
            if (s->outer_ == this) {
                s->outer_ = outer_;
                break;
            }
    }
    refreshCurrent();
}

}  // namespace engine
