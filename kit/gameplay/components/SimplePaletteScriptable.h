#pragma once
#include "engine/assets/ScriptableObject.h"

namespace VTGameplay {

/// A palette a level may be given (a data asset; its looks are the content's).
class SimplePaletteScriptable : public engine::ScriptableObject {};

} // namespace VTGameplay
