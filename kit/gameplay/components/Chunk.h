#pragma once
#include <glm/vec3.hpp>

#include "core/BaseBehaviour.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

/// A piece of an endless course: where it ends (for placing the next one) and its clean-up.
class Chunk : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<Chunk>& t);

    const glm::vec3& EndPoint() const { return m_endPoint; }
    /// Destroys the chunk's object.
    void HandleCleanChunks();

private:
    glm::vec3 m_endPoint{0.0f};
    glm::vec3 m_helperLinesOffset{0.0f}; // editor helper lines only
    bool m_drawGizmos = true;            // editor helper lines only
};

} // namespace VTGameplay
