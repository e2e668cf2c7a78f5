#!/usr/bin/env python3
"""Writes the game's flow content: the main scene, the level scenes, the track-piece and
truck-variant templates, the minimal screen templates and the materials they use. The cargo
templates themselves (templates/cargo/) and the truck's container are written by hand.

    python3 tools/gen_levels.py            # writes into assets/
    python3 tools/gen_levels.py --check    # exits 1 when a written file would change

The output is committed; run this again after changing a recipe below. Every tuning value of
the levels lives here (and so in the content), not in the game's code.
"""
import argparse
import json
import math
import os
import random
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

LEVEL_COUNT = 20
START_STRAIGHT = 110.0   # flat straight before the first feature (the truck waits at 50)
END_STRAIGHT = 110.0     # flat straight holding the finish, the station and the buffer stop
KNOT_SPACING = 18.0      # distance between knots inside a feature
# Sharpest change of grade per unit of track (1 / radius of the vertical bend) at the ends of a
# slope, where the eased profile bends hardest (6 x rise / length^2). A crest tosses loose cargo
# once speed^2 times this exceeds gravity: at 0.0025 the load rides crests below about 60 u/s,
# and the top of it flies off when the truck is driven flat out. Steeper slopes are lowered.
MAX_BEND = 0.0025
TRACK_END_POSITION = 60.0      # finish: this far back from the spline's end
TRACK_STATION_POSITION = 25.0  # station: this far back from the spline's end
TRACK_START_POSITION = 45.0    # start line: this far from the spline's start
# Trailers behind the truck, per level: none at first, three on the hardest levels.
TRAILERS = [0, 0, 0, 1, 0, 1, 1, 2, 1, 2, 2, 2, 3, 2, 3, 3, 2, 3, 3, 3]
TRUCK_TEMPLATES = {0: "templates/TruckSolo", 1: "templates/TruckOneTrailer", 2: "templates/Truck",
                   3: "templates/TruckThreeTrailers"}
# Levels whose container running empty ends the drive.
EMPTY_STOPS = {4, 7, 10, 13, 16, 19}
# Their bumpy bend before the finish: length, turn (degrees), hump height, humps. Flat out it
# empties the container; held below about 45 u/s the load rides it out (bench_cargo_levels).
BUMPY_BEND = (200.0, 75.0, 1.6, 4)
# Cargo: crates of two sizes from the first level, round fruit from the fourth. The containers
# of the STACKED levels lay their cargo in whole upright layers (ten to a layer of large
# crates); the others drop it in at random points and rotations.
CRATES = ["templates/cargo/CrateLarge", "templates/cargo/CrateSmall"]
FRUIT = "templates/cargo/Fruit"
STACKED = {1, 5, 8, 11, 14, 17}
# The stacked layout's box: the container's full inner width and length, its bottom face half a
# large crate above the floor so the first layer rests on it.
STACKED_VOLUME = {"center": [0, 1.025, 0], "size": [2.0, 1.15, 4.6]}


# ---------------------------------------------------------------- track recipes

class TrackBuilder:
    """Walks a heading across the ground and drops spline knots (position, banking roll)."""

    def __init__(self):
        self.x = 0.0
        self.y = 0.0
        self.z = 0.0
        self.heading = 0.0  # degrees; 0 is +Z, positive turns right (towards +X)
        self.length = 0.0
        self.knots = [self._knot(0.0)]
        self.features = []

    def _knot(self, roll):
        return {"position": [round(self.x, 3), round(self.y, 3), round(self.z, 3)], "roll": round(roll, 2)}

    def _advance(self, distance, dy=0.0):
        h = math.radians(self.heading)
        run = math.sqrt(max(distance * distance - dy * dy, 1e-6))
        self.x += math.sin(h) * run
        self.z += math.cos(h) * run
        self.y += dy
        self.length += distance

    def straight(self, length):
        steps = max(1, int(round(length / (KNOT_SPACING * 2))))
        for _ in range(steps):
            self._advance(length / steps)
            self.knots.append(self._knot(0.0))
        self.features.append(("straight", round(length)))

    def slope(self, length, rise):
        """A climb (rise > 0) or a descent, eased in and out so the grade changes smoothly."""
        steps = max(3, int(round(length / KNOT_SPACING)))
        limit = MAX_BEND * length * length / 6.0
        rise = max(-limit, min(limit, rise))
        y0 = self.y
        for i in range(1, steps + 1):
            s = i / steps
            target = y0 + rise * (3 * s * s - 2 * s * s * s)
            self._advance(length / steps, target - self.y)
            self.knots.append(self._knot(0.0))
        self.features.append(("climb" if rise > 0 else "descent", round(length), round(rise, 1)))

    def curve(self, length, angle, bank=0.0):
        """Turns by `angle` degrees (positive right) over `length`, banked by up to `bank` degrees."""
        steps = max(3, int(round(length / (KNOT_SPACING * 0.8))))
        lean = -bank if angle > 0 else bank  # positive roll leans left, for a left-hand curve
        for i in range(1, steps + 1):
            self.heading += angle / steps
            self._advance(length / steps)
            s = i / steps
            ramp = min(1.0, s / 0.3, (1.0 - s) / 0.3 + 0.0001)
            self.knots.append(self._knot(lean * max(0.0, ramp)))
        self.features.append(("banked curve" if bank else "curve", round(length), round(angle)))

    def bumpy_bend(self, length, angle, height, count):
        """A curve of `angle` degrees over `length` with `count` humps of `height` in a row.
        Taken flat out, the humps toss the load high and the bend turns the truck away from
        under it; taken slowly, the load hops and lands back in the container."""
        steps = count * 8
        y0 = self.y
        for i in range(1, steps + 1):
            self.heading += angle / steps
            s = i / steps
            target = y0 + height * 0.5 * (1.0 - math.cos(2.0 * math.pi * count * s))
            self._advance(length / steps, target - self.y)
            self.knots.append(self._knot(0.0))
        self.features.append(("bumpy bend", round(length), round(angle), count))


def level_recipe(index, rng):
    """The features of level `index` (0-based): longer tracks, steeper grades, sharper and
    banked curves as the levels go on."""
    t = index / (LEVEL_COUNT - 1)
    target = 450.0 + 55.0 * index
    max_grade = 0.06 + 0.14 * t
    max_turn = 25.0 + 55.0 * t
    b = TrackBuilder()
    b.straight(START_STRAIGHT)
    if index == 0:
        b.straight(120)
        b.curve(110, 20)
        b.straight(110)
    elif index == 1:
        b.slope(120, 6)
        b.straight(60)
        b.slope(120, -6)
        b.straight(40)
    elif index == 2:
        b.curve(120, -30, 10)
        b.straight(80)
        b.curve(120, 30, 10)
    else:
        middle = target - START_STRAIGHT - END_STRAIGHT
        kinds = ["straight", "climb", "descent", "curve", "banked"]
        weights = [1.0, 1.0 + t, 1.0 + t, 1.2 + t, 0.4 + 2.0 * t]
        last = None

        def descent_length():
            return max(80.0, b.y / max_grade * 1.6, math.sqrt(6.0 * b.y / MAX_BEND)) if b.y > 0.5 else 0.0

        while b.length + descent_length() < START_STRAIGHT + middle - 40:
            kind = rng.choices(kinds, weights)[0]
            if kind == last and kind != "straight":
                kind = "straight"
            last = kind
            remaining = START_STRAIGHT + middle - b.length - descent_length()
            length = min(remaining, rng.uniform(70, 140))
            if length < 40:
                break
            if kind == "straight":
                b.straight(length)
            elif kind in ("climb", "descent"):
                grade = rng.uniform(0.5, 1.0) * max_grade
                rise = grade * length * 0.6  # eased: the steepest grade is about 1.5x the mean
                # Keep the track above the ground plane and within sight.
                if kind == "descent" and b.y - rise < 0:
                    rise = -rise
                if b.y + rise > 40:
                    rise = -abs(rise)
                b.slope(length, rise)
            else:
                angle = rng.uniform(0.4, 1.0) * max_turn * rng.choice([-1, 1])
                bank = rng.uniform(8, 12 + 14 * t) if kind == "banked" else 0.0
                b.curve(length, angle, bank)
        if b.y > 0.5:
            b.slope(descent_length(), -b.y)
        if index in EMPTY_STOPS:
            # Well before the finish, so an emptied container still ends the drive.
            b.straight(60)
            length, angle, height, humps = BUMPY_BEND
            b.bumpy_bend(length, angle if index % 2 else -angle, height, humps)
            b.straight(120)
    b.straight(END_STRAIGHT)
    return b


# ---------------------------------------------------------------- documents

def ref(i):
    return {"ref": i}


def asset(p):
    return {"asset": p}


def cube(name, position, scale, material, rotation=None, active=True):
    node = {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "fields": {"m_mesh": "Cube", "m_material": asset(material)}}]}
    if rotation:
        node["rotation"] = rotation
    if not active:
        node["active"] = False
    return node


def mesh(name, mesh_name, position, scale, material):
    return {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "fields": {"m_mesh": mesh_name, "m_material": asset(material)}}]}


MATERIALS = {
    "TrackWhite": {"m_color": "#F2F2F2"},
    "TrackBlack": {"m_color": "#202020"},
    "TrackRed": {"m_color": "#D93A2B"},
    "TrackYellow": {"m_color": "#F2C230"},
    "TrackBlue": {"m_color": "#3A7BD5"},
    "TrackOrange": {"m_color": "#F08A24"},
    "TrackPillar": {"m_color": "#9A9A9A"},
    "TrackGround": {"m_color": "#7CC95A"},
    "TrackRoad": {"m_color": "#FFFFFF"},
    "TreeTrunk": {"m_color": "#7A5230"},
    "TreeLeaves": {"m_color": "#3E9B45"},
    "Firework": {"m_color": "#FFE066", "m_emission": "#FFD040", "m_unlit": True},
}


def material_docs():
    return {f"data/materials/{n}": {"type": "Material", "fields": f} for n, f in MATERIALS.items()}


def track_piece_templates():
    m = "data/materials/"
    docs = {}
    docs["templates/track/StartLine"] = {"root": {"name": "StartLine", "children": [
        cube("Stripe", [0, 0.08, 0], [8.4, 0.1, 1.0], m + "TrackWhite"),
        cube("PostLeft", [-5.2, 2.5, 0], [0.4, 5.0, 0.4], m + "TrackBlue"),
        cube("PostRight", [5.2, 2.5, 0], [0.4, 5.0, 0.4], m + "TrackBlue"),
        cube("Banner", [0, 5.2, 0], [10.8, 1.0, 0.3], m + "TrackBlue"),
    ]}}
    checks = []
    for i in range(8):
        for row in range(2):
            mat = "TrackBlack" if (i + row) % 2 == 0 else "TrackWhite"
            checks.append(cube(f"Check{i}_{row}", [-3.675 + i * 1.05, 0.09, -0.5 + row * 1.0], [1.05, 0.1, 1.0], m + mat))
    sparks = [mesh(f"Spark{i}", "Sphere", [x, y, 0], [0.8, 0.8, 0.8], m + "Firework")
              for i, (x, y) in enumerate([(-6, 8), (-3, 10), (0, 11), (3, 10), (6, 8)])]
    docs["templates/track/FinishLine"] = {"root": {
        "name": "FinishLine",
        "components": [
            {"type": "FinishingLine", "fields": {"m_fireworks": ref("fireworks")}},
            {"type": "Fireworks", "fields": {"m_fireworks": [ref("fireworks")]}},
        ],
        "children": checks + [
            cube("PostLeft", [-5.2, 3.0, 0], [0.5, 6.0, 0.5], m + "TrackRed"),
            cube("PostRight", [5.2, 3.0, 0], [0.5, 6.0, 0.5], m + "TrackRed"),
            cube("Banner", [0, 6.2, 0], [10.9, 1.2, 0.4], m + "TrackBlack"),
            {"id": "fireworks", "name": "Fireworks", "active": False, "children": sparks},
        ]}}
    docs["templates/track/Station"] = {"root": {"name": "Station", "children": [
        cube("Platform", [9.5, 0.6, 0], [6.0, 1.2, 22.0], m + "TrackPillar"),
        cube("RoofPostFront", [11.5, 3.5, 9], [0.4, 5.0, 0.4], m + "TrackWhite"),
        cube("RoofPostBack", [11.5, 3.5, -9], [0.4, 5.0, 0.4], m + "TrackWhite"),
        cube("Roof", [10.0, 6.1, 0], [6.5, 0.3, 22.0], m + "TrackBlue"),
        {"name": "Bin", "position": [9.0, 1.2, 0],
         "components": [{"type": "CargoBin", "fields": {"m_radius": 2.5}}],
         "children": [
             cube("Floor", [0, 0.05, 0], [5.0, 0.1, 5.0], m + "TrackOrange"),
             cube("WallLeft", [-2.5, 1.0, 0], [0.2, 2.0, 5.0], m + "TrackOrange"),
             cube("WallRight", [2.5, 1.0, 0], [0.2, 2.0, 5.0], m + "TrackOrange"),
             cube("WallFront", [0, 1.0, 2.5], [5.0, 2.0, 0.2], m + "TrackOrange"),
             cube("WallBack", [0, 1.0, -2.5], [5.0, 2.0, 0.2], m + "TrackOrange"),
         ]},
    ]}}
    docs["templates/track/BufferStop"] = {"root": {"name": "BufferStop", "children": [
        cube("Block", [0, 1.0, 1.0], [7.0, 2.0, 1.2], m + "TrackRed"),
        cube("StripeLeft", [-2.0, 1.0, 0.35], [1.0, 2.05, 0.05], m + "TrackWhite"),
        cube("StripeRight", [2.0, 1.0, 0.35], [1.0, 2.05, 0.05], m + "TrackWhite"),
    ]}}
    return docs


def truck_variant_templates():
    docs = {}
    for n, path in TRUCK_TEMPLATES.items():
        if path != "templates/Truck":  # the vehicles' own template (two trailers)
            docs[path] = {"root": {"template": "templates/Truck", "overrides": {"Truck": {"m_numTrailers": n}}}}
        docs[stacked_truck(path)] = {"root": {"template": "templates/Truck", "overrides": {
            "Truck": {"m_numTrailers": n},
            "cargoVolume": {"m_spawnMode": "pyramid"},
            "containerVolume": STACKED_VOLUME}}}
    return docs


def stacked_truck(path):
    """The variant of a truck template whose container stacks its cargo."""
    return path + "Stacked"


def truck_template(index):
    path = TRUCK_TEMPLATES[TRAILERS[index]]
    return stacked_truck(path) if index in STACKED else path


def cargo_prefabs(index):
    return [asset(p) for p in (CRATES if index < 3 else CRATES + [FRUIT])]


def cargo_quantity(index):
    if index in STACKED:
        return 10 if index < 8 else 20  # whole layers: one, then two
    return 10 + index // 2


def stretch(extra=None):
    rt = {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]}}
    if extra:
        rt["fields"].update(extra)
    return rt


def anchored(anchor, position, size):
    return {"type": "RectTransform", "fields": {"m_anchorMin": anchor, "m_anchorMax": anchor,
                                                  "m_anchoredPosition": position, "m_sizeDelta": size}}


def text(name, content, anchor, position, size, font, color="#FFFFFF", node_id=None, component_id=None, active=True):
    comp = {"type": "Text", "fields": {"m_text": content, "m_fontSize": font, "m_alignment": "MIDDLE_CENTER",
                                       "m_color": color, "m_raycastTarget": False}}
    if component_id:
        comp["id"] = component_id
    node = {"name": name, "components": [anchored(anchor, position, size), comp]}
    if node_id:
        node["id"] = node_id
    if not active:
        node["active"] = False
    return node


def button(name, label, method, position):
    return {"name": name, "components": [
        anchored([0.5, 0.25], position, [520, 150]),
        {"type": "Image", "id": name + "Image", "fields": {"m_color": "#F2C230", "m_cornerRadius": 24}},
        {"type": "Button", "fields": {"m_targetGraphic": ref(name + "Image"),
                                      "m_onClick": [{"target": ref("screen"), "method": method}]}},
    ], "children": [text("Label", label, [0.5, 0.5], [0, 0], [520, 150], 64, "#202020")]}


def screen_templates():
    base = "Resources/Prefabs/"
    docs = {}
    docs[base + "battle screens/Screens/StartScreen"] = {"root": {
        "name": "StartScreen",
        "components": [stretch(),
                       {"type": "StartScreen", "id": "screen",
                        "fields": {"m_screenID": "START_SCREEN", "m_levelNumberText": ref("levelText")}},
                       {"type": "TouchArea"}],
        "children": [
            text("LevelText", "LEVEL 1", [0.5, 0.82], [0, 0], [900, 160], 110, component_id="levelText"),
            text("HintText", "HOLD TO DRIVE", [0.5, 0.18], [0, 0], [900, 120], 64, "#FFF2B0"),
        ]}}
    docs[base + "Screens/GameScreen"] = {"root": {
        "name": "GameScreen",
        "components": [stretch(), {"type": "GameScreen", "fields": {"m_screenID": "GAMEPLAY_SCREEN"}}]}}
    docs[base + "battle screens/Screens/LevelCompleteScreen"] = {"root": {
        "name": "LevelCompleteScreen",
        "components": [stretch(),
                       {"type": "Image", "fields": {"m_color": "#000000A0"}},
                       {"type": "LevelCompleteScreen", "id": "screen",
                        "fields": {"m_screenID": "RESULT_SCREEN", "m_levelCompleteText": ref("completeText"),
                                   "m_levelFailedText": ref("failedText"), "m_earningsText": ref("earnings")}}],
        "children": [
            text("CompleteText", "LEVEL COMPLETE!", [0.5, 0.72], [0, 0], [1000, 160], 96, node_id="completeText"),
            text("FailedText", "LEVEL FAILED", [0.5, 0.72], [0, 0], [1000, 160], 96, "#FF8A7A",
                 node_id="failedText", active=False),
            text("Earnings", "$0", [0.5, 0.55], [0, 0], [900, 180], 130, "#FFE066", component_id="earnings"),
            button("ContinueButton", "CONTINUE", "OnContinuePressed", [0, 0]),
        ]}}
    docs[base + "battle screens/Screens/EmptyTruckScreen"] = {"root": {
        "name": "EmptyTruckScreen",
        "components": [stretch(),
                       {"type": "Image", "fields": {"m_color": "#000000A0"}},
                       {"type": "EmptyTruckScreen", "id": "screen", "fields": {"m_earningsText": ref("earnings")}}],
        "children": [
            text("Title", "TRUCK IS EMPTY!", [0.5, 0.72], [0, 0], [1000, 160], 96),
            text("Earnings", "$0", [0.5, 0.55], [0, 0], [900, 180], 130, "#FFE066", component_id="earnings"),
            button("RestartButton", "RESTART", "RestartLevel", [0, 0]),
        ]}}
    return docs


def level_name(index):
    return f"Level{index + 1:02d}"


def level_scene(index):
    rng = random.Random(7919 * (index + 1))
    b = level_recipe(index, rng)
    knots = b.knots
    xs = [k["position"][0] for k in knots]
    zs = [k["position"][2] for k in knots]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    sx, sz = max(xs) - min(xs) + 400, max(zs) - min(zs) + 400
    m = "data/materials/"

    objects = []
    track_children = [{"name": "Road", "components": [
        {"type": "MeshRenderer", "fields": {"m_material": asset(m + "TrackRoad")}},
        {"type": "TrackRibbon", "fields": {"m_spline": ref("spline"), "m_width": 9.0, "m_edgeWidth": 0.7}},
    ]}]
    # Pillars under raised road, at the knots (where the curve passes exactly).
    for i, k in enumerate(knots):
        x, y, z = k["position"]
        if y > 1.5 and i % 2 == 0:
            track_children.append(cube(f"Pillar{i}", [x, y / 2 - 0.3, z], [1.4, y - 0.4, 1.4], m + "TrackPillar"))
    objects.append({
        "name": "Track",
        "components": [
            {"type": "SplineContainer", "id": "spline", "fields": {"m_curve": {"closed": False, "knots": knots}}},
            {"type": "Track", "fields": {
                "m_startLinePrefab": asset("templates/track/StartLine"),
                "m_startPosition": TRACK_START_POSITION,
                "m_endLinePrefab": asset("templates/track/FinishLine"),
                "m_stationPrefab": asset("templates/track/Station"),
                "m_bufferPrefab": asset("templates/track/BufferStop"),
                "m_endPosition": TRACK_END_POSITION,
                "m_stationPosition": TRACK_STATION_POSITION,
                "m_trackSpline": ref("spline"),
            }},
        ],
        "children": track_children,
    })
    trailers = TRAILERS[index]
    level_fields = {
        "m_trackSpline": ref("spline"),
        "m_cameraAngleRangeOverride": 0,
        "m_cameraRestAngle": round(rng.choice([0.0, 0.0, 0.25, -0.25]) if index >= 3 else 0.0, 2),
        "m_truckType": asset(truck_template(index)),
        "m_cargoPrefabs": cargo_prefabs(index),
        "m_cargoQuantity": cargo_quantity(index),
        # Held all the way on level ground the truck needs about d / 100 + 5 s for the d units
        # from its start to the finish; the quick-delivery limit leaves a little slack on that.
        "m_bonusTimeLimit": round(1.15 * ((b.length - TRACK_END_POSITION - 50.0) / 100.0 + 5.0), 1),
        "m_emptyTruckStopsGame": index in EMPTY_STOPS,
        "m_cameraDistance": -1,
        "m_cameraElevationAngle": -1,
    }
    level_components = [{"type": "Level", "fields": level_fields}]
    if index >= 3:
        level_components.append({"type": "PickupManager"})
    objects.append({"name": "Level", "components": level_components})
    objects.append(cube("Ground", [round(cx, 1), -0.6, round(cz, 1)], [round(sx), 1.0, round(sz)], m + "TrackGround"))
    # A few trees, kept well clear of the road.
    trees = []
    for i in range(24):
        for _ in range(20):
            x = rng.uniform(min(xs) - 120, max(xs) + 120)
            z = rng.uniform(min(zs) - 120, max(zs) + 120)
            if min((x - k["position"][0]) ** 2 + (z - k["position"][2]) ** 2 for k in knots) > 30 ** 2:
                break
        else:
            continue
        h = rng.uniform(5, 9)
        trees.append({"name": f"Tree{i}", "position": [round(x, 1), 0, round(z, 1)], "children": [
            mesh("Trunk", "Cylinder", [0, h * 0.25, 0], [0.8, h * 0.25, 0.8], m + "TreeTrunk"),
            mesh("Leaves", "Sphere", [0, h * 0.65, 0], [h * 0.6, h * 0.6, h * 0.6], m + "TreeLeaves"),
        ]})
    objects.append({"name": "Scenery", "children": trees})
    doc = {"//": f"{level_name(index)}: about {round(b.length)} units, {trailers} trailer(s); "
                 + ", ".join(" ".join(str(p) for p in f) for f in b.features[1:-1]),
           "objects": objects}
    return doc, b


def main_scene(names):
    return {"objects": [
        {"name": "Bootstrap", "components": [
            {"type": "Bootstrap", "fields": {
                "m_coreUIInterface": ref("coreUI"),
                "m_saveDataInterface": ref("saveData"),
                "m_audioInterface": None,
                "m_sceneExecutionOrder": [ref("managers"), ref("camera"), ref("gameManager")],
            }},
            {"type": "ProjectSaveDataInterface", "id": "saveData"},
            {"type": "CoreUIInterface", "id": "coreUI", "fields": {"m_canvas": ref("canvas")}},
        ]},
        {"id": "managers", "name": "Managers", "active": False, "components": [
            {"type": "ScenarioManager", "fields": {"m_scenarioNames": names}},
            {"type": "UpgradeManager", "fields": {
                "m_fuelUpgrade": asset("data/economy/FuelUpgrade"),
                "m_powerUpgrade": asset("data/economy/PowerUpgrade"),
                "m_offlineUpgrade": asset("data/economy/OfflineUpgrade"),
                "m_economySettings": asset("data/economy/EconomySettings"),
            }},
            # The delivery jump every cargo item is given: up and down once (height x 10) while
            # moving straight to its landing point, a quarter of a second long.
            {"type": "CargoManager", "fields": {
                "m_jumpOnYCurve": {"keys": [{"time": 0, "value": 0, "outTangent": 4}, {"time": 0.5, "value": 1},
                                            {"time": 1, "value": 0, "inTangent": -4}]},
                "m_jumpOnXCurve": {"keys": [{"time": 0, "value": 0, "outTangent": 1},
                                            {"time": 1, "value": 1, "inTangent": 1}]},
                "m_jumpOnHeight": 10,
                "m_jumpOnSpeed": 4,
            }},
        ]},
        {"name": "Directional Light", "rotation": [50, -30, 0], "components": [
            {"type": "Light", "fields": {"m_type": "DIRECTIONAL", "m_intensity": 1.0}}]},
        {"id": "camera", "name": "Main Camera", "active": False, "position": [0, 30, -40], "components": [
            {"type": "Camera", "id": "cameraComponent",
             "fields": {"m_fieldOfView": 50, "m_nearClipPlane": 0.3, "m_farClipPlane": 2500,
                        "m_clearColor": "#9FD8F5"}},
            {"type": "OverheadCam2", "id": "followCamera",
             "fields": {"m_camera": ref("cameraComponent"), "m_cameraMode": "DRIFT"}},
        ]},
        {"id": "canvas", "name": "Canvas", "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "id": "canvasComponent"},
            {"type": "CanvasScaler", "fields": {"m_uiScaleMode": "SCALE_WITH_SCREEN_SIZE",
                                                "m_referenceResolution": [1080, 1920],
                                                "m_matchWidthOrHeight": 0.5}},
        ], "children": [{"id": "unitHUDParent", "name": "UnitHUDParent", "components": [stretch()]}]},
        {"id": "gameManager", "name": "GameManager", "active": False, "components": [
            {"type": "GameManager", "fields": {
                "m_canvas": ref("canvasComponent"),
                "m_camera": ref("followCamera"),
                "m_unitHUDParent": ref("unitHUDParent"),
                "m_finishLinePositionAdjust": 8,
                "m_loadScenarios": True,
            }},
        ]},
    ]}


def all_documents():
    docs = {}
    docs.update(material_docs())
    docs.update(track_piece_templates())
    docs.update(truck_variant_templates())
    docs.update(screen_templates())
    names = [level_name(i) for i in range(LEVEL_COUNT)]
    docs["scenes/Main"] = main_scene(names)
    summary = []
    for i in range(LEVEL_COUNT):
        doc, b = level_scene(i)
        docs["scenes/" + names[i]] = doc
        summary.append(f"{names[i]}: {round(b.length)} units, {TRAILERS[i]} trailer(s), {len(b.knots)} knots")
    return docs, summary


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="exit 1 when the committed output is stale")
    ap.add_argument("--root", default=ROOT, help="asset root to write into")
    args = ap.parse_args()
    docs, summary = all_documents()
    stale = []
    for path, doc in sorted(docs.items()):
        text_out = json.dumps(doc, indent=2) + "\n"
        file = os.path.join(args.root, path + ".json")
        old = open(file, encoding="utf-8").read() if os.path.exists(file) else None
        if old == text_out:
            continue
        stale.append(path)
        if not args.check:
            os.makedirs(os.path.dirname(file), exist_ok=True)
            with open(file, "w", encoding="utf-8") as f:
                f.write(text_out)
    if args.check:
        for p in stale:
            print("stale:", p)
        return 1 if stale else 0
    for line in summary:
        print(line)
    print(f"{len(stale)} file(s) written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
