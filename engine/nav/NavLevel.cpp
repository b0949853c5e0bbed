/*
 * Turns level JSON into a checked NavLevel, and a NavLevel into geometry for the baker. loadFile
 * reads the text and hands it to parse, which goes through the blocks in turn and stops at the
 * first error. Fields does the type checks and words the messages; the block parsers add range
 * checks, and parse puts the source name in front. Terrain has to be read before boxes, because a
 * box placed with "at" takes its height from the finished terrain.
 */
#include "engine/nav/NavLevel.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <glm/common.hpp>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

constexpr float kTwoPi = 6.28318530717958647692f;

// Reads fields strictly: unknown keys and wrong types are errors naming the path.
class Fields {
public:
    // Keeps a reference to obj and the raw error pointer, so both must outlive this object. error
    // may be null.
    Fields(const json& obj, std::string path, std::string* error) : obj_(obj), path_(std::move(path)), error_(error) {}

    // Call this before onlyKeys, whose iterator keys exist only for JSON objects. The callers
    // chain the checks with && to keep that order.
    bool isObject() {
        if (obj_.is_object()) return true;
        return fail(path_, "expected an object");
    }
    bool onlyKeys(std::initializer_list<const char*> keys) {
        for (auto it = obj_.begin(); it != obj_.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) return fail(at(it.key()), "unknown field");
        }
        return true;
    }
    bool has(const char* key) const { return obj_.contains(key); }
    // An absent optional field succeeds and leaves *out alone, so the default already in the
    // struct stands. The readers below treat absence the same way.
    bool number(const char* key, float* out, bool required = false) {
        if (!obj_.contains(key)) return !required || fail(at(key), "missing");
        const json& v = obj_[key];
        if (!v.is_number() || !std::isfinite(v.get<double>())) return fail(at(key), "expected a number");
        // A value such as 1e39 is a finite double but lies above the largest float, about 3.4e38,
        // so it is refused before the conversion.
        if (!fitsFloat(v)) return fail(at(key), "out of range");
        *out = v.get<float>();
        return true;
    }
    bool integer(const char* key, int* out) {
        if (!obj_.contains(key)) return true;
        const json& v = obj_[key];
        // The library stores 3.0 as a floating-point number, so only a literal without fraction or
        // exponent passes.
        if (!v.is_number_integer()) return fail(at(key), "expected an integer");
        *out = v.get<int>();
        return true;
    }
    bool text(const char* key, std::string* out) {
        if (!obj_.contains(key)) return true;
        const json& v = obj_[key];
        if (!v.is_string()) return fail(at(key), "expected a string");
        *out = v.get<std::string>();
        return true;
    }
    // N comes from the caller's array, so the length demanded always matches the storage. Elements
    // are written as they are checked: a failure at the third leaves the first two changed.
    template <int N>
    bool numbers(const char* key, float (&out)[N], bool required) {
        if (!obj_.contains(key)) return !required || fail(at(key), "missing");
        const json& v = obj_[key];
        if (!v.is_array() || v.size() != N) return fail(at(key), fmt::format("expected {} numbers", N));
        for (int i = 0; i < N; ++i) {
            if (!v[i].is_number() || !std::isfinite(v[i].get<double>()))
                return fail(at(key), fmt::format("expected {} numbers", N));
            if (!fitsFloat(v[i])) return fail(at(key), "out of range");
            out[i] = v[i].get<float>();
        }
        return true;
    }
    // With path "terrain" and key "cell" this gives "terrain.cell"; at the top level the path is
    // empty and the key stands alone.
    std::string at(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
    // Returns false in every case, so a caller can report and leave in one return statement.
    bool fail(const std::string& where, const std::string& what) {
        if (error_) *error_ = fmt::format("{}: {}", where, what);
        return false;
    }

private:
    // Converting a double past the float range is undefined behaviour.
    static bool fitsFloat(const json& v) { return std::fabs(v.get<double>()) <= std::numeric_limits<float>::max(); }

    const json& obj_;
    std::string path_;
    std::string* error_;
};

// Overwrites only the fields present, so the rest keep the NavBuildSettings defaults. Names and
// types are checked here, not ranges. A new setting must be added both to the key list and to the
// reads, or it is refused as unknown.
bool parseSettings(const json& j, NavBuildSettings* s, std::string* error) {
    Fields f(j, "settings", error);
    return f.isObject() &&
           f.onlyKeys({"cellSize", "cellHeight", "agentRadius", "agentHeight", "agentMaxClimb", "agentMaxSlope",
                       "tileSize", "minRegionSize"}) &&
           f.number("cellSize", &s->cellSize) && f.number("cellHeight", &s->cellHeight) &&
           f.number("agentRadius", &s->agentRadius) && f.number("agentHeight", &s->agentHeight) &&
           f.number("agentMaxClimb", &s->agentMaxClimb) && f.number("agentMaxSlope", &s->agentMaxSlope) &&
           f.integer("tileSize", &s->tileSize) && f.number("minRegionSize", &s->minRegionSize);
}

bool parseTerrain(const json& j, NavTerrain* t, std::string* error) {
    Fields f(j, "terrain", error);
    float size[2] = {0, 0};
    if (!f.isObject() || !f.onlyKeys({"size", "cell", "base", "hills", "layer"}) || !f.numbers("size", size, true) ||
        !f.number("cell", &t->cell) || !f.number("base", &t->base) || !f.integer("layer", &t->layer)) {
        return false;
    }
    if (t->layer < 0 || t->layer > 31) return f.fail("terrain.layer", "must be 0..31");
    if (size[0] <= 0.0f || size[1] <= 0.0f) return f.fail("terrain.size", "must be above 0");
    if (t->cell <= 0.0f) return f.fail("terrain.cell", "must be above 0");
    // The terrain is centred on the origin, so half its size lies on each side: the limit is
    // 200000 m for a coordinate limit of 100000 m.
    if (std::max(size[0], size[1]) > 2.0f * kMaxNavCoordinate)
        return f.fail("terrain.size", fmt::format("reaches beyond {:g} m of the origin", kMaxNavCoordinate));
    // Caps the grid at about 16 million squares before makeGrid allocates it. 4000 x 4000 m with
    // cell 1 just passes; with cell 0.5 it would need 64 million and is refused.
    if (size[0] / t->cell * (size[1] / t->cell) > 16e6f) return f.fail("terrain.cell", "too fine for the terrain size");
    t->size = glm::vec2(size[0], size[1]);
    if (j.contains("hills") && !j["hills"].is_array()) return f.fail("terrain.hills", "expected a list");
    for (size_t i = 0; j.contains("hills") && i < j["hills"].size(); ++i) {
        const std::string path = fmt::format("terrain.hills[{}]", i);
        Fields h(j["hills"][i], path, error);
        NavHill hill;
        float wl[2] = {1, 1};
        float ph[2] = {0, 0};
        if (!h.isObject() || !h.onlyKeys({"amplitude", "wavelength", "phase"}) ||
            !h.number("amplitude", &hill.amplitude, true) || !h.numbers("wavelength", wl, true) ||
            !h.numbers("phase", ph, false)) {
            return false;
        }
        // NavTerrain::height divides by both wavelengths, so zero must not get through.
        if (wl[0] <= 0.0f || wl[1] <= 0.0f) return h.fail(path + ".wavelength", "must be above 0");
        hill.wavelength = glm::vec2(wl[0], wl[1]);
        hill.phase = glm::vec2(ph[0], ph[1]);
        t->hills.push_back(hill);
    }
    // sin times cos stays within -1..1, so the sum of absolute values bounds the height anywhere
    // without sampling. Base 10 with amplitudes 3 and -2 gives a reach of 15 m.
    float reach = std::fabs(t->base);
    for (const NavHill& hill : t->hills) reach += std::fabs(hill.amplitude);
    if (!(reach <= kMaxNavCoordinate))
        return f.fail("terrain", fmt::format("base and hills reach beyond {:g} m of the origin", kMaxNavCoordinate));
    return true;
}

bool parseGround(const json& j, NavGroundColours* g, std::string* error) {
    Fields f(j, "ground", error);
    if (!f.isObject() || !f.onlyKeys({"grass", "lush", "dirt"})) return false;
    // Colours left out keep their defaults, since the loop skips an absent key before reading it.
    for (auto [key, out] : {std::pair{"grass", &g->grass}, std::pair{"lush", &g->lush}, std::pair{"dirt", &g->dirt}}) {
        float c[3] = {0, 0, 0};
        if (!f.has(key)) continue;
        if (!f.numbers(key, c, true)) return false;
        for (float v : c)
            if (v < 0.f || v > 1.f) return f.fail(f.at(key), "colour parts must be 0..1");
        *out = glm::vec3(c[0], c[1], c[2]);
    }
    // Set even for an empty object: it records that the block was present, not that a colour was
    // changed.
    g->given = true;
    return true;
}

}  // namespace

// For base 1 and one hill of amplitude 2, wavelength 40 and phase 0, the point (10, 0) gives 1 + 2
// * sin(pi/2) * cos(0) = 3. Nothing is clamped to the terrain size, so points outside the grid get
// a height too.
float NavTerrain::height(float x, float z) const {
    float h = base;
    for (const NavHill& hill : hills) {
        h += hill.amplitude * std::sin(kTwoPi * x / hill.wavelength.x + hill.phase.x) *
             std::cos(kTwoPi * z / hill.wavelength.y + hill.phase.y);
    }
    return h;
}

// makeGrid calls the lambda only while it runs, so capturing this is enough. A box's kind and
// layer do not reach the geometry.
NavGeometry NavLevel::geometry() const {
    NavGeometry g = makeGrid(terrain.size.x, terrain.size.y, terrain.cell,
                             [this](float x, float z) { return terrain.height(x, z); });
    for (const NavBox& b : boxes) g.addBox(b.centre, b.half);
    return g;
}

std::optional<NavLevel> NavLevel::parse(std::string_view text, const std::string& source, std::string* error) {
    std::string local;
    // Gives the helpers a string to write to even when the caller passed none, because failed()
    // reads the message back.
    std::string* err = error ? error : &local;
    // Set *err before calling this: it prefixes the source to whatever message is there.
    auto failed = [&]() -> std::optional<NavLevel> {
        *err = fmt::format("{}: {}", source, *err);
        return std::nullopt;
    };
    // The last argument turns exceptions off; bad text yields a discarded value instead.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        *err = "not valid JSON";
        return failed();
    }
    NavLevel level;
    Fields top(j, "", err);
    if (!top.isObject() || !top.onlyKeys({"name", "terrain", "ground", "boxes", "settings"}) ||
        !top.text("name", &level.name)) {
        return failed();
    }
    if (!j.contains("terrain")) {
        *err = "terrain: missing";
        return failed();
    }
    if (!parseTerrain(j["terrain"], &level.terrain, err)) return failed();
    if (j.contains("settings") && !parseSettings(j["settings"], &level.settings, err)) return failed();
    if (j.contains("ground") && !parseGround(j["ground"], &level.ground, err)) return failed();
    if (j.contains("boxes")) {
        if (!j["boxes"].is_array()) {
            *err = "boxes: expected a list";
            return failed();
        }
        for (size_t i = 0; i < j["boxes"].size(); ++i) {
            const std::string path = fmt::format("boxes[{}]", i);
            Fields b(j["boxes"][i], path, err);
            float centre[3] = {0, 0, 0};
            float at[2] = {0, 0};
            float half[3] = {0, 0, 0};
            NavBox box;
            if (!b.isObject() || !b.onlyKeys({"centre", "at", "half", "kind", "layer"}) ||
                !b.numbers("half", half, true) || !b.text("kind", &box.kind) || !b.integer("layer", &box.layer)) {
                return failed();
            }
            // An absent kind keeps the default "rock", so this catches only an explicit empty
            // string.
            if (box.kind.empty()) {
                *err = path + ".kind: must not be empty";
                return failed();
            }
            if (box.layer < 0 || box.layer > 31) {
                *err = path + ".layer: must be 0..31";
                return failed();
            }
            // Equal answers mean both keys or neither, and either case leaves the position
            // ambiguous or unknown.
            if (b.has("centre") == b.has("at")) {
                *err = path + ": give either centre [x, y, z] or at [x, z]";
                return failed();
            }
            // Just one of the two is present by now; the other array stays zero and is not used.
            // For "at" on ground at height 3 with half height 1, the centre goes to 3.9 and the
            // bottom to 2.9, so 0.1 m is buried.
            if (!b.numbers("centre", centre, false) || !b.numbers("at", at, false)) return failed();
            if (half[0] <= 0.0f || half[1] <= 0.0f || half[2] <= 0.0f) {
                *err = path + ".half: must be above 0";
                return failed();
            }
            box.half = glm::vec3(half[0], half[1], half[2]);
            // "at" stands the box on the terrain, sunk a little so no gap shows under a slope.
            box.centre = b.has("at") ? glm::vec3(at[0], level.terrain.height(at[0], at[1]) + half[1] * 0.9f, at[1])
                                     : glm::vec3(centre[0], centre[1], centre[2]);
            // The baker turns positions into cell counts: a box far out would overflow them.
            const glm::vec3 reach = glm::abs(box.centre) + box.half;
            // Measures the far face, not the centre: centre x 99999.5 with half 0.5 just passes,
            // with half 1 it fails.
            if (!(std::max({reach.x, reach.y, reach.z}) <= kMaxNavCoordinate)) {
                *err = fmt::format("{}: the {} at ({:g}, {:g}, {:g}) reaches beyond {:g} m of the origin", path,
                                   box.kind, box.centre.x, box.centre.y, box.centre.z, kMaxNavCoordinate);
                return failed();
            }
            level.boxes.push_back(box);
        }
    }
    // A source of "levels/forest.json" names the level "forest".
    if (level.name.empty()) level.name = std::filesystem::path(source).stem().string();
    return level;
}

std::optional<NavLevel> NavLevel::loadFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        // The path is added here because this return does not go through parse, which prefixes its
        // own messages.
        if (error) *error = fmt::format("{}: cannot open", path.string());
        return std::nullopt;
    }
    std::stringstream ss;
    // An empty file leaves the text empty, and parse then reports it as invalid JSON.
    ss << in.rdbuf();
    return parse(ss.str(), path.string(), error);
}

}  // namespace engine
