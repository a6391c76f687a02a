# A rebuild after the delivered rows change remakes the delivered database in
# the build tree and leaves the database and config.ini beside the program
# exactly as they were.
#   cmake -DBUILD_DIR=<build tree> -DPROGRAM_DIR=<bin> -DDELIVERED_DIR=<delivered>
#         -DROWS_FILE=<a delivered-rows file> -P KeepsOperatorData.cmake
set(kept ${PROGRAM_DIR}/Database/Quotation.db ${PROGRAM_DIR}/config.ini)
foreach(file ${kept})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: the build did not deliver it")
  endif()
  file(SHA256 ${file} before_${file})
endforeach()
set(fresh ${DELIVERED_DIR}/Database/Quotation.db)
file(SHA256 ${fresh} fresh_before)

execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
file(TOUCH ${ROWS_FILE})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target deliver
                RESULT_VARIABLE built OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the build failed:\n${log}")
endif()

# Every build makes the administrator's hash with a new salt: a remade file
# never has the bytes of the one before.
file(SHA256 ${fresh} fresh_after)
if(fresh_after STREQUAL fresh_before)
  message(FATAL_ERROR "the delivered database was not remade after ${ROWS_FILE} changed")
endif()
foreach(file ${kept})
  file(SHA256 ${file} after)
  if(NOT after STREQUAL before_${file})
    message(FATAL_ERROR "the build replaced ${file}")
  endif()
endforeach()

# The delivered config.ini can hold the server password.
execute_process(COMMAND stat -c %a ${DELIVERED_DIR}/config.ini OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "600")
  message(FATAL_ERROR "the delivered config.ini has mode ${mode}, not 600")
endif()
