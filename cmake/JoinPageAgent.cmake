# Joins the parts of the page agent, in the order given, into the one script the views load:
# cmake -DOUT=<file> -DPARTS=<part|part|...> -P JoinPageAgent.cmake. Written whole, then moved
# into place, so no build ever bundles half a script.
string(REPLACE "|" ";" parts "${PARTS}")
set(text "")
foreach(part ${parts})
  file(READ ${part} piece)
  string(APPEND text "${piece}")
endforeach()
file(WRITE ${OUT}.part "${text}")
file(RENAME ${OUT}.part ${OUT})
