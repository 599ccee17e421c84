#pragma once
// Draws the stage into an SDL renderer at the renderer's native pixel size.
//
// The 550 x 400 stage is scaled to fit the output, centred and letterboxed.
// Pictures are rasterised from their SVG at the size they take on screen and
// text is rendered at the size it takes on screen, so both stay crisp at any
// resolution. A picture at rest gets a raster of exactly its pixels, its
// colour baked in for the software renderer, so that drawing it is a copy; a
// moving one is drawn from a raster at least as large, made in steps. A
// subtree marked fijo drawn first of all is kept as one opaque picture of the
// stage. Each new tree's pictures are rasterised ahead of need (adelanta),
// and what a tree no longer uses is let go. Elements turned about the
// horizontal or vertical axis are drawn as a grid of small triangles through
// the stage's perspective, and pictures of light (polygons of radial
// gradients) as coloured triangles, never rasterised. The workings are in
// the pintor_*.cpp files, one concern each (pintor_impl.hpp lists them).

#include "stage/escenario.hpp"

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace plataforma {

class Pintor {
public:
    // dirAssets holds imagenes/ (SVG) and fuentes/ (TTF, OTF). A software
    // renderer made on a surface (SDL_CreateSoftwareRenderer) is given that
    // surface too: the painter blends some pictures into it itself, as it
    // does into a software window's (see pintor_mezcla.cpp).
    Pintor(SDL_Renderer* renderer, std::string dirAssets, SDL_Surface* salida = nullptr);
    ~Pintor();
    Pintor(const Pintor&) = delete;
    Pintor& operator=(const Pintor&) = delete;

    // Clears the output and draws the whole stage.
    void pinta(const stage::Escenario& escenario);

    // A new tree (a scene entered, a panel built) has its pictures
    // rasterised ahead of the frames that show them, a few at a time: this
    // spends up to `ms` on it (at least one picture), and is for the time a
    // frame leaves over. What a frame needs before its turn is made then.
    void adelanta(const stage::Escenario& escenario, double ms);

    // Where the stage lies in the output, for mapping touches back.
    struct Encaje {
        double escala = 1, x0 = 0, y0 = 0;
    };
    Encaje encaje() const;

    // Pictures rasterised and texts rendered so far: the caches are doing
    // their work when these stay put over frames that show nothing new.
    struct Cuentas {
        long imagenes = 0, textos = 0;
    };
    Cuentas rasterizados() const;

    // The system is short of memory: every raster, text and still layer the
    // last frame did not draw is let go, and nothing more is rasterised
    // ahead for the tree shown. What a later frame needs is made as it comes.
    void olvidaCaches();

    // Every picture drawn from its own raster, made in the frame that needs
    // it if nothing made it ahead: what a screenshot wants. Otherwise a
    // large one a frame needs is drawn from a stand-in of a quarter of its
    // pixels for the frame or two until it is made between frames.
    void sinSuplentes();

    // For the benchmarks: while `destino` is set, each frame drawn appends
    // what each picture, text and still layer cost to draw (its own draw,
    // a raster made for it included, its children not), keyed by the
    // element's name or its picture's. Nothing is timed otherwise.
    struct Coste {
        std::string que;
        double ms = 0;
    };
    void anotaCostes(std::vector<Coste>* destino);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Renders the current frame with a software renderer at W x H and writes a
// PNG. Needs no window or display. Returns false if the file could not be made.
bool capturaPNG(const stage::Escenario& escenario, const std::string& dirAssets, int ancho,
                int alto, const std::string& fichero);

}  // namespace plataforma
