# cmake -DSOURCE=<file> -DDESTINATION=<folder> [-DIF_ABSENT=ON] -P DeliverFile.cmake
#
# Copies the file into the folder, readable and writable by its owner only
# (config.ini can hold the server password). With IF_ABSENT the copy is made
# only when no file of that name is there yet: what lies beside the program
# is the operator's (saved quotations, connection settings) and a build never
# replaces it.
if(NOT SOURCE OR NOT DESTINATION)
  message(FATAL_ERROR "DeliverFile.cmake needs SOURCE and DESTINATION")
endif()
get_filename_component(name ${SOURCE} NAME)
if(IF_ABSENT AND EXISTS ${DESTINATION}/${name})
  return()
endif()
file(MAKE_DIRECTORY ${DESTINATION})
file(REMOVE ${DESTINATION}/${name})
file(COPY ${SOURCE} DESTINATION ${DESTINATION} FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
if(IF_ABSENT)
  message(STATUS "Delivered ${DESTINATION}/${name}")
endif()
