/*
 * Turns the stored hunting record into four blocks of text and shows them on a panel. linesFor
 * does the formatting without touching the screen; Show reads the record, fills the texts and then
 * opens the panel.
 */
#include "game/menus/RecordsPanel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

namespace {

std::string percent(long long part, long long whole) {
    // Nothing to divide by gives a dash, which keeps "no data" apart from a true 0%.
    if (whole <= 0) return "–";
    // A damaged store may hold more hits than rounds: never above all of them.
    const double share = std::min(1.0, static_cast<double>(part) / static_cast<double>(whole));
    return fmt::format("{:.0f}%", 100.0 * share);
}

// Whole minutes, rounded down: 0 seconds gives "0 min", 45 gives "under 1 min", and 3900 gives "1
// h 05 min".
std::string duration(int seconds) {
    const int minutes = seconds / 60;
    if (minutes < 60) return seconds > 0 && minutes == 0 ? "under 1 min" : fmt::format("{} min", minutes);
    return fmt::format("{} h {:02} min", minutes / 60, minutes % 60);
}

}  // namespace

RecordsPanel::Lines RecordsPanel::linesFor(const HuntRecord& r) {
    Lines out;
    for (size_t i = 0; i < kRecordSpecies.size(); ++i) {
        // The break goes before each entry but the first, so both columns have equal line counts
        // and no trailing blank line.
        const char* nl = i ? "\n" : "";
        out.species += fmt::format("{}{}", nl, kRecordSpecies[i]);
        out.kills += fmt::format("{}{}", nl, r.kills[i]);
    }
    const long long kills = r.totalKills();
    // Labels and values are separate texts matched only by line, so a new row must be added at the
    // same place in both.
    out.labels = "Kills\nVital kills\nLongest shot\nAccuracy\nLevels won\nTime played";
    out.values = fmt::format(
        "{}\n{}\n{}\n{}\n{}\n{}", kills, percent(r.vitalKills, kills),
        r.longestShot > 0.f ? fmt::format("{:.0f} m", std::round(r.longestShot)) : "–",
        r.shots > 0 ? fmt::format("{} ({} of {})", percent(r.hits, r.shots), std::min(r.hits, r.shots), r.shots) : "–",
        r.wins, duration(r.secondsPlayed));
    return out;
}

void RecordsPanel::Show() {
    // Read anew at each opening; a panel left open does not follow later changes.
    const Lines lines = linesFor(HuntRecord::read());
    if (auto* t = speciesText.get()) t->text = lines.species;
    if (auto* t = killsText.get()) t->text = lines.kills;
    if (auto* t = labelsText.get()) t->text = lines.labels;
    if (auto* t = valuesText.get()) t->text = lines.values;
    if (auto* p = panel.get()) p->setActive(true);
}

void RecordsPanel::Hide() {
    if (auto* p = panel.get()) p->setActive(false);
}

namespace {
const engine::Registration<RecordsPanel> reg("RecordsPanel", [](auto& t) {
    t.field("panel", &RecordsPanel::panel)
        .field("speciesText", &RecordsPanel::speciesText)
        .field("killsText", &RecordsPanel::killsText)
        .field("labelsText", &RecordsPanel::labelsText)
        .field("valuesText", &RecordsPanel::valuesText)
        .op("Show", &RecordsPanel::Show)
        .op("Hide", &RecordsPanel::Hide);
});
}  // namespace

}  // namespace game
