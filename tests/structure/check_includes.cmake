# cmake -DROOT=<checkout> -P check_includes.cmake: fails, naming each file and line, when a source
# or header of a layer includes a header of a layer it must not reach.
#
# Each rule: a folder, then the top folders its files may not include from. The plug-in's layers
# go platform, engine, controls, editor, each reaching only those before it; no layer includes the
# host wrapper, and the SDK stand-ins include nothing of the plug-in.
cmake_minimum_required(VERSION 3.25)
set(rules
  "platform: engine controls editor host"
  "engine: controls editor host"
  "controls: editor host"
  "editor: host"
  "sdk: platform engine controls editor host")

if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "ROOT (${ROOT}) is not a folder")
endif()
set(faults "")
foreach(rule IN LISTS rules)
  string(REGEX MATCH "^([a-z]+): (.*)$" _ "${rule}")
  set(layer ${CMAKE_MATCH_1})
  string(REPLACE " " ";" forbidden "${CMAKE_MATCH_2}")
  file(GLOB_RECURSE files "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  if(NOT files)
    message(FATAL_ERROR "no sources under ${ROOT}/${layer}")
  endif()
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      # The first folder of the included path, past any leading "../".
      if(NOT line MATCHES "include[ \t]*[<\"](\\.\\./)*([A-Za-z_]+)/")
        continue()
      endif()
      set(folder ${CMAKE_MATCH_2})
      if(folder IN_LIST forbidden)
        file(RELATIVE_PATH name "${ROOT}" "${file}")
        string(STRIP "${line}" line)
        string(APPEND faults "\n  ${name}: ${line} (${layer}/ may not include ${folder}/)")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes against the layer rules:${faults}")
endif()
