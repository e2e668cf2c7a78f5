#!/usr/bin/env python3
"""Writes the game's flow content: the main scene, the level scenes, the track-piece and
truck-variant templates, the pickup templates, the minimal screen templates and the materials
they use. The cargo templates themselves (templates/cargo/) and the truck's container are written
by hand.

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
import struct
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
TRACK_START_POSITION = 32.0    # start line: this far from the spline's start, well behind the waiting truck so
#                                it never hides the truck from the camera
# Trailers behind the truck, per level: none at first, three on the hardest levels.
TRAILERS = [0, 0, 0, 1, 0, 1, 1, 2, 1, 2, 2, 2, 3, 2, 3, 3, 2, 3, 3, 3]
TRUCK_TEMPLATES = {0: "templates/TruckSolo", 1: "templates/TruckOneTrailer", 2: "templates/Truck",
                   3: "templates/TruckThreeTrailers"}
# Levels whose container running empty ends the drive.
EMPTY_STOPS = {4, 7, 10, 13, 16, 19}
# Their bumpy bend before the finish: length, turn (degrees), hump height, humps. Flat out it
# empties the container; held below about 45 u/s the load rides it out (haul --validate).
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
# Pickups: parcels in groups beside the track from the fourth level on, which jump into the
# truck's container as it passes and become cargo. The groups spread evenly from the track's
# StartPos to its FinishPos (the first group lies behind the waiting truck and boards at once).
# Not on the STACKED levels: their parcels would land inside the stacked layers.
PICKUP_FIRST_LEVEL = 3
PICKUP = "templates/pickups/Parcel"
PICKUP_CARGO = "templates/pickups/ParcelCargo"
PICKUP_COIN = "templates/pickups/Coin"
PICKUP_SIZE = 0.9         # the waiting parcel: a little larger than the cargo, to read from above
PICKUP_CARGO_SIZE = 0.75  # the parcel it becomes, among crates of 0.6 and 0.9
PICKUP_GROUPS = (3, 6)        # groups on the first and on the last level with pickups
PICKUP_GROUP_SIZE = 3
PICKUP_BEND_MARGIN = 40.0     # track between the last pickup and the bumpy bend on EMPTY_STOPS levels
PICKUP_GROUP_LENGTH = 4.0     # track covered by one group; its pickups share it evenly
PICKUP_DISTANCE_FROM_TRACK = 8.0  # the land there is searched by the ground test (LandTest)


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
                # Down for a descent, unless that would take the track below the land; and
                # never above 40, so it stays within sight.
                if kind == "descent" and b.y - rise >= 0:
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
            b.bumpy_start = b.length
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
    "TrackConcrete": {"m_color": "#C9C4BA"},
    "TrackGround": {"m_color": "#7CC95A"},
    "TrackRoad": {"m_color": "#FFFFFF"},
    # The land and the road take their colours from their meshes' vertex colours.
    "Terrain": {"m_color": "#FFFFFF"},
    "TreeTrunk": {"m_color": "#7A5230"},
    "TreeLeaves": {"m_color": "#3E9B45"},
    "TreeLeavesLight": {"m_color": "#6CC24A"},
    "TreePine": {"m_color": "#2E7D4F"},
    "Bush": {"m_color": "#4FA83D"},
    "Rock": {"m_color": "#A7A29A"},
    "BuildingWall": {"m_color": "#F4E9D8"},
    "BuildingRoof": {"m_color": "#C8453A"},
    "Firework": {"m_color": "#FFE066", "m_emission": "#FFD040", "m_unlit": True},
    # Pickup parcels: hot pink with a yellow ribbon, to stand out on the grass from above.
    "PickupParcel": {"m_color": "#FF3F9E"},
    "PickupRibbon": {"m_color": "#FFE23D"},
    "PickupCoin": {"m_color": "#FFC21F", "m_emission": "#3A2800"},
}


def material_docs():
    return {f"data/materials/{n}": {"type": "Material", "fields": f} for n, f in MATERIALS.items()}


GROUND_HEIGHT = -2.0  # the flat land: low enough that banked road edges stay above it
GROUND_LAYERS = ["Ground"]


def firework(name, position, delay, colors):
    """One rocket: a burst of sparks that rise, spread, fall and fade, again every cycle."""
    return {"name": name, "position": position, "components": [{"type": "ParticleSystem", "fields": {
        "m_main": {"duration": 1.6, "loop": True, "playOnAwake": True, "startDelay": delay,
                   "startLifetime": [0.9, 1.4], "startSpeed": [7, 12], "startSize": [0.6, 1.1],
                   "startColor": {"min": colors[0], "max": colors[1]}, "gravityModifier": 0.5, "maxParticles": 240,
                   "simulationSpace": "WORLD"},
        "m_emission": {"enabled": True, "rateOverTime": 0, "bursts": [{"time": 0, "count": 80}]},
        "m_shape": {"enabled": True, "shapeType": "SPHERE", "radius": 0.4},
        "m_colorOverLifetime": {"enabled": True, "start": "#FFFFFFFF", "end": "#FFFFFF00"},
        "m_sizeOverLifetime": {"enabled": True, "start": 1.0, "end": 0.3},
    }}, {"type": "BurstSound", "fields": {"m_minBurst": 40}}]}


def track_piece_templates():
    m = "data/materials/"
    docs = {}
    # Posts reach down below the flat land, so the pieces stand on it wherever the road runs.
    post_bottom = GROUND_HEIGHT - 1.0

    def post(name, x, top, size, material, z=0.0):
        return cube(name, [x, (top + post_bottom) / 2, z], [size, top - post_bottom, size], m + material)

    docs["templates/track/StartLine"] = {"root": {"name": "StartLine", "children": [
        cube("Stripe", [0, 0.08, 0], [8.4, 0.1, 1.0], m + "TrackWhite"),
        post("PostLeft", -5.2, 5.8, 0.5, "TrackBlue"),
        post("PostRight", 5.2, 5.8, 0.5, "TrackBlue"),
        cube("Banner", [0, 5.4, 0], [11.0, 1.2, 0.35], m + "TrackBlue"),
        cube("BannerStripe", [0, 4.75, 0], [10.4, 0.2, 0.4], m + "TrackYellow"),
        mesh("FlagLeft", "Cone", [-5.2, 6.4, 0], [0.8, 1.2, 0.8], m + "TrackYellow"),
        mesh("FlagRight", "Cone", [5.2, 6.4, 0], [0.8, 1.2, 0.8], m + "TrackYellow"),
    ]}}
    checks = []
    for i in range(8):
        for row in range(2):
            mat = "TrackBlack" if (i + row) % 2 == 0 else "TrackWhite"
            checks.append(cube(f"Check{i}_{row}", [-3.675 + i * 1.05, 0.09, -0.5 + row * 1.0], [1.05, 0.1, 1.0], m + mat))
    banner = []
    for i in range(10):
        for row in range(2):
            mat = "TrackBlack" if (i + row) % 2 == 0 else "TrackWhite"
            banner.append(cube(f"Banner{i}_{row}", [-4.95 + i * 1.1, 6.0 + row * 0.7, 0], [1.1, 0.7, 0.45], m + mat))
    rockets = [
        firework("RocketLeft", [-9, 13, 2], 0.0, ["#FF4D4D", "#FFD23F"]),
        firework("RocketMiddle", [0, 17, 4], 0.35, ["#4DD2FF", "#FFFFFF"]),
        firework("RocketRight", [9, 14, 2], 0.7, ["#7CFF4D", "#FFE066"]),
        firework("RocketHighLeft", [-5, 20, 6], 1.0, ["#FF7AF2", "#FFD23F"]),
        firework("RocketHighRight", [6, 19, 6], 1.25, ["#FFA23F", "#FF4D4D"]),
    ]
    docs["templates/track/FinishLine"] = {"root": {
        "name": "FinishLine",
        "components": [
            {"type": "FinishingLine", "id": "finishingLine", "fields": {"m_fireworks": ref("fireworks")}},
            {"type": "Fireworks", "fields": {"m_fireworks": [ref("fireworks")]}},
        ],
        "children": checks + banner + [
            post("PostLeft", -5.8, 6.8, 0.6, "TrackRed"),
            post("PostRight", 5.8, 6.8, 0.6, "TrackRed"),
            # The truck driving through the gate lets the fireworks off (the finishing line's
            # own switch); the track's fireworks event switches the same rockets.
            {"name": "Gate", "layer": "Ignore Raycast", "position": [0, 3, 0], "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [10, 6, 2]}},
                {"type": "TriggerEvent", "fields": {
                    "m_onEnter": [{"target": ref("finishingLine"), "method": "StartFireworks"}],
                    "m_layers": ["Default", "Vehicle"]}},
            ]},
            {"id": "fireworks", "name": "Fireworks", "active": False, "children": rockets},
        ]}}
    docs["templates/track/Station"] = {"root": {"name": "Station", "children": [
        # The platform beside the road, the bin on it, a depot behind; nothing above the bin,
        # so the cargo's jump into it stays in sight.
        cube("Platform", [9.5, (1.2 + post_bottom) / 2, 0], [6.0, 1.2 - post_bottom, 24.0], m + "TrackConcrete"),
        cube("PlatformEdge", [6.6, 1.25, 0], [0.3, 0.1, 24.0], m + "TrackYellow"),
        cube("Depot", [17.5, (7.0 + post_bottom) / 2, 0], [9.0, 7.0 - post_bottom, 18.0], m + "BuildingWall"),
        {"name": "DepotRoof", "position": [17.5, 8.2, 0], "rotation": [0, 90, 0], "children": [
            mesh("RoofFront", "Wedge", [0, 0, -2.5], [19.0, 2.4, 5.0], m + "BuildingRoof"),
            {"name": "RoofBack", "rotation": [0, 180, 0], "position": [0, 0, 2.5], "children": [
                mesh("Slope", "Wedge", [0, 0, 0], [19.0, 2.4, 5.0], m + "BuildingRoof")]},
        ]},
        cube("DepotDoor", [12.95, 2.4, 0], [0.1, 4.0, 7.0], m + "TrackBlue"),
        post("SignPost", 7.4, 5.6, 0.3, "TrackWhite", -10.5),
        cube("Sign", [7.4, 5.8, -10.5], [0.3, 1.8, 4.5], m + "TrackBlue"),
        cube("SignBand", [7.2, 5.8, -10.5], [0.1, 0.5, 3.8], m + "TrackWhite"),
        {"name": "Bin", "position": [9.0, 1.2, 0],
         "components": [{"type": "CargoBin", "fields": {"m_radius": 2.5}}],
         "children": [
             cube("Floor", [0, 0.05, 0], [5.0, 0.1, 5.0], m + "TrackOrange"),
             cube("WallLeft", [-2.5, 1.0, 0], [0.2, 2.0, 5.0], m + "TrackOrange"),
             cube("WallRight", [2.5, 1.0, 0], [0.2, 2.0, 5.0], m + "TrackOrange"),
             cube("WallFront", [0, 1.0, 2.5], [5.0, 2.0, 0.2], m + "TrackOrange"),
             cube("WallBack", [0, 1.0, -2.5], [5.0, 2.0, 0.2], m + "TrackOrange"),
             cube("RimLeft", [-2.5, 2.05, 0], [0.3, 0.12, 5.2], m + "TrackYellow"),
             cube("RimRight", [2.5, 2.05, 0], [0.3, 0.12, 5.2], m + "TrackYellow"),
             cube("RimFront", [0, 2.05, 2.5], [5.2, 0.12, 0.3], m + "TrackYellow"),
             cube("RimBack", [0, 2.05, -2.5], [5.2, 0.12, 0.3], m + "TrackYellow"),
         ]},
    ]}}
    docs["templates/track/BufferStop"] = {"root": {"name": "BufferStop", "children": [
        cube("Base", [0, (0.2 + post_bottom) / 2, 1.2], [7.6, 0.2 - post_bottom, 2.0], m + "TrackConcrete"),
        cube("Block", [0, 1.1, 1.0], [7.0, 1.8, 1.2], m + "TrackRed"),
        cube("StripeLeft", [-2.0, 1.1, 0.35], [1.0, 1.85, 0.05], m + "TrackWhite"),
        cube("StripeRight", [2.0, 1.1, 0.35], [1.0, 1.85, 0.05], m + "TrackWhite"),
        lowpoly("LampLeft", "Icosphere", [-3.0, 2.3, 1.0], [0.5, 0.5, 0.5], m + "TrackYellow"),
        lowpoly("LampRight", "Icosphere", [3.0, 2.3, 1.0], [0.5, 0.5, 0.5], m + "TrackYellow"),
    ]}}
    return docs


def snapped(node, offset=0.0):
    """A scenery root that sets itself on the land when it first runs."""
    node.setdefault("components", []).append(
        {"type": "GroundSnap", "fields": {"m_groundLayers": GROUND_LAYERS, "m_offset": offset}})
    return node


def lowpoly(name, shape, position, scale, material, sides=6, detail=0, jitter=0.0, rotation=None):
    """A faceted shape built in code (shared by every copy, so they draw together)."""
    node = {"name": name, "position": position, "scale": scale, "components": [
        {"type": "MeshRenderer", "fields": {"m_material": asset(material)}},
        {"type": "LowPolyShape", "fields": {"m_shape": shape, "m_sides": sides, "m_detail": detail,
                                            "m_jitter": jitter}}]}
    if rotation:
        node["rotation"] = rotation
    return node


def scenery_templates():
    m = "data/materials/"
    docs = {}
    docs["templates/scenery/TreeRound"] = {"root": snapped({"name": "TreeRound", "children": [
        lowpoly("Trunk", "Prism", [0, 1.5, 0], [0.9, 1.5, 0.9], m + "TreeTrunk", sides=4),
        lowpoly("Leaves", "Icosphere", [0, 4.6, 0], [4.4, 4.0, 4.4], m + "TreeLeaves", jitter=0.12),
        lowpoly("LeavesTop", "Icosphere", [0.6, 6.3, 0.3], [2.6, 2.4, 2.6], m + "TreeLeavesLight", jitter=0.1),
    ]}, -0.2)}
    docs["templates/scenery/TreePine"] = {"root": snapped({"name": "TreePine", "children": [
        lowpoly("Trunk", "Prism", [0, 1.0, 0], [0.7, 1.0, 0.7], m + "TreeTrunk", sides=4),
        lowpoly("Lower", "Cone", [0, 3.6, 0], [4.2, 3.6, 4.2], m + "TreePine", sides=7),
        lowpoly("Upper", "Cone", [0, 6.2, 0], [3.0, 3.0, 3.0], m + "TreePine", sides=7),
    ]}, -0.2)}
    docs["templates/scenery/Bush"] = {"root": snapped({"name": "Bush", "children": [
        lowpoly("Ball", "Icosphere", [0, 0.7, 0], [2.4, 1.6, 2.0], m + "Bush", jitter=0.15),
        lowpoly("Ball2", "Icosphere", [0.9, 0.5, 0.5], [1.5, 1.1, 1.4], m + "TreeLeavesLight", jitter=0.15),
    ]})}
    docs["templates/scenery/Rock"] = {"root": snapped({"name": "Rock", "children": [
        lowpoly("Block", "Icosphere", [0, 0.4, 0], [2.4, 1.6, 2.0], m + "Rock", jitter=0.25, rotation=[0, 30, 0]),
    ]})}
    # Roadside posts: white with a red top, every few units on both sides. They stream past
    # the truck at a steady pitch, which is what shows its speed.
    docs["templates/scenery/RoadPost"] = {"root": {"name": "RoadPost", "children": [
        cube("Post", [0, 0.1, 0], [0.3, 2.6, 0.3], m + "TrackWhite"),
        cube("Cap", [0, 1.5, 0], [0.34, 0.5, 0.34], m + "TrackRed"),
    ]}}
    # A yellow board every hundred units on the left, facing the oncoming truck.
    docs["templates/scenery/MarkerBoard"] = {"root": {"name": "MarkerBoard", "children": [
        cube("Post", [0, 1.0, 0], [0.35, 6.0, 0.35], m + "TrackWhite"),
        cube("Board", [0, 3.8, -0.25], [2.4, 1.4, 0.15], m + "TrackYellow"),
        cube("Band", [0, 3.8, -0.34], [2.0, 0.35, 0.05], m + "TrackBlack"),
    ]}}
    return docs


def parcel_parts(m):
    """A gift parcel of unit size centred on its object: a box with a ribbon around it both
    ways and a bow on top (the parent's scale gives the size)."""
    return [
        cube("RibbonAcross", [0, 0, 0], [1.03, 1.03, 0.22], m + "PickupRibbon"),
        cube("RibbonAlong", [0, 0, 0], [0.22, 1.03, 1.03], m + "PickupRibbon"),
        lowpoly("BowLeft", "Icosphere", [-0.16, 0.6, 0], [0.34, 0.22, 0.26], m + "PickupRibbon"),
        lowpoly("BowRight", "Icosphere", [0.16, 0.6, 0], [0.34, 0.22, 0.26], m + "PickupRibbon"),
    ]


def pickup_templates():
    m = "data/materials/"
    docs = {}
    # What a landed pickup becomes: a loose body on the Cargo layer like the crates; its
    # delivery jump comes from the cargo manager.
    docs[PICKUP_CARGO] = {"//": "A landed pickup: a loose parcel on the Cargo layer.", "root": {
        "name": "ParcelCargo", "layer": "Cargo", "scale": [PICKUP_CARGO_SIZE] * 3, "components": [
            {"type": "MeshRenderer", "fields": {"m_mesh": "Cube", "m_material": asset(m + "PickupParcel")}},
            {"type": "BoxCollider"},
            {"type": "Rigidbody", "fields": {"mass": 0.4}},
            {"type": "CargoItem"},
        ], "children": parcel_parts(m)}}
    # The waiting parcel, standing on the ground where its object is placed, with no collider
    # (the pickups' ground rays must find the land, not each other). The boarding jump: up
    # and down once (height x 5) while closing in on the landing point faster and faster,
    # 0.4 s long.
    docs[PICKUP] = {"//": "A pickup beside the track: jumps into the passing truck and becomes ParcelCargo.",
                    "root": {"name": "Parcel", "layer": "Pickup", "components": [
                        {"type": "Pickup", "fields": {
                            "m_jumpOnYCurve": {"keys": [{"time": 0, "value": 0, "outTangent": 4},
                                                        {"time": 0.5, "value": 1},
                                                        {"time": 1, "value": 0, "inTangent": -4}]},
                            "m_jumpOnXCurve": {"keys": [{"time": 0, "value": 0, "outTangent": 0.5},
                                                        {"time": 1, "value": 1, "inTangent": 1.5}]},
                            "m_jumpOnHeight": 5,
                            "m_jumpOnSpeed": 2.5,
                        }},
                        # What landing does: it becomes a parcel of cargo.
                        {"type": "CargoPickupEffect", "fields": {"m_cargoItemPrefab": asset(PICKUP_CARGO)}}],
                        "children": [{"name": "Box", "layer": "Pickup", "position": [0, PICKUP_SIZE / 2, 0],
                                      "scale": [PICKUP_SIZE] * 3, "components": [
                                          {"type": "MeshRenderer", "fields": {
                                              "m_mesh": "Cube", "m_material": asset(m + "PickupParcel")}}],
                                      "children": parcel_parts(m)}]}}
    docs[PICKUP_COIN] = coin_template(m)
    return docs


def coin_template(m):
    """A coin standing 1.2 above its object, spinning half a turn a second (coins placed apart
    do not spin in step); a vehicle driving through collects it: the coin goes, a burst of
    sparks shows, and the object is removed two seconds later."""
    return {"//": "A collectable coin; no level places coins yet.", "root": {
        "name": "Coin", "components": [{"type": "CoinPickup", "id": "coin", "fields": {
            "m_rotationSpeed": 180, "m_coin": ref("coinModel"), "m_collectParticleSystem": ref("burst"),
            "m_rotationOffset": 10, "m_rotateInSync": False}}],
        "children": [
            {"id": "coinModel", "name": "Model", "position": [0, 1.2, 0], "children": [
                lowpoly("Disc", "Prism", [0, 0, 0], [1.2, 0.2, 1.2], m + "PickupCoin", sides=10, rotation=[90, 0, 0])]},
            {"id": "burst", "name": "Burst", "position": [0, 1.2, 0], "active": False, "components": [
                {"type": "ParticleSystem", "fields": {
                    "m_main": {"duration": 1.0, "loop": False, "playOnAwake": True, "startLifetime": [0.4, 0.7],
                               "startSpeed": [3, 6], "startSize": [0.25, 0.45],
                               "startColor": {"min": "#FFE066", "max": "#FFFFFF"}, "gravityModifier": 0.6,
                               "maxParticles": 40, "simulationSpace": "WORLD"},
                    "m_emission": {"enabled": True, "rateOverTime": 0, "bursts": [{"time": 0, "count": 30}]},
                    "m_shape": {"enabled": True, "shapeType": "SPHERE", "radius": 0.3},
                    "m_colorOverLifetime": {"enabled": True, "start": "#FFFFFFFF", "end": "#FFFFFF00"}}}]},
            # Out of the ray casts, like the finishing gate's trigger.
            {"name": "Trigger", "layer": "Ignore Raycast", "position": [0, 1.2, 0], "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [2, 2.4, 2]}},
                {"type": "TriggerEvent", "fields": {
                    "m_onEnter": [{"target": ref("coin"), "method": "Collect"}], "m_layers": ["Default", "Vehicle"]}}]},
        ]}}


def float32_text(value):
    """The shortest decimal that reads back as the same 32-bit float as `value`, so that a
    fraction the game would compute in floats (g / n) is written as the game would have it."""
    f32 = struct.unpack("f", struct.pack("f", value))[0]
    for digits in range(1, 10):
        text = float(f"{f32:.{digits}g}")
        if struct.unpack("f", struct.pack("f", text))[0] == f32:
            return text
    return f32


def placement(along, count=1, length=0.0, prefab=None, distance=0.0, side=None, from_track=None):
    """One entry of a PickupManager's m_placements: `count` pickups sharing `length` of track,
    the first `along` of the way from the track's StartPos to its FinishPos plus `distance`;
    on a random side unless `side` is "LEFT" or "RIGHT"; `from_track` (default the manager's)
    beside the track; `prefab` (default the manager's m_pickupPrefab)."""
    p = {"m_along": float32_text(along)}
    if distance:
        p["m_distance"] = distance
    if count != 1:
        p["m_count"] = count
    if length:
        p["m_length"] = length
    if side:
        p["m_side"] = side
    if from_track is not None:
        p["m_distanceFromTrack"] = from_track
    if prefab:
        p["m_prefab"] = asset(prefab)
    return p


def parcel_groups(index, b):
    """The level's parcels: groups spread evenly from the track's StartPos to its FinishPos
    (the first one lies behind the waiting truck and boards at once), or none."""
    if index < PICKUP_FIRST_LEVEL or index in STACKED:
        return []
    t = (index - PICKUP_FIRST_LEVEL) / (LEVEL_COUNT - 1 - PICKUP_FIRST_LEVEL)
    groups = round(PICKUP_GROUPS[0] + (PICKUP_GROUPS[1] - PICKUP_GROUPS[0]) * t)
    if index in EMPTY_STOPS:
        # Every group boards before the bumpy bend, so none refills a container emptied there.
        # Group g starts at start + spread * g / groups; the last one, with its length and the
        # truck's reach, must end PICKUP_BEND_MARGIN before the bend.
        start = TRACK_STATION_POSITION
        spread = b.length - TRACK_END_POSITION - start
        room = b.bumpy_start - PICKUP_BEND_MARGIN - PICKUP_GROUP_LENGTH - start
        while groups > 1 and spread * (groups - 1) / groups > room:
            groups -= 1
    return [placement(g / groups, PICKUP_GROUP_SIZE, PICKUP_GROUP_LENGTH) for g in range(groups)]


# Pickups placed one by one, by level index (0 is Level01): lists of placement(...) laid out
# after the level's parcels, e.g. {5: [placement(0.5, prefab="templates/pickups/X", side="LEFT")]}.
PLACED = {}


def pickup_manager(index, b):
    """The level's pickup lay-out, or None on levels without pickups."""
    placements = parcel_groups(index, b) + PLACED.get(index, [])
    if not placements:
        return None
    return {"type": "PickupManager", "fields": {
        "m_pickupPrefab": asset(PICKUP),
        "m_embarkOffset": 8,
        # Everything is placed through m_placements; none of the manager's own even groups.
        "m_numberOfGroups": 0,
        "m_pickupDistanceFromTrack": PICKUP_DISTANCE_FROM_TRACK,
        "m_placements": placements,
    }}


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


# ---------------------------------------------------------------- truck decals

# The emblems the stars buy for the sides of the truck's container (the truck template lists
# them with the stars each needs; the start screen chooses). Flat coloured pieces on both outer
# side faces, in the container's frame: the faces stand at x = -+DECAL_SIDE_X, from 0 to 1.6
# high and from -2.3 to 2.3 long (+Z is forward). Only a look: no collider, no body.
DECAL_SIDE_X = 1.2
DECAL_ORIGIN = [0, 1.15, -0.9]  # the container's place on the truck's body, where a decal is copied
DECAL_THICKNESS = 0.03
DECAL_LAYER = 0.012  # a piece drawn over another stands this much further out
DECAL_MATERIALS = {
    "DecalWhite": {"m_color": "#F6F6F2"},
    "DecalInk": {"m_color": "#1B2233"},
    "DecalFlameRed": {"m_color": "#E8412C"},
    "DecalFlameOrange": {"m_color": "#FF8A1F"},
    "DecalFlameYellow": {"m_color": "#FFE03B"},
    "DecalGold": {"m_color": "#FFD23F"},
}


def _decal_x(side, layer):
    return round(side * (DECAL_SIDE_X + DECAL_THICKNESS / 2 + layer * DECAL_LAYER), 4)


def _decal_box(name, side, z0, z1, y0, y1, material, layer=0):
    return cube(name, [_decal_x(side, layer), round((y0 + y1) / 2, 4), round((z0 + z1) / 2, 4)],
                [DECAL_THICKNESS, round(y1 - y0, 4), round(z1 - z0, 4)], "data/materials/" + material)


def _decal_disc(name, side, z, y, radius, material, layer=0, sides=20):
    # A prism's axis (Y) turned onto X: a round plate flat on the side.
    return lowpoly(name, "Prism", [_decal_x(side, layer), y, z], [2 * radius, DECAL_THICKNESS / 2, 2 * radius],
                   "data/materials/" + material, sides=sides, rotation=[0, 0, 90])


def _right_triangle_wedge(name, side, right, a, b, material, layer):
    """A wedge laid flat on the side as the right triangle with its right angle at `right` and
    legs to `a` and `b` (points (z, y)). The wedge's own triangle has its right angle at
    (y, z) = (-1/2, 1/2), one leg down -Z and one up +Y; it is scaled to the legs, turned about X
    and, when the turn alone would mirror it, first turned half round Z."""
    ry, rz = right[1], right[0]
    ay, az = a[1] - ry, a[0] - rz
    by, bz = b[1] - ry, b[0] - rz
    la, lb = math.hypot(ay, az), math.hypot(by, bz)
    if la < 1e-4 or lb < 1e-4:
        return None
    au, bu = (ay / la, az / la), (by / lb, bz / lb)
    flip = 0
    phi = math.atan2(bu[1], bu[0])
    if abs(math.sin(phi) - au[0]) + abs(-math.cos(phi) - au[1]) > 1e-3:
        flip = 180
        phi = math.atan2(-bu[1], -bu[0])
    c, s = math.cos(phi), math.sin(phi)
    # The wedge's centre: `right` less the turned corner (-lb/2, la/2), mirrored in y when flipped.
    ky, kz = (-lb / 2) * (-1 if flip else 1), la / 2
    cy, cz = ry - (c * ky - s * kz), rz - (s * ky + c * kz)
    node = mesh(name, "Wedge", [_decal_x(side, layer), round(cy, 4), round(cz, 4)],
                [DECAL_THICKNESS, round(lb, 4), round(la, 4)], "data/materials/" + material)
    node["rotation"] = [round(math.degrees(phi), 3), 0, flip]
    return node


def _decal_polygon(name, side, points, material, layer=0):
    """A convex polygon of points (z, y) as flat triangles, each split at its longest side's
    foot into the two right triangles the wedge draws."""
    pieces = []
    for i in range(1, len(points) - 1):
        tri = [points[0], points[i], points[i + 1]]
        # The corner facing the longest side: its foot falls inside that side.
        k = max(range(3), key=lambda j: math.dist(tri[(j + 1) % 3], tri[(j + 2) % 3]))
        apex, p, q = tri[k], tri[(k + 1) % 3], tri[(k + 2) % 3]
        dz, dy = q[0] - p[0], q[1] - p[1]
        t = ((apex[0] - p[0]) * dz + (apex[1] - p[1]) * dy) / (dz * dz + dy * dy)
        foot = (p[0] + t * dz, p[1] + t * dy)
        for j, end in enumerate((p, q)):
            w = _right_triangle_wedge(f"{name}{i}_{j}", side, foot, end, apex, material, layer)
            if w:
                pieces.append(w)
    return pieces


def _stripes(side):
    return [_decal_box("Band", side, -2.3, 2.3, 0.92, 1.2, "DecalWhite"),
            _decal_box("Pin", side, -2.3, 2.3, 0.68, 0.78, "DecalWhite")]


def _flames(side):
    # Tongues licking back from the front edge, red under orange under yellow.
    front = 2.3
    tongues = [  # base centre and half height, tip (z, y), layer, colour
        (0.55, 0.45, (-1.9, 1.05), 0, "DecalFlameRed"),
        (0.75, 0.5, (-0.9, 1.35), 0, "DecalFlameRed"),
        (0.45, 0.35, (-0.4, 0.3), 0, "DecalFlameRed"),
        (0.6, 0.3, (-1.0, 0.95), 1, "DecalFlameOrange"),
        (0.75, 0.32, (0.0, 1.2), 1, "DecalFlameOrange"),
        (0.5, 0.22, (0.4, 0.45), 1, "DecalFlameOrange"),
        (0.65, 0.16, (0.4, 0.9), 2, "DecalFlameYellow"),
        (0.7, 0.14, (1.0, 1.1), 2, "DecalFlameYellow"),
    ]
    pieces = []
    for n, (y, half, tip, layer, material) in enumerate(tongues):
        # Bulged a little above the line to the tip, like a flame's belly.
        mid = (front + (tip[0] - front) * 0.45, y + half * 0.9 + (tip[1] - y) * 0.45)
        pieces += _decal_polygon(f"Tongue{n}_", side, [(front, y - half), (front, y + half), mid, tip], material, layer)
    return pieces


def _star_points(cz, cy, outer, inner):
    pts = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.radians(90 + 36 * k)
        pts.append((cz + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def _star(side):
    cz, cy = 0.0, 0.8
    pts = _star_points(cz, cy, 0.62, 0.25)
    pieces = [_decal_disc("Roundel", side, cz, cy, 0.74, "DecalInk")]
    pieces += _decal_polygon("Middle", side, pts[1::2], "DecalGold", 1)
    for k in range(5):
        pieces += _decal_polygon(f"Point{k}_", side, [pts[(2 * k - 1) % 10], pts[2 * k], pts[2 * k + 1]], "DecalGold", 1)
    return pieces


def _checkers(side):
    squares, rows, top, size = 20, 2, 1.5, 0.23
    pieces = [_decal_box("Band", side, -2.3, 2.3, top - rows * size, top, "DecalWhite")]
    for row in range(rows):
        for i in range(squares):
            if (i + row) % 2 == 0:
                z0 = -2.3 + i * size
                pieces.append(_decal_box(f"Check{i}_{row}", side, z0, z0 + size, top - (row + 1) * size,
                                         top - row * size, "DecalInk", 1))
    return pieces


DECALS = {"Stripes": _stripes, "Flames": _flames, "Star": _star, "Checkers": _checkers}


def decal_templates():
    docs = {f"data/materials/{n}": {"type": "Material", "fields": f} for n, f in DECAL_MATERIALS.items()}
    for name, pieces in DECALS.items():
        docs["templates/decals/" + name] = {"root": {"name": name, "position": DECAL_ORIGIN, "children": [
            {"name": "Left", "children": pieces(-1)}, {"name": "Right", "children": pieces(1)}]}}
    return docs


def stretch(extra=None):
    rt = {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]}}
    if extra:
        rt["fields"].update(extra)
    return rt


ROAD_HALF_WIDTH = 4.5


def roadside(b):
    """Posts along both sides, and a board every hundred units, up to the station."""
    def along(name, prefab, spacing, offset, left=True, right=True, yaw=0.0, start=0.0):
        return {"name": name, "components": [{"type": "TrackScenery", "fields": {
            "m_spline": ref("spline"), "m_prefab": asset(prefab), "m_spacing": spacing,
            "m_startDistance": start, "m_endMargin": TRACK_STATION_POSITION + 16, "m_lateralOffset": offset,
            "m_left": left, "m_right": right, "m_yawOffset": yaw, "m_groundLayers": GROUND_LAYERS}}]}
    return [along("RoadPosts", "templates/scenery/RoadPost", 15.0, ROAD_HALF_WIDTH + 1.6, start=5.0),
            along("MarkerBoards", "templates/scenery/MarkerBoard", 100.0, ROAD_HALF_WIDTH + 3.5, right=False,
                  start=100.0)]


def polyline_distance(x, z, knots):
    """Horizontal distance from (x, z) to the track, taken as the polyline through its knots."""
    best = float("inf")
    for a, c in zip(knots, knots[1:]):
        ax, az = a["position"][0], a["position"][2]
        cx, cz = c["position"][0], c["position"][2]
        dx, dz = cx - ax, cz - az
        ll = dx * dx + dz * dz
        t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / ll))
        px, pz = ax + t * dx - x, az + t * dz - z
        best = min(best, px * px + pz * pz)
    return math.sqrt(best)


def scatter(rng, b, knots):
    """Trees, bushes and rocks on the land: a few near the road (where they pass quickly and
    show the speed), more further out; none on the road or its banks."""
    kinds = [("templates/scenery/TreeRound", 3), ("templates/scenery/TreePine", 3),
             ("templates/scenery/Bush", 2), ("templates/scenery/Rock", 1)]
    xs = [k["position"][0] for k in knots]
    zs = [k["position"][2] for k in knots]
    count = int(b.length / 9)
    nodes = []
    for i in range(count):
        for _ in range(30):
            # Half of them within 16..45 units of the track, the rest out to 160.
            x = rng.uniform(min(xs) - 160, max(xs) + 160)
            z = rng.uniform(min(zs) - 160, max(zs) + 160)
            d = polyline_distance(x, z, knots)
            if 16 < d < (45 if i % 2 == 0 else 160):
                break
        else:
            continue
        prefab = rng.choices([k for k, _ in kinds], [w for _, w in kinds])[0]
        size = round(rng.uniform(0.8, 1.35), 2)
        nodes.append({"name": f"{prefab.rsplit('/', 1)[1]}{i}", "template": prefab,
                      "position": [round(x, 1), GROUND_HEIGHT, round(z, 1)],
                      "rotation": [0, round(rng.uniform(0, 360)), 0], "scale": [size, size, size]})
    return nodes


def level_name(index):
    return f"Level{index + 1:02d}"


def track_components(knots, start=None, end=None, station=None):
    """The track's spline through `knots` and the Track component that lays its pieces, at the
    truck levels' distances unless others are given."""
    return [
        {"type": "SplineContainer", "id": "spline", "fields": {"m_curve": {"closed": False, "knots": knots}}},
        {"type": "Track", "fields": {
            "m_startLinePrefab": asset("templates/track/StartLine"),
            "m_startPosition": TRACK_START_POSITION if start is None else start,
            "m_endLinePrefab": asset("templates/track/FinishLine"),
            "m_stationPrefab": asset("templates/track/Station"),
            "m_bufferPrefab": asset("templates/track/BufferStop"),
            "m_endPosition": TRACK_END_POSITION if end is None else end,
            "m_stationPosition": TRACK_STATION_POSITION if station is None else station,
            "m_trackSpline": ref("spline"),
        }},
    ]


def level_scene(index):
    rng = random.Random(7919 * (index + 1))
    b = level_recipe(index, rng)
    knots = b.knots
    xs = [k["position"][0] for k in knots]
    zs = [k["position"][2] for k in knots]
    m = "data/materials/"

    objects = []
    # The road lies on the land, so its shadow would only fall on itself: it casts none, which
    # keeps the largest caster out of every frame's shadow map.
    track_children = [{"name": "Road", "components": [
        {"type": "MeshRenderer", "fields": {"m_material": asset(m + "TrackRoad"), "m_castShadows": False}},
        {"type": "TrackRibbon", "fields": {
            "m_spline": ref("spline"), "m_width": 2 * ROAD_HALF_WIDTH, "m_edgeWidth": 0.7,
            "m_step": 3, "m_roadColor": "#52555C", "m_edgeColor": "#F2F2F2", "m_kerbColor": "#D93A2B",
            "m_kerbLength": 6, "m_lineColor": "#F2F2F2", "m_lineWidth": 0.3, "m_dashLength": 6, "m_dashGap": 6,
            "m_skirtDepth": 6, "m_skirtColor": "#8A7F72"}},
    ]}]
    objects.append({
        "name": "Track",
        "components": [
            *track_components(knots),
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
    pickups = pickup_manager(index, b)
    if pickups:
        level_components.append(pickups)
    objects.append({"name": "Level", "components": level_components})
    objects.append({"name": "Ground", "layer": "Ground", "components": [
        {"type": "MeshRenderer", "fields": {"m_material": asset(m + "Terrain"), "m_castShadows": False}},
        {"type": "MeshCollider"},
        {"type": "TrackGround", "fields": {
            "m_spline": ref("spline"), "m_roadHalfWidth": ROAD_HALF_WIDTH, "m_groundHeight": GROUND_HEIGHT,
            "m_cellSize": 4, "m_extent": 600, "m_grassColor": "#7CC95A", "m_grassColorAlt": "#70BD50",
            "m_bankColor": "#C9A86A"}},
    ]})
    objects.append({"name": "Scenery", "children": roadside(b) + scatter(rng, b, knots)})
    doc = {"//": f"{level_name(index)}: about {round(b.length)} units, {trailers} trailer(s); "
                 + ", ".join(" ".join(str(p) for p in f) for f in b.features[1:-1]),
           "objects": objects}
    return doc, b


def audio_objects():
    """The audio set-up the boot component hands to the audio manager (mixer, its four
    snapshots by name, the sound list), the UI click on every press of a control, and the
    game's sound layer (music by screen, stings, ticks, thuds, pops, bangs)."""
    return [{"name": "Audio", "components": [
        {"type": "AudioInterface", "id": "audioInterface", "fields": {
            "m_audioMixer": asset("data/audio/Mixer"),
            "m_allSnapshot": "All", "m_noneSnapshot": "None",
            "m_musicSnapshot": "Music", "m_sfxSnapshot": "SFX",
            "m_audioSoundList": asset("data/audio/SoundList"),
        }},
        {"type": "AudioAutoButton"},
    ]}, {"name": "GameSounds", "components": [
        {"type": "GameSounds", "fields": {
            "m_success": {"audioClip": "sounds/Success", "volume": 0.9},
            "m_fail": {"audioClip": "sounds/Fail", "volume": 0.9},
            "m_lowFuel": {"audioClip": "sounds/Warning", "volume": 0.85},
            "m_lowFuelRepeat": 3.0,
            "m_coinTick": {"audioClip": "sounds/CoinTick", "volume": 0.5},
            "m_thud": {"audioClip": "sounds/CrateThud", "volume": 0.8},
            "m_pop": {"audioClip": "sounds/Pop", "volume": 0.7},
            "m_bang": {"audioClip": "sounds/Bang", "volume": 0.45},
            "m_boxLost": {"audioClip": "sounds/BoxLost", "volume": 0.5},
            "m_purchase": {"audioClip": "sounds/Purchase", "volume": 0.6},
            "m_star": {"audioClip": "sounds/Star", "volume": 0.7},
            "m_maxThuds": 4,
        }},
    ]}]


def kit_objects(names):
    """The kit's start-up component (frame-rate cap, analytics and social layers) and the
    developer panel of level jumps, which shows only with --debug-panel: its six buttons
    jump to levels spread over the list (with fewer than six levels the spare buttons have none)."""
    count = min(6, len(names))
    picks = [round(k * (len(names) - 1) / max(1, count - 1)) for k in range(count)]
    overrides = {"cheats": {"m_cheatButtonScenes": [names[i] for i in picks] + [""] * (6 - count)}}
    for n in range(1, 7):
        overrides[f"cheatLabel{n}"] = {"m_text": f"L{picks[n - 1] + 1}" if n <= count else "-"}
    return [{"name": "Analytics", "components": [{"type": "Analytics"}]},
            {"name": "CheatButtons", "template": "Resources/Prefabs/Debug/CheatButtons", "overrides": overrides}]


# A train level comes after every few truck levels won, the train levels in turn.
TRAIN_SCENES = ["train/Train01", "train/Train02", "train/Train03"]
TRUCK_LEVELS_PER_TRAIN_LEVEL = 4


def main_scene(names, trains=()):
    """The main scene over the level list `names`; `trains` are train level scenes met between
    them (none: truck levels only)."""
    train_fields = {"m_trainScenarioNames": list(trains),
                    "m_truckLevelsPerTrainLevel": TRUCK_LEVELS_PER_TRAIN_LEVEL} if trains else {}
    return {"objects": audio_objects() + kit_objects(names) + [
        {"name": "Bootstrap", "components": [
            {"type": "Bootstrap", "fields": {
                "m_coreUIInterface": ref("coreUI"),
                "m_saveDataInterface": ref("saveData"),
                "m_audioInterface": ref("audioInterface"),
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
            # Chases the train on train levels (aimed by TrainLevel); idle on truck levels.
            {"type": "ChaseCam", "fields": {"ChaseTime": 0.35}},
            # Fills any screen: taller ones see more of the road ahead, wider ones more at the sides.
            {"type": "CameraViewFit"},
        ]},
        {"id": "canvas", "name": "Canvas", "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "id": "canvasComponent"},
            # The whole reference area stays on any screen; the screens anchor to its edges.
            {"type": "CanvasScaler", "fields": {"m_uiScaleMode": "SCALE_WITH_SCREEN_SIZE",
                                                "m_referenceResolution": [1080, 1920],
                                                "m_screenMatchMode": "EXPAND"}},
        ], "children": [{"id": "unitHUDParent", "name": "UnitHUDParent", "components": [stretch()]}]},
        {"id": "gameManager", "name": "GameManager", "active": False, "components": [
            {"type": "GameManager", "fields": {
                "m_canvas": ref("canvasComponent"),
                "m_camera": ref("followCamera"),
                "m_unitHUDParent": ref("unitHUDParent"),
                "m_finishLinePositionAdjust": 8,
                "m_loadScenarios": True,
                # Stars: finished = 1, 70 % of the load delivered = 2, 95 % = 3; a train level
                # 3 with no derailment warning, 2 with up to two.
                "m_twoStarCargoShare": 0.7,
                "m_threeStarCargoShare": 0.95,
                "m_threeStarTrainWarnings": 0,
                "m_twoStarTrainWarnings": 2,
                **train_fields,
            }},
        ]},
    ]}


def all_documents():
    docs = {}
    docs.update(material_docs())
    docs.update(track_piece_templates())
    docs.update(scenery_templates())
    docs.update(truck_variant_templates())
    docs.update(pickup_templates())
    docs.update(decal_templates())
    # The screen templates under Resources/Prefabs are kept by hand, not generated.
    names = [level_name(i) for i in range(LEVEL_COUNT)]
    docs["scenes/Main"] = main_scene(names, TRAIN_SCENES)
    summary = []
    for i in range(LEVEL_COUNT):
        doc, b = level_scene(i)
        docs["scenes/" + names[i]] = doc
        summary.append(f"{names[i]}: {round(b.length)} units, {TRAILERS[i]} trailer(s), {len(b.knots)} knots")
    docs.update(bench_documents())
    return docs, summary


BENCH_CARGO = 100


def bench_documents():
    """The frame benchmark's game (bench_frame_bench): the first level's track and scenery with
    a container stacked with BENCH_CARGO small crates, behind its own main scene."""
    level, _ = level_scene(0)
    for obj in level["objects"]:
        for comp in obj.get("components", []):
            if comp["type"] == "Level":
                comp["fields"]["m_truckType"] = asset(stacked_truck(TRUCK_TEMPLATES[0]))
                comp["fields"]["m_cargoPrefabs"] = [asset("templates/cargo/CrateSmall")]
                comp["fields"]["m_cargoQuantity"] = BENCH_CARGO
    level["//"] = f"Frame benchmark: level 1 with {BENCH_CARGO} crates."
    return {"scenes/bench/FrameMain": main_scene(["bench/Cargo100"]), "scenes/bench/Cargo100": level}


def run(doc, all_documents, root):
    """The command line shared by the content generators: writes the documents that changed,
    or with --check lists the stale ones and exits 1."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="exit 1 when the committed output is stale")
    ap.add_argument("--root", default=root, help="asset root to write into")
    args = ap.parse_args()
    docs, summary = all_documents()
    stale = []
    for path, document in sorted(docs.items()):
        text_out = json.dumps(document, indent=2) + "\n"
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


def main():
    return run(__doc__, all_documents, ROOT)

if __name__ == "__main__":
    sys.exit(main())
