#pragma once
#include "engine/assets/Prefab.h"
#include "engine/assets/TypeBuilder.h"

/// One entry of a PickupManager's m_placements: a single pickup or a group, somewhere along the
/// track. Its first pickup is m_along of the way from the track's StartPos to its FinishPos
/// plus m_distance units; a group's m_count pickups share m_length of track evenly
/// (m_length / m_count apart). Each is dropped onto the Ground below a point
/// m_distanceFromTrack to its side of the track, facing the track.
struct PickupPlacement {
    enum class Side { RANDOM = 0, LEFT = -1, RIGHT = 1 };

    static void Reflect(engine::TypeBuilder<PickupPlacement>& t);
    static void RegisterTypes();

    /// What is placed; unset: the manager's m_pickupPrefab.
    engine::Prefab m_prefab;
    float m_along = 0.0f;
    float m_distance = 0.0f;
    int m_count = 1;
    float m_length = 0.0f;
    /// RANDOM draws a side for each pickup, as the manager's even groups do.
    Side m_side = Side::RANDOM;
    /// Negative: the manager's m_pickupDistanceFromTrack.
    float m_distanceFromTrack = -1.0f;
};
