# Link settings of the browser build (emcmake): the game for the page, whose data comes
# in separate packages, and the tests, run under node on the real file system.
if(TARGET mahjong)
  target_link_options(mahjong PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=[FS,FS_createPath,FS_createDataFile,addRunDependency,removeRunDependency,UTF8ToString]"
    # SDL's audio wakes the page's sound on the first touch through the functions listed
    # in this file (their names begin with a dollar, which a link line cannot carry).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/library-functions.txt
    --pre-js ${CMAKE_SOURCE_DIR}/tools/web/pre.js)
  set_property(TARGET mahjong APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/pre.js)
endif()
foreach(test rules_tests host_tests match_tests)
  if(TARGET ${test})
    target_link_options(${test} PRIVATE
      -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
      --pre-js ${CMAKE_SOURCE_DIR}/tools/web/node-env.js)
  endif()
endforeach()
