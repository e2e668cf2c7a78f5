#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"

/// Marks a car's load space with the number of its car in the train; no behaviour of its own.
class CoalVolume : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<CoalVolume>& t);

    void SetCarriageNumber(int carriageNumber) { m_carriageNumber = carriageNumber; }
    int CarriageNumber() const { return m_carriageNumber; }

private:
    int m_carriageNumber = 0;
};
