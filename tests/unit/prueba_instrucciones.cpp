// The instructions sheet shows fixed numbers: each must be what the paytable
// shows for that symbol at that stake. Open, it lies over the machine's
// buttons, so no touch anywhere on the stage may reach one of them.

#include "partida_de_prueba.hpp"

#include "stage/boton.hpp"
#include "stage/escenario.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Instrucciones, EveryNumberOfTheSheetIsWhatThePaytableShowsAtThatStake) {
    PartidaDePrueba partida("instrucciones", 3);
    RaizJuego& r = partida.arranca();
    partida.escenario().avanza(4000);
    r.muestraEscena("Juego");
    r.eligeMaquina(1);
    struct Tabla {
        const char* paytable;
        const char* hoja;  // inst_c or inst_b, then row and column
        int filas;
        const char* apuestas[3];
    };
    for (const Tabla& t : {Tabla{"Pergamino", "inst_c", 9, {"1000", "2000", "3000"}},
                           Tabla{"Pergamino2", "inst_b", 3, {"250", "500", "750"}}}) {
        for (int columna = 1; columna <= 3; ++columna) {
            r.texto("txtApuesta").ponTexto(t.apuestas[columna - 1]);
            r.corregirpremios();
            for (int fila = 1; fila <= t.filas; ++fila) {
                const std::string celda =
                    std::string(t.hoja) + std::to_string(fila) + std::to_string(columna);
                SCOPED_TRACE(celda);
                EXPECT_EQ(r.texto(celda).texto(),
                          stage::requiere<stage::Texto>(r.clip(t.paytable),
                                                        "Premio" + std::to_string(fila))
                              .texto());
            }
        }
    }
}

// Held through the stage as a finger holds it, each card shows its help
// over the whole stage, wherever the card lies in the tray; let go, the card
// is back in the tray.
TEST(Instrucciones, AHeldCardShowsItsHelpOverTheWholeStage) {
    PartidaDePrueba partida("instrucciones_ayudas", 3);
    RaizJuego& r = partida.arranca();
    stage::Escenario& esc = partida.escenario();
    esc.avanza(4000);
    r.muestraEscena("Juego");
    r.eligeMaquina(1);
    r.alternaInstrucciones();
    r.mostrarinstrucciones();
    for (const char* nombre :
         {"btn_ampliabotones", "btn_ampliafiguras", "btn_ampliaprobabilidades"}) {
        SCOPED_TRACE(nombre);
        auto& tarjeta = dynamic_cast<stage::Boton&>(r.elemento(nombre));
        stage::Punto medio;
        for (const stage::Punto& q : esc.esquinas(tarjeta))
            medio = {medio.x + q.x / 4, medio.y + q.y / 4};
        ASSERT_EQ(esc.blancoEn(medio), &tarjeta);
        esc.toque(stage::FaseToque::Baja, medio);
        ASSERT_EQ(tarjeta.aspectoActual(), stage::Aspecto::Pulsado);
        const auto& ayuda = *tarjeta.aspecto(stage::Aspecto::Pulsado).hijos().front();
        const auto esquinas = esc.esquinas(ayuda);
        const stage::Punto escenario[4] = {
            {0, 0}, {stage::Escenario::kAncho, 0},
            {stage::Escenario::kAncho, stage::Escenario::kAlto}, {0, stage::Escenario::kAlto}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(esquinas[k].x, escenario[k].x, 1e-6) << "corner " << k;
            EXPECT_NEAR(esquinas[k].y, escenario[k].y, 1e-6) << "corner " << k;
        }
        esc.toque(stage::FaseToque::Sube, medio);
        EXPECT_NE(tarjeta.aspectoActual(), stage::Aspecto::Pulsado);
        EXPECT_TRUE(tarjeta.visibleEnPantalla());
    }
}

// Every touch on the stage, sampled every 4 units so that even the narrow
// margins round the sheet are touched more than once, lands on the
// instructions' own controls: on the sheet alone, and with its overlays up,
// at rest and under a spin's cover.
TEST(Instrucciones, OpenTheyTakeEveryTouchOnTheStage) {
    PartidaDePrueba partida("instrucciones_toques", 3);
    RaizJuego& r = partida.arranca();
    stage::Escenario& esc = partida.escenario();
    esc.avanza(4000);
    r.muestraEscena("Juego");
    r.eligeMaquina(1);

    const std::set<std::string> propios = {"instrucciones", "btnVerInstrucciones",
                                           "cerrarinstruciones", "btn_ampliabotones",
                                           "btn_ampliafiguras", "btn_ampliaprobabilidades"};
    auto compruebaTodo = [&](const char* caso) {
        SCOPED_TRACE(caso);
        std::set<std::string> ajenos;  // what else takes a touch, once each
        for (double y = 0.5; y < stage::Escenario::kAlto; y += 4)
            for (double x = 0.5; x < stage::Escenario::kAncho; x += 4) {
                const stage::Elemento* b = esc.blancoEn({x, y});
                const std::string quien = b ? b->nombre() : "(nothing)";
                if (!propios.contains(quien) && ajenos.insert(quien).second)
                    ADD_FAILURE() << "(" << x << ", " << y << ") lands on " << quien;
            }
    };

    r.alternaInstrucciones();
    compruebaTodo("the sheet alone");
    r.mostrarinstrucciones();
    compruebaTodo("the sheet and its overlays");
    r.cierrainstrucciones();
    ASSERT_EQ(esc.blancoEn({476, 343}), &r.elemento("BottonStart")) << "closed, START is back";

    r.btnJugarPulsado();
    ASSERT_TRUE(r.cubiertaBotones.cubre());
    r.alternaInstrucciones();
    r.mostrarinstrucciones();
    compruebaTodo("during a spin");
}

}  // namespace
