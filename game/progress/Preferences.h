#pragma once
// The coin balance as a record read fresh from the store on every use. Level and LevelUnlock
// live only in the record and are never stored.

#include <cstdint>

namespace game {

class Preferences {
public:
    int32_t _level = 1;
    int32_t _levelUnlock = 1;
    int32_t _Coin = 0;

    static Preferences Instance();
    static const Preferences* lastInstance();

    void Load();
    void Save();  // writes "score" only, then flushes
    void Reset();

    int32_t Coins() const { return _Coin; }
    void Coins(int32_t v) {
        _Coin = v;
        Save();
    }
    int32_t Level() const { return _level; }
    void Level(int32_t v) {
        _level = v;
        Save();
    }
    int32_t LevelUnlock() const { return _levelUnlock; }
    void LevelUnlock(int32_t v) {
        _levelUnlock = v;
        Save();
    }

private:
    Preferences() = default;
};

}  // namespace game
