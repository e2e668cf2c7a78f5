#pragma once

/// Registers the sound layer's components.
void RegisterAudioTypes();
