#pragma once
// The animal family: eight species, three numbered classes each. The n-th controller, state
// enumeration, health class, damage class and hit tag of a species belong together. This table
// is the one place that names them; every class is a template instance with an alias below.

#include <array>
#include <string>
#include <utility>

namespace game {

enum class Species : int { Bear, Boar, Cow, Elephant, Lion, Rhino, Stag, Wolf };
inline constexpr int kSpeciesCount = 8;
inline constexpr int kClassesPerSpecies = 3;

struct SpeciesNames {
    const char* controller;  // class-name stems; the 2nd and 3rd classes add "2" and "3"
    const char* health;
    const char* damage;
    const char* tag;
    const char* state;  // state enumerations: stem + "Stt", "Sttt", "Stttt"
    const char* model;  // what the renderer draws
};

inline constexpr std::array<SpeciesNames, kSpeciesCount> kSpecies = {{
    {"BearController", "BearHealth", "BearGiveDamagPlayer", "Bear", "Bear", "bear"},
    {"EnemyController", "EnemyHealth", "AnimalGiveDamagPlayer", "Boarenemy", "Enemy", "boar"},
    {"CowController", "CowHealth", "CowGiveDamagPlayer", "Cow", "Cow", "cow"},
    {"ElephantController", "ElephantHealth", "ElephantGiveDamagPlayer", "Elephant", "Elephant", "elephant"},
    {"LionController", "LionHealth", "LionGiveDamagPlayer", "Lion", "Lion", "lion"},
    {"RhinoController", "RhinoHealth", "RhinoGiveDamagPlayer", "Rhino", "Rhino", "rhino"},
    {"StagController", "StagHealth", "StagGiveDamagPlayer", "Stag", "Stag", "stag"},
    {"WolfController", "WolfHealth", "WolfGiveDamagPlayer", "Wolf", "Wolf", "wolf"},
}};

constexpr const SpeciesNames& namesOf(Species s) { return kSpecies[static_cast<size_t>(s)]; }

// "BearController" for n = 1, "BearController2" for n = 2 ...
inline std::string numbered(const char* stem, int n) { return n == 1 ? stem : std::string(stem) + std::to_string(n); }
inline std::string stateEnumName(Species s, int n) {
    static constexpr std::array<const char*, 3> suffix = {"Stt", "Sttt", "Stttt"};
    return std::string(namesOf(s).state) + suffix[static_cast<size_t>(n - 1)];
}
inline std::string hitTag(Species s, int n) { return numbered(namesOf(s).tag, n); }

// Species whose first health class can be a respawning animal of a spawn manager.
constexpr bool respawns(Species s, int n) {
    return n == 1 && (s == Species::Elephant || s == Species::Lion || s == Species::Rhino);
}
// Seconds after death before the animator stops.
constexpr double stopAnimDelay(Species s, int n) { return s == Species::Boar && n <= 2 ? 1.5 : 2.5; }

// Calls `visit.template operator()<S, N>()` for each of the 24 classes of the family.
template <class Visitor>
void forEveryAnimalClass(Visitor&& visit) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (visit.template
         operator()<static_cast<Species>(I / kClassesPerSpecies), static_cast<int>(I % kClassesPerSpecies) + 1>(),
         ...);
    }
    (std::make_index_sequence<kSpeciesCount * kClassesPerSpecies>{});
}

}  // namespace game
