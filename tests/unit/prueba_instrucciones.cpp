// The instructions sheet shows fixed numbers: each must be what the paytable
// shows for that symbol at that stake.

#include "partida_de_prueba.hpp"

#include <gtest/gtest.h>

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

}  // namespace
