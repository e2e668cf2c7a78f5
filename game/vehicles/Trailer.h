#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/vehicles/TrailerController.h"

/// Root component of a trailer template: points at the trailer's controller, which sits on a
/// child object.
class Trailer : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Trailer>& t);

    ::TrailerController* TrailerController() const { return m_trailerController.Get(); }
    void SetTrailerController(::TrailerController* controller) { m_trailerController = controller; }

private:
    engine::Ref<::TrailerController> m_trailerController;
};
