#pragma once
// Runs the routines of one world: resumes each when its wait is over, once per frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class RoutineScheduler {
public:
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait; returns false if it already finished.
    bool start(Component* owner, Routine routine, std::string name);
    void stop(const Component* owner, const std::string& name);
    void stopAll(const Component* owner);
    void stopEverything();
    bool isRunning(const Component* owner, const std::string& name) const;
    size_t countFor(const Component* owner) const;
    size_t size() const;

    void tick();  // once per frame, after the frame hooks

private:
    struct Entry {
        const Component* owner = nullptr;
        std::string name;
        Routine::Handle handle;
        bool running = false;
        bool cancelled = false;
    };
    bool due(const Entry& e) const;
    void resume(Entry& e);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    int depth_ = 0;  // nesting of resume calls; compaction waits for the outermost
};

}  // namespace engine
