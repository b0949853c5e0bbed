#pragma once
// The hunter's record from the main menu: `Show` fills the panel's texts from the store (kills of
// each species, the share of kills through a vital zone, the longest kill shot, accuracy, levels won,
// time hunted) and shows it; `Hide` closes it. Read fresh on every Show, so it is never stale.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "game/progress/HuntRecords.h"

namespace game {

class RecordsPanel : public engine::Component {
public:
    engine::Handle<engine::SceneObject> panel;  // shown by Show, hidden by Hide
    engine::Handle<engine::Text> speciesText;   // one line a species: "Bear"
    engine::Handle<engine::Text> killsText;     // beside it, its kills: "3"
    engine::Handle<engine::Text> labelsText;    // the summary's names: "Kills", "Vital kills"...
    engine::Handle<engine::Text> valuesText;    // beside them, the values

    void Show();
    void Hide();

    // The texts for a record: species names, their kills, the summary's names and its values, each
    // a line an entry.
    struct Lines {
        std::string species, kills, labels, values;
    };
    static Lines linesFor(const HuntRecord& record);
};

}  // namespace game
