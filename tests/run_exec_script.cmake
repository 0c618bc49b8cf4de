# Runs one exec script through quillion-cli and compares what it printed
# with the expected files beside it: NAME.out (standard output, required),
# NAME.err (standard error, when present) and NAME.rc (exit status, default 0).
#   cmake -DCLI=... -DSCRIPT=.../NAME.qcs -DWORKDIR=... -P run_exec_script.cmake
get_filename_component(dir "${SCRIPT}" DIRECTORY)
get_filename_component(name "${SCRIPT}" NAME_WE)
file(MAKE_DIRECTORY "${WORKDIR}")
execute_process(
  COMMAND "${CLI}" exec --settings "${WORKDIR}/no-such-settings.ini" "${SCRIPT}"
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)

set(expected_rc 0)
if(EXISTS "${dir}/${name}.rc")
  file(STRINGS "${dir}/${name}.rc" expected_rc LIMIT_COUNT 1)
endif()
file(READ "${dir}/${name}.out" expected_out)
if(NOT out STREQUAL expected_out)
  message(SEND_ERROR "standard output differs.\n--- expected\n${expected_out}--- got\n${out}---")
endif()
if(EXISTS "${dir}/${name}.err")
  file(READ "${dir}/${name}.err" expected_err)
  if(NOT err STREQUAL expected_err)
    message(SEND_ERROR "standard error differs.\n--- expected\n${expected_err}--- got\n${err}---")
  endif()
endif()
if(NOT rc STREQUAL expected_rc)
  message(SEND_ERROR "exit status ${rc}, expected ${expected_rc}\n${err}")
endif()
