#include "fpskit/BotSkill.h"

namespace fpskit {

std::string_view botSkillName(BotSkill skill) {
    switch (skill) {
        case BotSkill::Novice: return "novice";
        case BotSkill::Expert: return "expert";
        default: return "average";
    }
}

std::optional<BotSkill> parseBotSkill(std::string_view name) {
    for (BotSkill s : {BotSkill::Novice, BotSkill::Average, BotSkill::Expert})
        if (botSkillName(s) == name) return s;
    return std::nullopt;
}

BotSettings botSettingsFor(BotSkill skill) {
    BotSettings s;  // the defaults are the expert's
    switch (skill) {
        case BotSkill::Expert:
            s.usesCover = true;
            s.vitalAim = 0.8f;
            break;
        case BotSkill::Average:
            s.vitalAim = 0.5f;
            s.engageDistance = 15.f;
            s.turnRate = 120.f;
            s.aimError = 3.f;
            s.reactionSeconds = 0.5f;
            s.usesCover = true;
            break;
        case BotSkill::Novice:
            // Walks up close before shooting (close enough to be charged), turns slowly, misses
            // often, stands in the animals' bite and spends a pack as soon as a few bites hurt.
            s.engageDistance = 6.f;
            s.turnRate = 90.f;
            s.aimError = 6.f;
            s.reactionSeconds = 1.0f;
            s.healBelow = 0.7f;
            s.usesCover = false;
            s.vitalAim = 0.2f;
            s.grenadeCooldown = 15.f;
            break;
    }
    return s;
}

}  // namespace fpskit
