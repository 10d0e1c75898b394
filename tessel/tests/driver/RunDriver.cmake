# Runs the driver on a dump with an unreadable line: the indexing code is shown,
# the call fails, and no triangulation is started after it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/site.v2)
configure_file(${FIXTURE} ${WORK}/site.v2/SURFACE1.SRT COPYONLY)
execute_process(COMMAND ${DRIVER} SetSetting 2 0.25 \; BatchTriangulate ${WORK}/site.v2/SURFACE1.SRT 1
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
set(expected "Result 1\nProgress Indexing Points...\nMessage Err : 100\nResult 0\n")
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "driver exit ${rc}, output:\n${out}\nexpected:\n${expected}")
endif()
if(NOT EXISTS ${WORK}/site.v2/SURFACE1.BXY)
  message(FATAL_ERROR "no point file beside the dump")
endif()
