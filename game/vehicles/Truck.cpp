/*
 * Registers the truck template's fields and links trailers into a chain behind the truck's
 * controller. A trailer already in the template wins over copies of the prefab. Every link goes
 * through TrailerController::Setup, which reads the truck's spline at that moment, so the truck
 * must have its spline before AddTrailers runs.
 */
#include "game/vehicles/Truck.h"

#include <limits>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/runtime/Log.h"
#include "game/vehicles/Trailer.h"
#include "game/vehicles/TrailerController.h"
#include "game/vehicles/TruckController.h"

void Truck::Reflect(engine::TypeBuilder<Truck>& t) {
    t.Field("m_truckController", &Truck::m_truckController)
        .Required("the truck is driven, fuelled and finished through it")
        .Field("m_trailerIfComplete", &Truck::m_trailerIfComplete)
        .Field("m_trailerPrefab", &Truck::m_trailerPrefab)
        .Field("m_numTrailers", &Truck::m_numTrailers)
        .Range(std::numeric_limits<int>::min(), 50); // a negative count adds none
}

::TruckController* Truck::TruckController() const { return m_truckController.Get(); }

void Truck::AddTrailers() {
    ::TruckController* truck = m_truckController.Get();
    if (!truck) return;

    if (Trailer* builtIn = m_trailerIfComplete.Get()) {
        if (::TrailerController* controller = builtIn->TrailerController()) {
            controller->Setup(truck, truck);
            m_trailerCount = 1;
        }
        // Returns even when the built-in trailer has no controller: no copies are added beside it
        // and the count stays as it was.
        return;
    }

    if (m_numTrailers <= 0) return;
    // A template without a trailer root would leave a stray copy behind for every attempt.
    if (!m_trailerPrefab.GetComponent<Trailer>()) {
        engine::Debug::LogWarning("Truck: trailer template '" + m_trailerPrefab.path() + "' has no Trailer");
        return;
    }
    VehicleController* inFront = truck;
    for (int i = 1; i <= m_numTrailers; ++i) {
        Trailer* trailer = engine::Instantiate<Trailer>(m_trailerPrefab, transform());
        ::TrailerController* controller = trailer ? trailer->TrailerController() : nullptr;
        // inFront is left alone here, so the next copy is linked behind the last one that had a
        // controller.
        if (!controller) continue;
        controller->Setup(truck, inFront);
        inFront = controller;
        ++m_trailerCount;
    }
}
