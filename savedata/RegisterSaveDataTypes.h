#pragma once

/// Registers the content types of the save-data layer (the game's save-data interface, the
/// bank, the progress counter) with the engine's type registry. Call once at start-up, before
/// any content is loaded; calling again does nothing new.
void RegisterSaveDataTypes();
