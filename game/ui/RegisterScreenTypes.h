#pragma once

/// Registers the screens, the HUD and the money display with the content loader.
void RegisterScreenTypes();
