# The simulator on a small run: its books balance, the same seed gives the
# same figures, a tap straight to the button plays as a tap through the hit
# test, and bad input ends with 2 and a message.
#   cmake -DSIMULA=quimbala-simula -DDIR=work_dir -P prueba_simula.cmake

file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})

function(simula salida)
  execute_process(COMMAND ${SIMULA} ${ARGN} --json ${DIR}/${salida}.json
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "quimbala-simula ${ARGN} terminó con ${rc}:\n${out}\n${err}")
  endif()
  file(READ ${DIR}/${salida}.json json)
  set(${salida} "${json}" PARENT_SCOPE)
endfunction()

# The figures without the clock's: what a second run must repeat exactly.
function(sin_tiempos json salida)
  string(REGEX REPLACE "\"(segundos|tiradas_por_segundo)[a-z_]*\": [^,\n]*,?" "" limpio "${json}")
  set(${salida} "${limpio}" PARENT_SCOPE)
endfunction()

function(campo json nombre salida)
  string(JSON v GET "${json}" ${nombre})
  set(${salida} ${v} PARENT_SCOPE)
endfunction()

# Credits and bonuses at the end are what the workers started with, plus what
# the game paid, less what it took, plus what the cashier topped up.
function(cuadra json)
  foreach(tipo creditos bonos)
    foreach(c finales iniciales ganados apostados)
      campo("${json}" ${tipo}_${c} ${c})
    endforeach()
    campo("${json}" recarga_${tipo} recarga)
    math(EXPR esperado "${iniciales} + ${ganados} - ${apostados} + ${recarga}")
    if(NOT finales EQUAL esperado)
      message(FATAL_ERROR "${tipo}: al final ${finales}, y las cuentas dan ${esperado}")
    endif()
  endforeach()
  campo("${json}" descuadres d)
  if(NOT d EQUAL 0)
    message(FATAL_ERROR "${d} tiradas en que los totales del juego no cuadran")
  endif()
  campo("${json}" tiradas n)
  campo("${json}" premios p)
  if(n LESS 1000 OR p LESS 1)
    message(FATAL_ERROR "la tirada no jugó lo pedido: ${n} tiradas, ${p} premios")
  endif()
endfunction()

set(escalera --tiradas 3000 --hilos 2 --semilla 5 --politica sube:2,3,4,8)
simula(a ${escalera})
simula(b ${escalera})
cuadra("${a}")
sin_tiempos("${a}" a_)
sin_tiempos("${b}" b_)
if(NOT a_ STREQUAL b_)
  message(FATAL_ERROR "la misma semilla dio cifras distintas:\n${a_}\n${b_}")
endif()
simula(c --tiradas 3000 --hilos 2 --semilla 6 --politica sube:2,3,4,8)
sin_tiempos("${c}" c_)
if(a_ STREQUAL c_)
  message(FATAL_ERROR "otra semilla dio las mismas cifras")
endif()

set(doble --juego bonos --apuesta 500 --tiradas 1500 --hilos 2 --semilla 3
  --calor fijo 3100000 --politica sube: --dobla-bajo 30000)
simula(directos ${doble} --toques directos)
simula(reales ${doble} --toques reales)
cuadra("${directos}")
sin_tiempos("${directos}" d_)
sin_tiempos("${reales}" r_)
if(NOT d_ STREQUAL r_)
  message(FATAL_ERROR "los toques directos no juegan como los reales:\n${d_}\n${r_}")
endif()

foreach(mal "--apuesta;1500" "--juego;bonos;--apuesta;1000" "--tiradas;0" "--tiradas;-5"
            "--politica;arriesga" "--politica;sube:1" "--hilos;100000" "--calor;tibio;3")
  execute_process(COMMAND ${SIMULA} ${mal} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 2 OR err STREQUAL "")
    message(FATAL_ERROR "quimbala-simula ${mal}: salida ${rc}, mensaje '${err}' (se esperaba 2 y un mensaje)")
  endif()
endforeach()
