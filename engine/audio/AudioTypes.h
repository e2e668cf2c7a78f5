#pragma once

namespace engine {

/// Registers the "AudioSource" component and the "AudioMixer" data asset with the content type
/// registry. Called once by the start-up registration, before content loads.
void RegisterAudioTypes();

} // namespace engine
