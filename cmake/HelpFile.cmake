# cmake -DSOURCE=... -DOUTPUT=... -DUPDATE=0|1 -P HelpFile.cmake
# Writes the help file of a build: the lines from "; [update]" to "; [end]" only with the
# update check, those from "; [no update]" to "; [end]" only without it.
set(_program [=[
/^; \[update\]$/ { part = 1; next }
/^; \[no update\]$/ { part = 2; next }
/^; \[end\]$/ { part = 0; next }
part == 0 || (part == 1 && update) || (part == 2 && !update)
]=])
execute_process(COMMAND awk -v update=${UPDATE} "${_program}" INPUT_FILE ${SOURCE} OUTPUT_FILE ${OUTPUT}.new
                RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "awk could not write the help file: ${_result}")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
