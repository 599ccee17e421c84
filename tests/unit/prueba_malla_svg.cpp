// Pictures of light read as triangles: which pictures are taken, and that
// the triangles' corners carry the gradient.

#include "platform/malla_svg.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using plataforma::mallaSvg;

// One ray from the gradient's centre (50, 50) to its rim, opaque red at the
// centre, half-transparent yellow halfway, clear at the rim.
const std::string kDegradado =
    R"x(<radialGradient id="luz" gradientUnits="userSpaceOnUse" cx="50" cy="50" r="50">)x"
    R"x(<stop offset="0" stop-color="#ff0000"/>)x"
    R"x(<stop offset="50%" stop-color="#ffff00" stop-opacity="0.5"/>)x"
    R"x(<stop offset="1" stop-color="#ffff00" stop-opacity="0"/></radialGradient>)x";

std::string svg(const std::string& cuerpo) {
    return R"x(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)x"
           "<defs>" + kDegradado + "</defs>\n<!-- luz -->\n" + cuerpo + "</svg>\n";
}

const std::string kRayo = R"x(<polygon points="50,50 100,50 99.24,58.68" fill="url(#luz)"/>)x";

TEST(MallaSvg, SoloSeTomanPoligonosConDegradadosRadiales) {
    struct Caso {
        const char* que;
        std::string texto;
        bool tomada;
    };
    const Caso casos[] = {
        {"a ray", svg(kRayo), true},
        {"two rays and a square", svg(kRayo + R"x(<polygon points="0,0 10,0 10,10 0,10" fill="url(#luz)"/>)x"), true},
        {"a flat fill, whose edge would show its steps",
         svg(R"x(<polygon points="50,50 100,50 99.24,58.68" fill="#ff0000"/>)x"), false},
        {"a path", svg(R"x(<path d="M50 50 L100 50 L99 58 Z" fill="url(#luz)"/>)x"), false},
        {"a stroke", svg(R"x(<polygon points="50,50 100,50 99.24,58.68" fill="url(#luz)" stroke="#000"/>)x"), false},
        {"a gradient that is not there", svg(R"x(<polygon points="50,50 100,50 99.24,58.68" fill="url(#otra)"/>)x"), false},
        {"a gradient in the box's units",
         R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><radialGradient id="luz" cx="0.5" cy="0.5" r="0.5">)x"
         R"x(<stop offset="0" stop-color="#ff0000"/></radialGradient>)x" + kRayo + "</svg>", false},
        {"a transformed group", svg("<g transform=\"rotate(10)\">" + kRayo + "</g>"), false},
        {"no shape at all", svg(""), false},
        {"text outside the tags", svg("luz" + kRayo), false},
        {"not closed", svg(kRayo).substr(0, svg(kRayo).rfind("</svg>")), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(mallaSvg(c.texto).has_value(), c.tomada);
    }
}

TEST(MallaSvg, LasEsquinasLlevanElDegradadoYCubrenElPoligono) {
    auto m = mallaSvg(svg(kRayo + R"x(<polygon points="0,0 20,0 20,20 0,20" fill="url(#luz)"/>)x"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->vw, 100);
    EXPECT_EQ(m->vh, 100);
    ASSERT_EQ(m->indices.size() % 3, 0u);
    double area = 0;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        const auto &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                   &c = m->vertices[m->indices[i + 2]];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    // the ray's triangle and the square, cut without gaps or overlaps
    const double rayo = std::abs(50 * 8.68 - 0 * 49.24) / 2;
    EXPECT_NEAR(area, rayo + 400, 0.5);
    // every corner coloured as the gradient is where it lies
    for (const auto& v : m->vertices) {
        const double t = std::hypot(v.x - 50, v.y - 50) / 50;
        const double alfa = t <= 0.5 ? 1 - t : std::max(0.0, 0.5 - (t - 0.5));
        EXPECT_NEAR(v.a, alfa, 1e-3) << v.x << "," << v.y;
        EXPECT_NEAR(v.r, 1, 1e-3);
        EXPECT_NEAR(v.g, std::min(1.0, 2 * t), 1e-3) << v.x << "," << v.y;
        EXPECT_NEAR(v.b, 0, 1e-3);
    }
    // the ray is cut at the half-way stop, where its colour turns
    bool enLaParada = false;
    for (const auto& v : m->vertices)
        enLaParada = enLaParada || std::abs(std::hypot(v.x - 50, v.y - 50) - 25) < 0.01;
    EXPECT_TRUE(enLaParada);
}

}  // namespace
