#pragma once

/// Registers the vehicle components (trucks, trailers, spline followers) with the content type
/// registry. Called once at start-up by the game's type registration, before content loads.
void RegisterVehicleTypes();
