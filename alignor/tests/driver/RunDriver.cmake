# Runs the driver on a one-straight design: the FRG is read, a point and a level
# are answered, and a path without a folder is refused with its message.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/ROAD.FRG "[Horizontal]\r\n1,STR,0,1000,2000,090.0000,100,,\r\n2,END,100,1100,2000,090.0000,,,\r\n"
                            "[Vertical Alignment]\r\n1,STR,0,100,0.02,99999,99,\r\n")
execute_process(COMMAND ${DRIVER} SetTempFolder ${WORK} \; ReadFRG ${WORK}/ROAD.FRG ${WORK}/ROAD.FRG
                        \; convertToXY ${WORK}/ROAD.FRG 10 2 -1 -1 \; convertToLEV ${WORK}/ROAD.FRG 50 -1
                        \; convertToChOff ROAD.FRG 1010 1998 -1 -1
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
set(expected "vX 1010\nvY 1998\nvLEV 101\nMessage FileName Err\nvCh -1\nvOff -1\n")
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "driver exit ${rc}, output:\n${out}\nexpected:\n${expected}")
endif()
if(NOT EXISTS ${WORK}/ROAD.HRZ)
  message(FATAL_ERROR "no horizontal element file beside the design")
endif()
