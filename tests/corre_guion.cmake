# Runs one scenario script on an empty data directory.
file(REMOVE_RECURSE ${DATOS})
file(MAKE_DIRECTORY ${DATOS})
execute_process(COMMAND ${QUIMBALA} --headless --data ${DATOS} --seed 1 --script ${GUION}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "el guion ${GUION} terminó con ${rc}")
endif()
