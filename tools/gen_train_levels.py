#!/usr/bin/env python3
"""Writes the train's content: the skid-spark effect, the train and carriage templates with
their materials, the tutorial prompts, the train level scenes and their own main scene.

    python3 tools/gen_train_levels.py            # writes into assets/
    python3 tools/gen_train_levels.py --check    # exits 1 when a written file would change
    build/haul --scene train/TrainMain           # plays the train levels with the real flow

The track recipes, land and scenery come from gen_levels.py (imported, never changed here).
Every tuning value of the train lives here, and so in the content, not in the game's code.
"""
import copy
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_levels as gl  # noqa: E402  (the truck levels' builders, read only)

ROOT = gl.ROOT
MAT = "templates/train/materials/"

# ---------------------------------------------------------------- tuning

# The train drives like the truck (power 20 against friction 0.2 x speed: towards 100 u/s) but
# its danger comes from curves: the heading's rate of turn (capped at 0.5 rad/s) times the
# speed. In a sharp curve that is half the speed, so with the band below the sparks start near
# 24 u/s, the cars lean from about 48 u/s (up to 25 degrees near 65 u/s) and the train comes
# off after 0.8 s held above 60.
TRAIN = {
    "Position": 40,
    "CarSize": 10,
    "AxisDistance": 8,
    "CarGap": 1,
    "Limit": 0.2,
    "m_friction": 0.2,
    "m_minFriction": 3,
    "m_gravityMultiplier": 4,
    "m_minAccelerationWhenThrusting": 1,
    "m_rateOfFuelBurn": 25,
    "m_minSkiddingAcceleration": 12,
    "m_maxSkiddingAcceleration": 30,
    "m_minAccTimeBeforeFallOff": 0.8,
    "m_centripetalForceDamper": 0.1,
    # Engine power -> the largest safe centripetal acceleration: more power, more headroom.
    "m_powerToMaxWarning": {"keys": [{"time": 10, "value": 24, "outTangent": 0.6},
                                     {"time": 20, "value": 30, "inTangent": 0.6, "outTangent": 0.5},
                                     {"time": 60, "value": 50, "inTangent": 0.5}]},
    "m_warningRange": 0.4,
    "maxCurvature": 0.5,
    "m_lowFuelLevel": 40,
    "m_stationOffset": 10,
    "m_tiltDamper": 0.08,
    "m_minCentripetalAccForTilt": 20,
    "m_maxTiltAngle": 25,
    "m_tiltFactor": 2.0,
    "m_minChuffRate": 2,
    "m_maxChuffRate": 4,
    "m_maxChuffRateSpeed": 20,
    # The tutorial's areas, as distances of the front car: hold to 130 (about 52 u/s), coast
    # through the first level's bend to 300, hold again to 550. Held through the bend instead,
    # the train comes off.
    "m_endOfTutorialArea1": 130,
    "m_startOfTutorialArea2": 300,
    "m_endOfTutorialArea2": 550,
    "m_maxFuel": 100,
    "m_power": 20,
}

# Per level: tank (25 a second while held) and power (0: the upgrade level).
LEVELS = [
    {"name": "Train01", "fuel": 400, "power": 20},
    {"name": "Train02", "fuel": 450, "power": 0},
    {"name": "Train03", "fuel": 550, "power": 0},
]

RAIL_HALF_WIDTH = 2.2  # the ballast bed's half width; the rails sit near its edges
TRACK_END_POSITION = 60.0
TRACK_STATION_POSITION = 25.0
TRACK_START_POSITION = 20.0


def level_recipe(index):
    """The tracks: the first teaches hold, let go before the bend, hold again; the others put
    sharper bends after faster straights."""
    b = gl.TrackBuilder()
    if index == 0:
        b.straight(40)
        b.slope(110, 5)           # hold up a gentle rise: the first area ends at 130
        b.curve(120, 70)          # the bend, in the coasting zone (130..300)
        b.slope(100, -5)          # running back down keeps the coasting train rolling to 300
        b.straight(300)           # hold again through the second area (300..550)
        b.straight(gl.END_STRAIGHT)
    elif index == 1:
        b.straight(220)
        b.curve(110, -80)
        b.straight(160)
        b.curve(90, 75)
        b.slope(140, 8)
        b.straight(120)
        b.curve(100, -60)
        b.straight(gl.END_STRAIGHT)
    else:
        b.straight(180)
        b.slope(160, 10)
        b.curve(80, 60)
        b.curve(80, -60)
        b.slope(160, -10)
        b.straight(200)
        b.curve(100, 100)
        b.straight(140)
        b.curve(70, -70)
        b.slope(120, 6)
        b.straight(gl.END_STRAIGHT)
    return b


# ---------------------------------------------------------------- helpers

def ref(i):
    return {"ref": i}


def asset(p):
    return {"asset": p}


def box(name, position, scale, material, mesh="Cube", rotation=None):
    node = {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "fields": {"m_mesh": mesh, "m_material": asset(MAT + material)}}]}
    if rotation:
        node["rotation"] = rotation
    return node


MATERIALS = {
    "LocoRed": {"m_color": "#E23B2E"},
    "LocoBlack": {"m_color": "#2A2A30"},
    "LocoBrass": {"m_color": "#F4C542"},
    "LocoGreen": {"m_color": "#2FA55A"},
    "CoachBlue": {"m_color": "#2F7FE0"},
    "CoachCream": {"m_color": "#FFF1C9"},
    "Window": {"m_color": "#9FE3FF", "m_emission": "#203848"},
    "Coal": {"m_color": "#26262A"},
    "Wheel": {"m_color": "#3B3B42"},
    "Steel": {"m_color": "#C9CED6"},
    "Lamp": {"m_color": "#FFF6B0", "m_emission": "#FFE060", "m_unlit": True},
}


def material_docs():
    return {MAT + n: {"type": "Material", "fields": f} for n, f in MATERIALS.items()}


# ---------------------------------------------------------------- effects

def skid_sparks():
    """Short-lived bright sparks flung from a wheel: orange to yellow, sprayed out and up from
    the rail, falling under gravity and fading within half a second. Simulated in the wheel's
    own space, so the spray stays beside the wheel at speed instead of trailing under the cars
    behind. Off until the car skids."""
    return {"root": {"name": "SkidSparks", "components": [{"type": "ParticleSystem", "fields": {
        "m_main": {"duration": 1, "loop": True, "playOnAwake": False, "startLifetime": [0.3, 0.55],
                   "startSpeed": [10, 16], "startSize": [0.9, 1.4],
                   "startColor": {"min": "#FFF59A", "max": "#FF8C1A"}, "gravityModifier": 1.6,
                   "maxParticles": 160, "simulationSpace": "LOCAL"},
        "m_emission": {"enabled": True, "rateOverTime": 160},
        "m_shape": {"enabled": True, "shapeType": "CONE", "angle": 30, "radius": 0.15},
        "m_colorOverLifetime": {"enabled": True, "start": "#FFFFFFFF", "end": "#FF5A0000"},
        "m_sizeOverLifetime": {"enabled": True, "start": 1.0, "end": 0.5},
    }}]}}


def smoke(name, position):
    """The chimney's puffs: emission set by the train (30 a second while driven)."""
    return {"id": "smoke", "name": name, "position": position, "rotation": [-90, 0, 0],
            "components": [{"type": "ParticleSystem", "fields": {
                "m_main": {"duration": 1, "loop": True, "playOnAwake": True, "startLifetime": [1.0, 1.5],
                           "startSpeed": [3, 4.5], "startSize": [0.9, 1.3], "startColor": "#F2F2F2E8",
                           "maxParticles": 240, "simulationSpace": "WORLD"},
                "m_emission": {"enabled": True, "rateOverTime": 0},
                "m_shape": {"enabled": True, "shapeType": "CONE", "angle": 10, "radius": 0.2},
                "m_colorOverLifetime": {"enabled": True, "start": "#FFFFFFE8", "end": "#FFFFFF00"},
                "m_sizeOverLifetime": {"enabled": True, "start": 0.8, "end": 2.6},
            }}]}


def derail_dust(id_):
    """A burst of dust and sparks when the car leaves the rails (switched on by the car)."""
    return {"id": id_, "name": "DerailDust", "position": [0, 0.6, 0], "components": [
        {"type": "ParticleSystem", "fields": {
            "m_main": {"duration": 1.2, "loop": False, "playOnAwake": False, "startLifetime": [0.6, 1.3],
                       "startSpeed": [4, 9], "startSize": [0.6, 1.4],
                       "startColor": {"min": "#C9A86A", "max": "#FFB040"}, "gravityModifier": 0.6,
                       "maxParticles": 120, "simulationSpace": "WORLD"},
            "m_emission": {"enabled": True, "rateOverTime": 0, "bursts": [{"time": 0, "count": 70}]},
            "m_shape": {"enabled": True, "shapeType": "HEMISPHERE", "radius": 1.2},
            "m_colorOverLifetime": {"enabled": True, "start": "#FFFFFFFF", "end": "#FFFFFF00"},
            "m_sizeOverLifetime": {"enabled": True, "start": 0.8, "end": 1.8},
        }}]}


# ---------------------------------------------------------------- cars

HALF_WIDTH = 1.35   # half the car's width: the tilt axes run along its wheel lines
WHEEL_Y = 0.55


def axle(id_, z, prefix):
    """A wheel set on its own spline controller: AxisDistance / 2 ahead of or behind the body."""
    wheels = [box(f"Wheel{s}", [x, WHEEL_Y, 0], [1.1, 0.22, 1.1], "Wheel", "Cylinder", [0, 0, 90])
              for s, x in (("L", -HALF_WIDTH + 0.15), ("R", HALF_WIDTH - 0.15))]
    wheels.append(box("Axle", [0, WHEEL_Y, 0], [0.18, 1.2, 0.18], "Steel", "Cylinder", [0, 0, 90]))
    return {"id": prefix + id_, "name": id_, "position": [0, 0, z], "layer": "Vehicle", "components": [
        {"type": "SplineController", "id": prefix + id_ + "Ctl", "fields": {"m_useCache": True}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "mass": 2}},
        {"type": "BoxCollider", "fields": {"center": [0, WHEEL_Y, 0], "size": [2.4, 1.0, 1.0]}},
    ], "children": wheels}


def sparks(prefix, side):
    """Three spark emitters along one side's wheels, spraying outwards, up and a little back."""
    x = -HALF_WIDTH - 0.2 if side == "L" else HALF_WIDTH + 0.2
    yaw = 238 if side == "L" else 122
    return [{"id": f"{prefix}spark{side}{i}", "name": f"Sparks{side}{i}", "template": "templates/fx/SkidSparks",
             "position": [x, 0.3, z], "rotation": [-35, yaw, 0]} for i, z in enumerate((4.0, 0.0, -4.0))]


def car(name, prefix, geometry, body_extra=(), chase=None, body_components=()):
    """A car: its TrainCar root, a body on a spline controller (with the tilting geometry, two
    tilt axes along the wheel lines, the sparks and the derail dust) and two axles."""
    body_children = [
        {"id": prefix + "tiltL", "name": "TiltAxisLeft", "position": [-HALF_WIDTH, 0.3, 0]},
        {"id": prefix + "tiltR", "name": "TiltAxisRight", "position": [HALF_WIDTH, 0.3, 0]},
        {"id": prefix + "geometry", "name": "Geometry", "children": geometry},
        derail_dust(prefix + "dust"),
    ] + sparks(prefix, "L") + sparks(prefix, "R") + list(body_extra)
    if chase:
        body_children.append({"id": prefix + "chase", "name": "CameraChaseTarget", "position": chase})
    body = {"id": prefix + "body", "name": "Body", "layer": "Vehicle", "components": [
        {"type": "SplineController", "id": prefix + "bodyCtl", "fields": {"m_useCache": True}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "mass": 10}},
        {"type": "BoxCollider", "fields": {"center": [0, 2.2, 0], "size": [2.6, 2.4, 9.4]}},
    ] + list(body_components), "children": body_children}
    fields = {
        "Waggon": ref(prefix + "bodyCtl"),
        "FrontAxis": ref(prefix + "FrontAxleCtl"),
        "BackAxis": ref(prefix + "BackAxleCtl"),
        "m_cameraChaseTarget": ref(prefix + "chase") if chase else None,
        "m_skiddingEffectsLeft": [ref(f"{prefix}sparkL{i}") for i in range(3)],
        "m_skiddingEffectsRight": [ref(f"{prefix}sparkR{i}") for i in range(3)],
        "m_derailParticleSystem": ref(prefix + "dust"),
        "m_tiltAxes": [ref(prefix + "tiltL"), ref(prefix + "tiltR")],
        "m_geometryRoot": ref(prefix + "geometry"),
    }
    return {"name": name, "components": [{"type": "TrainCar", "fields": fields}],
            "children": [body, axle("FrontAxle", 4, prefix), axle("BackAxle", -4, prefix)]}


def chassis():
    return [box("Frame", [0, 1.25, 0], [2.6, 0.45, 9.8], "LocoBlack"),
            box("BufferFront", [0, 1.3, 5.0], [2.8, 0.35, 0.25], "LocoRed"),
            box("BufferBack", [0, 1.3, -5.0], [2.8, 0.35, 0.25], "LocoRed")]


def locomotive():
    g = chassis() + [
        box("Boiler", [0, 2.55, 1.4], [2.1, 3.4, 2.1], "LocoGreen", "Cylinder", [90, 0, 0]),
        box("BoilerBand1", [0, 2.55, 0.4], [2.2, 0.12, 2.2], "LocoBrass", "Cylinder", [90, 0, 0]),
        box("BoilerBand2", [0, 2.55, 2.6], [2.2, 0.12, 2.2], "LocoBrass", "Cylinder", [90, 0, 0]),
        box("SmokeBox", [0, 2.55, 4.55], [2.15, 0.3, 2.15], "LocoBlack", "Cylinder", [90, 0, 0]),
        box("Chimney", [0, 4.1, 3.9], [0.7, 0.7, 0.7], "LocoBlack", "Cylinder"),
        box("ChimneyTop", [0, 4.75, 3.9], [0.95, 0.12, 0.95], "LocoBrass", "Cylinder"),
        box("Dome", [0, 3.65, 1.6], [0.9, 0.5, 0.9], "LocoBrass", "Sphere"),
        box("Cab", [0, 2.85, -3.1], [2.7, 2.6, 3.0], "LocoRed"),
        box("CabRoof", [0, 4.25, -3.1], [3.0, 0.25, 3.4], "LocoBlack"),
        box("CabWindowL", [-1.36, 3.3, -3.1], [0.05, 0.9, 1.8], "Window"),
        box("CabWindowR", [1.36, 3.3, -3.1], [0.05, 0.9, 1.8], "Window"),
        box("Cowcatcher", [0, 0.85, 5.25], [2.6, 0.7, 0.9], "LocoBrass", "Wedge"),
        box("Lamp", [0, 3.0, 4.75], [0.5, 0.5, 0.2], "Lamp"),
    ]
    return car("Locomotive", "loco", g, body_extra=[smoke("Smoke", [0, 4.9, 3.9])], chase=[6, 46, -30])


def tender():
    g = chassis() + [
        box("Hopper", [0, 2.3, 0], [2.7, 1.7, 8.6], "LocoRed"),
        box("Trim", [0, 3.2, 0], [2.8, 0.18, 8.8], "LocoBrass"),
        box("Coal", [0, 3.25, 0], [2.3, 0.6, 7.8], "Coal"),
        box("CoalHeap", [0, 3.55, 0.4], [2.0, 0.9, 5.6], "Coal", "Sphere"),
    ]
    return car("Tender", "tender", g, body_components=[{"type": "CoalVolume", "fields": {"m_carriageNumber": 1}}])


def carriage():
    g = chassis() + [
        box("Coach", [0, 2.7, 0], [2.7, 2.5, 9.2], "CoachBlue"),
        box("Stripe", [0, 2.2, 0], [2.75, 0.35, 9.25], "CoachCream"),
        box("Roof", [0, 4.05, 0], [2.9, 0.3, 9.4], "CoachCream"),
    ]
    for i, z in enumerate((-3.0, -1.0, 1.0, 3.0)):
        g.append(box(f"WindowL{i}", [-1.37, 3.15, z], [0.05, 0.9, 1.3], "Window"))
        g.append(box(f"WindowR{i}", [1.37, 3.15, z], [0.05, 0.9, 1.3], "Window"))
    return {"root": car("Carriage", "coach", g)}


def train_template():
    fields = dict(TRAIN)
    fields.update({
        "m_smokeParticleSystem": ref("smoke"),
        "m_fuelGaugePrefab": asset("templates/ui/FuelGauge"),
        "m_trainCarriagePrefab": asset("templates/train/Carriage"),
    })
    # Its sounds: steam chuffs with the speed, the wheels screeching in the danger band, a crash.
    sounds = {"type": "TrainSounds", "fields": {
        "m_chuff": {"audioClip": "sounds/Chuff", "volume": 0.8},
        "m_screech": {"audioClip": "sounds/Screech", "volume": 0.55},
        "m_crash": {"audioClip": "sounds/Crash", "volume": 1.0},
    }}
    return {"root": {"name": "Train", "components": [{"type": "Train", "fields": fields}, sounds],
                     "children": [locomotive(), tender()]}}


# ---------------------------------------------------------------- tutorial prompts

def prompt(id_, name, text, color, y):
    """A bold prompt centred across the screen, its panel anchored at height y (0..1)."""
    return {"id": id_, "name": name, "active": False, "components": [
        {"type": "RectTransform", "fields": {"m_anchorMin": [0.5, y], "m_anchorMax": [0.5, y],
                                             "m_pivot": [0.5, 0.5], "m_anchoredPosition": [0, 0],
                                             "m_sizeDelta": [900, 200]}},
        {"type": "Image", "fields": {"m_color": "#1B2233D8", "m_raycastTarget": False, "m_cornerRadius": 60}},
    ], "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_pivot": [0.5, 0.5],
                                             "m_anchoredPosition": [0, 0], "m_sizeDelta": [0, 0]}},
        {"type": "Text", "fields": {"m_text": text, "m_fontSize": 88, "m_color": color,
                                    "m_alignment": "MIDDLE_CENTER", "m_raycastTarget": False,
                                    "m_fontStyle": "BOLD", "m_horizontalOverflow": "OVERFLOW"}},
    ]}]}


def tutorial_template():
    """The three prompts over the middle of the screen, all off until the train's tutorial
    switches one on."""
    return {"root": {"name": "TutorialPrompts", "components": [
        {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_pivot": [0.5, 0.5],
                                             "m_anchoredPosition": [0, 0], "m_sizeDelta": [0, 0]}},
        {"type": "Tutorial", "fields": {"m_touchToTurn": ref("touch"), "m_keepHolding": ref("keep"),
                                        "m_releaseNow": ref("release")}},
    ], "children": [
        prompt("touch", "TouchToGo", "HOLD TO GO", "#FFFFFF", 0.66),
        prompt("keep", "KeepHolding", "KEEP HOLDING!", "#7CFF6B", 0.66),
        prompt("release", "ReleaseNow", "LET GO NOW!", "#FF6B4A", 0.66),
    ]}}


# ---------------------------------------------------------------- scenes

def level_scene(index):
    recipe = LEVELS[index]
    b = level_recipe(index)
    # The land lies just below height 0: a track that went lower would run underground.
    lowest = min(k["position"][1] for k in b.knots)
    if lowest < -0.01:
        raise SystemExit(f"{recipe['name']}: the track dips to {lowest} below the land")
    rng = random.Random(4243 * (index + 1))
    objects = []
    m = "data/materials/"
    # A ballast bed with steel rails along its edges and dark sleepers between them.
    objects.append({"name": "Track", "components": [
        *gl.track_components(b.knots, TRACK_START_POSITION, TRACK_END_POSITION, TRACK_STATION_POSITION),
    ], "children": [{"name": "Rails", "components": [
        # Flat on the land like the road: no shadow of its own (see the truck levels).
        {"type": "MeshRenderer", "fields": {"m_material": asset(m + "TrackRoad"), "m_castShadows": False}},
        {"type": "TrackRibbon", "fields": {
            "m_spline": ref("spline"), "m_width": 2 * RAIL_HALF_WIDTH, "m_edgeWidth": 0.25,
            "m_step": 1, "m_roadColor": "#9A928A", "m_edgeColor": "#D8DDE4", "m_kerbColor": "#D8DDE4",
            "m_kerbLength": 50, "m_lineColor": "#6B4A30", "m_lineWidth": 3.0, "m_dashLength": 1.0,
            "m_dashGap": 1.0, "m_skirtDepth": 6, "m_skirtColor": "#8A7F72"}},
    ]}]})
    objects.append({"name": "Level", "components": [
        {"type": "Level", "fields": {
            "m_trackSpline": ref("spline"), "m_truckType": None, "m_cargoPrefabs": [], "m_cargoQuantity": 0,
            "m_bonusTimeLimit": 0, "m_emptyTruckStopsGame": False, "m_cameraDistance": -1,
            "m_cameraElevationAngle": -1}},
        {"type": "TrainLevel", "fields": {
            "m_trainPrefab": asset("templates/train/Train"), "m_trackSpline": ref("spline"),
            "m_tutorialPrefab": asset("templates/train/TutorialPrompts"),
            "m_maxFuel": recipe["fuel"], "m_power": recipe["power"]}},
    ]})
    objects.append({"name": "Ground", "layer": "Ground", "components": [
        {"type": "MeshRenderer", "fields": {"m_material": asset(m + "Terrain"), "m_castShadows": False}},
        {"type": "MeshCollider"},
        {"type": "TrackGround", "fields": {
            "m_spline": ref("spline"), "m_roadHalfWidth": RAIL_HALF_WIDTH, "m_groundHeight": gl.GROUND_HEIGHT,
            "m_cellSize": 4, "m_extent": 600, "m_grassColor": "#8FD16A", "m_grassColorAlt": "#80C45C",
            "m_bankColor": "#C9A86A"}},
    ]})
    objects.append({"name": "Scenery", "children": gl.scatter(rng, b, b.knots)})
    doc = {"//": f"{recipe['name']}: about {round(b.length)} units; "
                 + ", ".join(" ".join(str(p) for p in f) for f in b.features),
           "objects": objects}
    return doc, b


def main_scene():
    """The truck game's main scene with the train levels as its scenario list, counted on the
    train's own saved progress. The camera chases the train (ChaseCam, aimed by TrainLevel); the
    follow camera stays on it with no truck to follow, so the HUD markers still find the view."""
    doc = copy.deepcopy(gl.main_scene(["train/" + s["name"] for s in LEVELS]))
    for obj in doc["objects"]:
        if obj.get("name") == "GameManager":
            obj["components"][0]["fields"]["m_levelKey"] = "train_level_num"
    return doc


def all_documents():
    docs = {}
    docs.update(material_docs())
    docs["templates/fx/SkidSparks"] = skid_sparks()
    docs["templates/train/Train"] = train_template()
    docs["templates/train/Carriage"] = carriage()
    docs["templates/train/TutorialPrompts"] = tutorial_template()
    docs["scenes/train/TrainMain"] = main_scene()
    summary = []
    for i, recipe in enumerate(LEVELS):
        doc, b = level_scene(i)
        docs["scenes/train/" + recipe["name"]] = doc
        summary.append(f"{recipe['name']}: {round(b.length)} units, {len(b.knots)} knots")
    return docs, summary


def main():
    return gl.run(__doc__, all_documents, ROOT)

if __name__ == "__main__":
    sys.exit(main())
