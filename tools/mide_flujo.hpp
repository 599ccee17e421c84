#pragma once
// The real flow, frame by frame: the game as a player reaches it (the intro,
// the menu, the machine choice, a machine) on one painter kept throughout
// and handed, after each frame, the time a window leaves it. Each moment a
// player watches (a spin with its START frame, the first and a later big
// win, the ladder's opening, the link, the bank and the bottles, the
// instructions, the memory game's show) is timed frame by frame: step, draw
// and present, with the software renderer at W x H.

#include <string>
#include <vector>

namespace mide {

// Where one frame's time went: the step, each draw the painter timed (see
// Pintor::anotaCostes), the present.
struct Desglose {
    int cuadro = -1;  // its place in the moment
    double paso = 0, presenta = 0;
    std::vector<std::pair<std::string, double>> dibujos;  // the dearest first
};

struct Momento {
    std::string nombre;
    std::vector<double> cuadros;  // ms, each frame of the moment in order
    bool visto = false;           // the moment came as the benchmark meant it
    std::vector<Desglose> peores; // with detalle: the dearest frames, dearest first
};

// detalle: the painter times its draws and each moment keeps where its three
// dearest frames went (the timing itself costs a little).
std::vector<Momento> flujoReal(const std::string& assets, int w, int h, bool detalle = false);

}  // namespace mide
