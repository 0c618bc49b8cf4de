# Runs one quillion-cli exec script and compares its standard output with
# the expected text. Usage: cmake -DCLI=... -DSCRIPT=... -DEXPECTED=... -P this
execute_process(
  COMMAND ${CLI} exec ${SCRIPT}
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "quillion-cli exited with ${status}:\n${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "output of ${SCRIPT} differs from ${EXPECTED}\n--- expected\n${expected}--- actual\n${actual}")
endif()
