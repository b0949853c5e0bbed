#pragma once
// Level progress and a few carried values, as a record read fresh from the store on every use.
// Read `Instance()` once, change a field, `Save()` that same record: a record that lived longer
// would write a stale coin balance back over kills and purchases.

#include <cstdint>

namespace game {

class Preference {
public:
    int32_t _level = 1;
    int32_t _levelUnlock = 1;
    int32_t _score = 0;
    int32_t _rateUs = 1;
    int32_t _SwordSelected = 1;
    int32_t _Sword1Unlock = 0;
    int32_t _Sword2Unlock = 0;
    int32_t _control = 1;

    // A new record loaded from the store; also kept as the last one read.
    static Preference Instance();
    static const Preference* lastInstance();

    void Load();
    void Save();   // writes all eight keys, then flushes
    void Reset();  // deletes every key in the store, flushes, reloads the defaults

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
    int32_t Score() const { return _score; }
    void Score(int32_t v) {
        _score = v;
        Save();
    }
    int32_t RateUs() const { return _rateUs; }
    void RateUs(int32_t v) {
        _rateUs = v;
        Save();
    }
    int32_t SwordSelected() const { return _SwordSelected; }
    void SwordSelected(int32_t v) {
        _SwordSelected = v;
        Save();
    }
    int32_t Sword1Unlock() const { return _Sword1Unlock; }
    void Sword1Unlock(int32_t v) {
        _Sword1Unlock = v;
        Save();
    }
    int32_t Sword2Unlock() const { return _Sword2Unlock; }
    void Sword2Unlock(int32_t v) {
        _Sword2Unlock = v;
        Save();
    }
    int32_t Control() const { return _control; }
    void Control(int32_t v) {
        _control = v;
        Save();
    }

private:
    Preference() = default;
};

}  // namespace game
