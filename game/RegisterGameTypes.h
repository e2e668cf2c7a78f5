#pragma once

/// Registers every content type of the game (and, first, those of the kit and the core) with
/// the engine's type registry. Call once at start-up, before any content is loaded (calling
/// again does nothing new).
void RegisterGameTypes();
