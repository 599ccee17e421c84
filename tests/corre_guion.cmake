# Runs one scenario script on an empty data directory. A script whose first
# line reads "# salida: N" must end with exit code N; any other must end with 0.
file(REMOVE_RECURSE ${DATOS})
file(MAKE_DIRECTORY ${DATOS})
file(STRINGS ${GUION} primera LIMIT_COUNT 1)
set(esperada 0)
if(primera MATCHES "^# salida: ([0-9]+)")
  set(esperada ${CMAKE_MATCH_1})
endif()
execute_process(COMMAND ${QUIMBALA} --headless --data ${DATOS} --seed 1 --script ${GUION}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL esperada)
  message(FATAL_ERROR "el guion ${GUION} terminó con ${rc}, no con ${esperada}")
endif()
