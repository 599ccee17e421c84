#pragma once
// Pictures of light that are drawn as triangles instead of rasters.
//
// A picture made of nothing but polygons filled with radial gradients (the
// special display's rays, say) is soft light with no edge the eye follows:
// drawn as small triangles coloured at their corners it looks the same, and
// costs neither a raster of its own nor, when it turns, the software
// renderer's slowest blit. Any other picture (a stroke, a path, a flat fill,
// a transform) is left to the rasteriser: a flat edge without antialiasing
// would show its steps.

#include <optional>
#include <string_view>
#include <vector>

namespace plataforma {

struct VerticeMalla {
    float x = 0, y = 0;              // in the picture's viewBox units
    float r = 0, g = 0, b = 0, a = 0;  // its colour there, each channel 0..1
};

struct MallaSvg {
    double vx = 0, vy = 0, vw = 0, vh = 0;  // the viewBox
    std::vector<VerticeMalla> vertices;
    std::vector<int> indices;  // three a triangle
};

// The picture as triangles, each polygon cut fine enough that the gradient
// read at the corners and blended across each triangle follows the picture's
// own; nothing when the picture holds anything else.
std::optional<MallaSvg> mallaSvg(std::string_view texto);

}  // namespace plataforma
