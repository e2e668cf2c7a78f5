#pragma once

/// Registers the train's component types and enumerations (and the tutorial prompts it drives).
void RegisterTrainTypes();
