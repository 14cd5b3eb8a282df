# Renders each SVG of SOURCES (separated by |) at SIZE × SIZE pixels into OUT with GTK's encoder, which
# writes <name>.symbolic.png in the form GTK draws and recolours without an SVG renderer.
file(MAKE_DIRECTORY ${OUT})
string(REPLACE "|" ";" SOURCES "${SOURCES}")
foreach(svg ${SOURCES})
  execute_process(COMMAND ${ENCODER} -o ${OUT} ${svg} ${SIZE}x${SIZE} RESULT_VARIABLE failed ERROR_VARIABLE message)
  if(failed)
    message(FATAL_ERROR "Could not render ${svg} at ${SIZE} pixels: ${message}")
  endif()
endforeach()
