# Runs one scenario script on an empty data directory. A script whose first
# line reads "# salida: N" must end with exit code N; any other must end with 0.
#
# Whole comment lines of the script may also hold the run to what it prints:
#   # aviso: TEXT     a warning the run must give, as the driver writes it
#                     after the script's name, less its "aviso: " (for example
#                     "línea 12: el toque a 'BottonStart' cayó en 'BloqueoBotones'")
#   # sin avisos      no warning at all
#   # imprime: TEXT   a line the run must write on standard output
# A script that lists warnings must give exactly those, in that order; one
# that says nothing about warnings may give any, as the game's own scripts do.
file(REMOVE_RECURSE ${DATOS})
file(MAKE_DIRECTORY ${DATOS})
file(STRINGS ${GUION} primera LIMIT_COUNT 1)
set(esperada 0)
if(primera MATCHES "^# salida: ([0-9]+)")
  set(esperada ${CMAKE_MATCH_1})
endif()

# Without its encoding, file(STRINGS) cuts a line at its first accent.
file(STRINGS ${GUION} cabecera ENCODING UTF-8 REGEX "^# (aviso: |sin avisos|imprime: )")
set(juzgaAvisos FALSE)
set(avisosEsperados "")
set(impresos "")
foreach(l IN LISTS cabecera)
  string(STRIP "${l}" l)
  if(l MATCHES "^# aviso: (.*)$")
    set(juzgaAvisos TRUE)
    string(APPEND avisosEsperados "${CMAKE_MATCH_1}\n")
  elseif(l STREQUAL "# sin avisos")
    set(juzgaAvisos TRUE)
  elseif(l MATCHES "^# imprime: (.*)$")
    list(APPEND impresos "${CMAKE_MATCH_1}")
  endif()
endforeach()

execute_process(COMMAND ${QUIMBALA} --headless --data ${DATOS} --seed 1 --script ${GUION}
  RESULT_VARIABLE rc OUTPUT_VARIABLE salida ERROR_VARIABLE errores)
# Passed on, so that a run's warnings show in the test log like any output.
if(NOT salida STREQUAL "")
  message("${salida}")
endif()
if(NOT errores STREQUAL "")
  message("${errores}")
endif()

if(NOT rc EQUAL esperada)
  message(FATAL_ERROR "el guion ${GUION} terminó con ${rc}, no con ${esperada}")
endif()

if(juzgaAvisos)
  string(REPLACE "${GUION}: " "" errores "${errores}")
  string(REGEX MATCHALL "[^\n]*aviso: [^\n]*" lineas "${errores}")
  set(avisosHallados "")
  foreach(l IN LISTS lineas)
    # "línea N: aviso: TEXT" is listed as "línea N: TEXT", "aviso: TEXT" as
    # "TEXT"; cut by position, as a regular expression cannot leave out a
    # group that did not match.
    string(FIND "${l}" "aviso: " p)
    string(SUBSTRING "${l}" 0 ${p} antes)
    math(EXPR p "${p} + 7")
    string(SUBSTRING "${l}" ${p} -1 despues)
    string(APPEND avisosHallados "${antes}${despues}\n")
  endforeach()
  if(NOT avisosHallados STREQUAL avisosEsperados)
    message(FATAL_ERROR "el guion ${GUION} no dio los avisos esperados\n"
      "esperados:\n${avisosEsperados}hallados:\n${avisosHallados}")
  endif()
endif()

# Trailing blanks do not count: an empty value prints as "NAME = ".
string(REGEX REPLACE "[ \t]+\n" "\n" salida "\n${salida}")
foreach(l IN LISTS impresos)
  string(FIND "${salida}" "\n${l}\n" donde)
  if(donde EQUAL -1)
    message(FATAL_ERROR "el guion ${GUION} no imprimió la línea \"${l}\"")
  endif()
endforeach()
