#!/usr/bin/env python3
"""Writes the nine hunting grounds: assets/levels/levelN.json (terrain, ground colours, trees, rocks,
water) and the level objects of assets/scenes/GamePlay.json (spawn points, light, animals, spawn
managers, briefing, the timer of the timed level). The rest of GamePlay.json is kept as it is.

Run from the source root after changing a level below: python3 scripts/generate_levels.py
Obstacles are scattered with a fixed seed per level, so the output only changes with this file."""

import json
import math
import random
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
HUD_TEXT = {"ref": "Canvas/HUD/EnemiesLeft", "component": "Text"}

# Settings: ground colours, terrain, what grows and lies there.
SETTINGS = {
    "forest": {
        "ground": {"grass": [0.26, 0.45, 0.18], "lush": [0.19, 0.37, 0.14], "dirt": [0.40, 0.31, 0.20]},
        "hills": [(2.0, (140, 170), (0.4, 1.1)), (0.8, (55, 70), (1.3, 0.2))],
        "obstacles": [("pine", 34, (0.35, 3.8)), ("broadleaf", 10, (0.4, 3.0)), ("rock", 12, None), ("bush", 10, None)],
    },
    "savanna": {
        "ground": {"grass": [0.70, 0.61, 0.34], "lush": [0.62, 0.55, 0.30], "dirt": [0.62, 0.44, 0.27]},
        "hills": [(1.0, (190, 160), (0.9, 0.3)), (0.4, (60, 45), (0.2, 1.7))],
        "obstacles": [("acacia", 14, (0.3, 2.2)), ("bush", 12, None), ("sandstone", 8, None)],
    },
    "highland": {
        "ground": {"grass": [0.44, 0.47, 0.31], "lush": [0.50, 0.50, 0.39], "dirt": [0.46, 0.44, 0.41]},
        "hills": [(5.0, (110, 130), (0.6, 0.9)), (1.5, (45, 55), (1.1, 0.4))],
        "obstacles": [("boulder", 22, None), ("rock", 18, None), ("pine", 10, (0.3, 3.0))],
    },
    "river": {
        "ground": {"grass": [0.31, 0.55, 0.22], "lush": [0.23, 0.48, 0.20], "dirt": [0.43, 0.35, 0.23]},
        # A valley along z: low at x = 0, where the river runs.
        "hills": [(-3.0, (170, 100000), (math.pi / 2, 0.0)), (0.6, (50, 65), (0.7, 1.9))],
        "obstacles": [("broadleaf", 18, (0.45, 3.2)), ("bush", 16, None), ("rock", 8, None), ("tree", 8, (0.35, 3.5))],
    },
}

# The light of each time of day and the sky that goes with it (engine/render/data/Light.h): the
# sun's height and bearing (pitch and yaw of the light), its colour, how much of the light is the
# sky's (ambient) and in which colour (skyLight), the sky from zenith to horizon, the haze low over
# it that far things fade into, and how far the horizon under the sun takes the sun's colour.
LIGHTS = {
    # Soft and warm, the sun a third of the way up, a pale sky with a faint glow where it rose.
    "morning": {"rotation": [30, 70, 0], "color": [1.0, 0.88, 0.72], "intensity": 1.0, "ambient": 0.46,
                "skyLight": [0.8, 0.84, 0.95], "zenith": [0.26, 0.46, 0.78], "horizon": [0.72, 0.79, 0.88],
                "haze": [0.92, 0.87, 0.8], "sunColor": [1.0, 0.88, 0.7], "glow": 0.25},
    # High, white and hard: a deep blue sky, short shadows, little haze.
    "noon": {"rotation": [68, -25, 0], "color": [1.0, 0.98, 0.93], "intensity": 1.15, "ambient": 0.32,
             "skyLight": [0.78, 0.85, 1.0], "zenith": [0.16, 0.4, 0.82], "horizon": [0.58, 0.75, 0.93],
             "haze": [0.84, 0.88, 0.9], "sunColor": [1.0, 0.97, 0.9], "glow": 0.0},
    # The golden hour: a low gold sun, long shadows, the sky warming towards it.
    "evening": {"rotation": [16, -115, 0], "color": [1.0, 0.76, 0.48], "intensity": 0.95, "ambient": 0.38,
                "skyLight": [0.72, 0.68, 0.8], "zenith": [0.2, 0.3, 0.58], "horizon": [0.9, 0.7, 0.52],
                "haze": [0.95, 0.76, 0.56], "sunColor": [1.0, 0.78, 0.45], "glow": 0.45},
    # The sun on the horizon: red-orange light, dim and long, a dark violet sky with a glowing rim.
    "dusk": {"rotation": [9, -115, 0], "color": [1.0, 0.56, 0.34], "intensity": 0.85, "ambient": 0.38,
             "skyLight": [0.56, 0.5, 0.72], "zenith": [0.08, 0.1, 0.26], "horizon": [0.55, 0.36, 0.42],
             "haze": [0.8, 0.48, 0.36], "sunColor": [1.0, 0.52, 0.24], "glow": 0.7},
}

SPECIES_WORDS = {
    "boar": ("boar", "boars"), "stag": ("stag", "stags"), "cow": ("wild cow", "wild cows"),
    "wolf": ("wolf", "wolves"), "bear": ("bear", "bears"), "lion": ("lion", "lions"),
    "rhino": ("rhino", "rhinos"), "elephant": ("elephant", "elephants"),
}

# Each level: its setting, light, spawn (x, z, facing), counted animals (template, x, z), respawning
# animals of the spawn managers (species, spawn points), a chaser, a briefing, and a countdown.
LEVELS = [
    {"title": "Pine Forest", "setting": "forest", "light": "morning", "spawn": (0, 0, 0),
     "animals": [("boar", 18, 34), ("stag", -26, 38), ("cow", 36, -14), ("cow", 42, -4)],
     "names": ["Boar1", "Stag2", "Cow3", "Cow4"],
     "brief": "Morning in the pine forest. A boar, a stag and two wild cows graze between the trees."},
    {"title": "Forest Clearing", "setting": "forest", "light": "noon", "spawn": (10, -10, 60),
     "animals": [("wolf", 52, 14), ("wolf", 56, 20), ("wolf", 48, 22), ("boar", 20, -48), ("stag", -30, 30)],
     "brief": "A wolf pack roams the clearing. Keep your distance, then take the boar and the stag."},
    {"title": "Open Savanna", "setting": "savanna", "light": "noon", "spawn": (0, -20, 0),
     "animals": [("lion", -20, 40), ("lion", -14, 46), ("rhino", 40, 30), ("elephant", 10, 62)],
     "managers": [("lion", [(-60, 60), (-70, 40)])],
     "brief": "Noon on the savanna. A pride of two lions, a rhino and an elephant. More lions prowl in from the west."},
    {"title": "River Valley", "setting": "river", "light": "morning", "spawn": (14, -60, 0), "river": True,
     "animals": [("cow2", 20, -10), ("cow2", 26, -4), ("cow", 18, 2), ("stag2", -22, 14), ("stag", -28, 22),
                 ("boar2", 30, 40), ("bear", -30, 60)],
     "chaser": (-30, -40),
     "brief": "Morning by the river. A herd of wild cows, two stags, a boar and a bear fishing upstream. Cross at the fords."},
    {"title": "Rocky Highland", "setting": "highland", "light": "dusk", "spawn": (0, 0, 45),
     "animals": [("bear2", 40, 38), ("bear2", -36, 44), ("wolf2", 50, -20), ("wolf2", 56, -14), ("wolf2", 46, -10),
                 ("wolf2", 52, -6)],
     "brief": "Dusk in the highland. Two bears and a pack of grey wolves hunt among the boulders."},
    {"title": "Dry Savanna", "setting": "savanna", "light": "evening", "spawn": (-10, 10, 90),
     "animals": [("elephant2", 50, 30), ("elephant2", 58, 22), ("rhino2", 30, -40), ("lion2", -30, 50),
                 ("lion2", -24, 56), ("lion2", -36, 58)],
     "managers": [("elephant", [(60, -50), (70, -30)])], "respawning": 2,
     "brief": "Evening on the dry savanna. Two bull elephants, a rhino and a pride of lions. Elephants keep coming from the east."},
    {"title": "High Pass", "setting": "highland", "light": "noon", "spawn": (-40, -40, 45), "alert": {"wolf": 40, "bear": 35, "boar": 30},
     "animals": [("bear3", 0, 0), ("bear3", 50, 40), ("wolf3", -10, 10), ("wolf3", -4, 16), ("wolf3", -16, 18),
                 ("wolf3", -8, 22), ("wolf3", -14, 26), ("boar3", 40, -20), ("boar3", 46, -12), ("stag2", 10, -50)],
     "brief": "The high pass. Two great bears, a pack of timber wolves, two tuskers and a stag. Heal when you must."},
    {"title": "Valley at Dusk", "setting": "river", "light": "dusk", "spawn": (16, 70, 180), "river": True,
     "sun_yaw": 20,  # the sunset a little right of the way the player faces at the start
     "alert": {"lion": 35, "rhino": 35, "bear": 30}, "respawning": 2,
     "animals": [("lion3", -30, 20), ("lion3", -36, 26), ("lion3", -26, 28), ("rhino3", 30, 10), ("rhino3", 36, 16), ("elephant3", 24, -40),
                 ("stag3", -24, -20), ("stag3", -30, -26), ("cow3", 28, 40), ("bear3", -34, 60)],
     "managers": [("rhino", [(60, -70), (70, -50)])],
     "brief": "Dusk in the valley: the strongest of every kind come to drink. Rhinos keep charging in from the south."},
    {"title": "Last Stand", "setting": "savanna", "light": "morning", "spawn": (0, 0, 0), "timer": 60, "respawning": 2,
     "alert": {"lion": 50, "rhino": 50, "elephant": 50, "wolf": 50},
     "animals": [("lion2", 28, 28), ("rhino2", -30, 30), ("elephant2", 30, -30), ("wolf3", -28, -28),
                 ("wolf3", -34, -22), ("lion3", 80, 70), ("rhino3", -80, 75), ("elephant3", 75, -80),
                 ("bear3", -78, -80), ("boar3", 0, 88)],
     "managers": [("lion", [(45, 0), (40, 20), (42, -18)]), ("elephant", [(0, 50), (20, 45), (-20, 46)]),
                  ("rhino", [(-45, 0), (-40, -20), (-42, 18)])],
     "brief": "Hold out until the clock runs down, or hunt every counted animal first. Lions, elephants and rhinos never stop coming."},
]

MANAGER_CLASS = {"lion": "LionManager", "elephant": "ElephantManager", "rhino": "RHINOCEROSManager"}


CONTROLLER_STEM = {"bear": "Bear", "boar": "Enemy", "cow": "Cow", "elephant": "Elephant", "lion": "Lion",
                   "rhino": "Rhino", "stag": "Stag", "wolf": "Wolf"}


def controller_class(template):
    species = template.rstrip("23")
    number = template[len(species):]
    return CONTROLLER_STEM[species] + "Controller" + number


def height(hills, x, z):
    h = 0.0
    for amp, (wx, wz), (px, pz) in hills:
        h += amp * math.sin(2 * math.pi * x / wx + px) * math.cos(2 * math.pi * z / wz + pz)
    return h


def obstacle_half(kind, rng, trunk):
    if trunk:
        radius, tall = trunk
        return [radius, round(tall * rng.uniform(0.8, 1.2), 2), radius]
    if kind in ("rock", "sandstone"):
        return [round(rng.uniform(0.8, 2.2), 2), round(rng.uniform(0.6, 1.3), 2), round(rng.uniform(0.9, 2.2), 2)]
    if kind == "boulder":
        r = round(rng.uniform(1.2, 2.6), 2)
        return [r, round(r * 0.8, 2), r]
    return [round(rng.uniform(0.6, 1.1), 2), round(rng.uniform(0.4, 0.7), 2), round(rng.uniform(0.6, 1.1), 2)]


def level_file(n, level):
    setting = SETTINGS[level["setting"]]
    rng = random.Random(1000 + n)
    keep_clear = [(level["spawn"][0], level["spawn"][1], 18.0)]
    keep_clear += [(x, z, 5.0) for _, x, z in level["animals"]]
    for _, points in level.get("managers", []):
        keep_clear += [(x, z, 5.0) for x, z in points]
    if "chaser" in level:
        keep_clear.append((level["chaser"][0], level["chaser"][1], 8.0))
    boxes = []
    if level.get("river"):
        # The river along x = 0, in stretches with two fords the animals and the player can cross.
        for z0, z1 in ((-96, -48), (-36, 30), (42, 96)):
            mid, half_len = (z0 + z1) / 2, (z1 - z0) / 2
            boxes.append({"kind": "water", "at": [0.0, mid], "half": [3.0, 0.2, half_len]})
        keep_clear += [(0, z, 6.0) for z in range(-96, 97, 4)]
    for kind, count, trunk in setting["obstacles"]:
        placed = 0
        while placed < count:
            x, z = rng.uniform(-92, 92), rng.uniform(-92, 92)
            if any((x - cx) ** 2 + (z - cz) ** 2 < r * r for cx, cz, r in keep_clear):
                continue
            boxes.append({"kind": kind, "at": [round(x, 2), round(z, 2)], "half": obstacle_half(kind, rng, trunk)})
            keep_clear.append((x, z, 3.0))
            placed += 1
    hills = [{"amplitude": a, "wavelength": list(w), "phase": [round(p[0], 4), round(p[1], 4)]} for a, w, p in setting["hills"]]
    return {
        "name": level["title"],
        "terrain": {"size": [200, 200], "cell": 2.0, "base": 0.0, "hills": hills},
        "ground": setting["ground"],
        "boxes": boxes,
        "settings": {"cellSize": 0.3, "cellHeight": 0.2, "agentRadius": 0.5, "agentHeight": 2.0, "tileSize": 64},
    }


def pos(level, x, z, lift=0.0):
    return [x, round(height(SETTINGS[level["setting"]]["hills"], x, z) + lift, 2), z]


def count_words(animals):
    counts = {}
    for template, _, _ in animals:
        species = template.rstrip("23")
        counts[species] = counts.get(species, 0) + 1
    parts = []
    for species, c in counts.items():
        one, many = SPECIES_WORDS[species]
        parts.append(f"{c} {many}" if c > 1 else ("an " if one[0] in "aeiou" else "a ") + one)
    return ", ".join(parts[:-1]) + (" and " if len(parts) > 1 else "") + parts[-1]


def text(name, position, size, content, font=22, extra=None):
    fields = {"text": content, "fontSize": font}
    fields.update(extra or {})
    return {"name": name, "transform": {"position": position},
            "components": [{"type": "RectTransform", "fields": {"sizeDelta": size}}, {"type": "Text", "fields": fields}]}


def briefing(n, level):
    path = f"Levels/Level{n}/Briefing"
    hunt = "Hunt: " + count_words(level["animals"]) + "."
    if level.get("timer"):
        hunt = f"Survive {level['timer']} seconds. " + hunt
    panel = {
        "name": "Panel",
        # Above the middle of the view and clear of the touch buttons, so the level itself shows
        # while the briefing is up. Children are placed relative to the panel.
        "transform": {"position": [600, 525, 0]},
        "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [480, 200]}},
            {"type": "Image", "fields": {"color": [0.08, 0.1, 0.08, 0.82]}},
        ],
        "children": [
            text("Title", [0, 76, 0], [460, 30], f"Level {n}: {level['title']}", 24),
            text("Mission", [0, 40, 0], [460, 36], hunt, 18),
            text("Story", [0, -10, 0], [460, 58], "", 15),  # typed out by the briefing's TypeWriter
            {"name": "Close", "transform": {"position": [0, -72, 0]},
             "components": [{"type": "RectTransform", "fields": {"sizeDelta": [180, 38]}},
                            {"type": "Image", "fields": {"color": [0.2, 0.45, 0.2, 0.95]}},
                            {"type": "Text", "fields": {"text": "Start hunting", "fontSize": 19}},
                            {"type": "Button", "fields": {"onClick": [{"target": path, "component": "MissionUI", "call": "btnCloseBriefing"}]}}]},
        ],
    }
    return {
        "name": "Briefing",
        # Below the main canvas, so the pause and end panels cover it. Shown as the level starts, it
        # holds the hunt still until "Start hunting"; the HUD's Mission button brings it back.
        "components": [{"type": "Canvas", "fields": {"sortOrder": -1}},
                       {"type": "MissionUI", "fields": {"panelMission": {"ref": path + "/Panel"},
                                                        "txtMission": {"ref": path + "/Panel/Mission", "component": "Text"},
                                                        "missions": [{"ref": path + "/Panel/Story", "component": "Text"}]}},
                       # On the briefing's root, which lives as long as the level, so the typing
                       # goes on to the end even when the panel is closed early. In unscaled time:
                       # the briefing holds the game still while it types.
                       {"type": "TypeWriter", "fields": {"text": level["brief"],
                                                         "textField": {"ref": path + "/Panel/Story", "component": "Text"},
                                                         "typeCharInterval": 0.03, "unscaledTime": True}}],
        "children": [panel],
    }


def ammo_crate(level):
    # Beside the spawn point, ahead and to the right, so the player sees it at the start; on the
    # radar too. Any number of visits fills every gun's reserve again.
    x, z, facing = level["spawn"]
    yaw = math.radians(facing)
    cx, cz = x + 6 * math.sin(yaw) + 3 * math.cos(yaw), z + 6 * math.cos(yaw) - 3 * math.sin(yaw)
    return {"name": "AmmoCrate", "transform": {"position": pos(level, round(cx, 2), round(cz, 2)),
                                                "rotation": [0, (facing + 25) % 360, 0]},
            "components": [{"type": "ModelRenderer", "fields": {"model": "crate", "color": [0.75, 1.0, 0.55, 1],
                                                                 "scale": [0.9, 0.55, 0.6]}},
                           {"type": "AmmoCrate", "fields": {"message": "Out of ammunition: restock at the ammo crate "
                                                                       "where you started (the green square on the radar)"}},
                           {"type": "MinimapMarker", "fields": {"icon": "crate", "shape": "Pickup",
                                                                "color": [0.3, 1.0, 0.4, 1]}}]}


def level_object(n, level):
    names = level.get("names") or []
    animals = []
    for i, (template, x, z) in enumerate(level["animals"]):
        name = names[i] if i < len(names) else f"{template.capitalize()}{i + 1}"
        animal = {"template": template, "name": name,
                  "transform": {"position": pos(level, x, z), "rotation": [0, (37 * (i + 1)) % 360, 0]}}
        # A level can make its animals notice the player from farther, so packs come at once.
        if template.rstrip("23") in level.get("alert", {}):
            animal["fields"] = {controller_class(template): {"chase_Distance": level["alert"][template.rstrip("23")]}}
        animals.append(animal)
    light = LIGHTS[level["light"]]
    rotation = list(light["rotation"])
    if "sun_yaw" in level:
        rotation[1] = level["sun_yaw"]
    children = [
        {"name": "Ground", "components": [{"type": "LevelTerrain", "fields": {"level": f"level{n}"}}]},
        {"name": "Sun", "transform": {"rotation": rotation},
         "components": [{"type": "Light", "fields": {k: v for k, v in light.items() if k != "rotation"}}]},
        {"name": "Objective", "components": [{"type": "EnemyLeft", "fields": {"enterTotalEnimes": len(animals),
                                                                              "finalEnemyShowText": HUD_TEXT}}]},
        {"name": "Animals", "children": animals},
        ammo_crate(level),
    ]
    for species, points in level.get("managers", []):
        label = species.capitalize()
        spawn_path = f"Levels/Level{n}/{label}Spawns"
        children.append({"name": f"{label}Spawns", "children": [
            {"name": f"{label}Spawn{i + 1}", "transform": {"position": pos(level, x, z, 1.0)}} for i, (x, z) in enumerate(points)]})
        children.append({"name": f"{label}s", "components": [{"type": MANAGER_CLASS[species], "fields": {
            "Zombie": {"template": f"{species}_random"}, "tzZombieCount": level.get("respawning", 1), "wait_before_spawn_zombie": 10.0,
            "SpawnPoints": [{"ref": f"{spawn_path}/{label}Spawn{i + 1}"} for i in range(len(points))]}}]})
    if "chaser" in level:
        x, z = level["chaser"]
        children.append({"name": "Chaser", "transform": {"position": pos(level, x, z)},
                         "components": [{"type": "ModelRenderer", "fields": {"model": "boar", "color": [0.55, 0.45, 0.4, 1]}},
                                        {"type": "Animator", "fields": {"controller": "chaser"}},
                                        {"type": "chasenew", "fields": {"player": {"ref": "Player"}, "Chase_Distancee": 14.0}}]})
    children.append(briefing(n, level))
    return {"name": f"Level{n}", "active": False, "children": children}


def timer_object():
    return {"name": "Level9Timer", "active": False,
            "components": [{"type": "Canvas", "fields": {"sortOrder": -1}},
                           {"type": "Timers", "fields": {"Timess": {"ref": "Level9Timer/Time", "component": "Text"},
                                                         "timess": LEVELS[8]["timer"]}}],
            # Under the radar, clear of the briefing and the top row of the HUD, on a plate like the
            # HUD's own texts so that it reads over sky and ground.
            "children": [{"name": "TimePlate", "transform": {"position": [130, 437, 0]},
                          "components": [{"type": "RectTransform", "fields": {"sizeDelta": [140, 76]}},
                                         {"type": "Image", "fields": {"color": [0.03, 0.05, 0.04, 0.7],
                                                                      "sprite": "plate"}}]},
                         text("TimeLabel", [130, 452, 0], [200, 26], "TIME LEFT", 16),
                         text("Time", [130, 420, 0], [200, 40], str(LEVELS[8]["timer"]), 30)]}


def main():
    for n, level in enumerate(LEVELS, 1):
        out = ROOT / "assets" / "levels" / f"level{n}.json"
        out.write_text(json.dumps(level_file(n, level), indent=1) + "\n")

    scene_path = ROOT / "assets" / "scenes" / "GamePlay.json"
    scene = json.loads(scene_path.read_text())
    objects = scene["objects"]
    # The levels now carry their own ground and light.
    objects[:] = [o for o in objects if o.get("name") not in ("World", "Sun")]
    spawns = {"name": "PlayerSpawns", "children": [
        {"name": f"PlayerSpawn{n}", "transform": {"position": pos(level, level["spawn"][0], level["spawn"][1], 1.0),
                                                  "rotation": [0, level["spawn"][2], 0]}}
        for n, level in enumerate(LEVELS, 1)]}
    levels = {"name": "Levels", "children": [level_object(n, level) for n, level in enumerate(LEVELS, 1)]}
    for i, o in enumerate(objects):
        if o.get("name") == "PlayerSpawns":
            objects[i] = spawns
        elif o.get("name") == "Levels":
            objects[i] = levels
        elif o.get("name") == "Level9Timer":
            objects[i] = timer_object()
        elif o.get("name") == "Player":
            o["transform"] = {"position": spawns["children"][0]["transform"]["position"]}
        elif o.get("name") == "Game":
            for c in o["components"]:
                if c["type"] == "LevelManager":
                    c["fields"]["Levels"] = [{"ref": f"Levels/Level{n}"} for n in range(1, len(LEVELS) + 1)]
                    c["fields"]["playerSpawns"] = [{"ref": f"PlayerSpawns/PlayerSpawn{n}"} for n in range(1, len(LEVELS) + 1)]
        elif o.get("name") == "Canvas":
            hud = next(c for c in o["children"] if c["name"] == "HUD")
            hud["children"] = [c for c in hud["children"] if c["name"] != "Mission"]
            # Clear of the top banner advert's left edge (x 480).
            hud["children"].append({
                "name": "Mission", "transform": {"position": [425, 676, 0]},
                "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 50]}},
                               {"type": "Image", "fields": {"color": [0.1, 0.1, 0.1, 0.6]}},
                               {"type": "Text", "fields": {"text": "Mission", "fontSize": 20}},
                               # Each level's own briefing; only the shown level's panel appears.
                               {"type": "Button", "fields": {"onClick": [
                                   {"target": f"Levels/Level{n}/Briefing", "component": "MissionUI", "call": "btnOpenBriefing"}
                                   for n in range(1, len(LEVELS) + 1)]}}]})
    scene_path.write_text(json.dumps(scene, indent=1) + "\n")


if __name__ == "__main__":
    main()
