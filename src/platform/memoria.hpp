#pragma once
// How the process gives memory back to the system.

namespace plataforma {

// Rasters are large blocks that come and go with each scene. Freed, they
// stay in the heap, ready for the next ones, and scattered among live blocks
// they keep the heap at its highest mark for the rest of the session. Called
// after a batch of them is let go, it hands the free pages back.
void devuelveLaMemoriaLibre();

// Called once, before anything is allocated: every large block (a raster,
// a surface the rasteriser hands over) gets pages of its own, given back
// the moment it is freed, so that the memory the game holds at its peak is
// what it uses and not that plus the holes left by the scenes before.
void reservaAparteLoGrande();

}  // namespace plataforma
