#pragma once
// How the process asks the system for memory.

namespace plataforma {

// Rasters are large blocks that come and go with each scene. Served and
// freed as pages of their own, they go back to the system as soon as they
// are let go, instead of leaving the heap at its highest mark for the rest of
// the session. Call it once, first thing.
void devuelveLaMemoriaLibre();

}  // namespace plataforma
