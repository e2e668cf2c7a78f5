#pragma once
#include "engine/assets/Prefab.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Trailer;
class TruckController;

/// Root component of a truck template: points at the truck's controller (on a child object)
/// and builds the chain of trailers behind it.
class Truck : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Truck>& t);

    ::TruckController* TruckController() const;

    /// Called once, after the truck controller was given its spline. A trailer built into the
    /// template is linked behind the truck and nothing is created; otherwise m_numTrailers
    /// copies of m_trailerPrefab are created under this object (their stored pose taken
    /// relative to it), each linked behind the one before.
    void AddTrailers();

    /// Trailers linked by AddTrailers, front first (a built-in trailer counts as one).
    int TrailerCount() const { return m_trailerCount; }

private:
    friend struct VehicleTestAccess;

    engine::Ref<::TruckController> m_truckController;
    engine::Ref<Trailer> m_trailerIfComplete;
    engine::Prefab m_trailerPrefab;
    int m_numTrailers = 0;
    int m_trailerCount = 0;
};
