# merivox_links_alone(LIBRARY): the build also links every object of LIBRARY, with nothing but the
# libraries LIBRARY itself links, into a program of its own. A call from the layer into a layer
# above it (one it must not link) then fails the build with an undefined reference, even where the
# plug-in's own programs would have found the symbol. The include rules between the layers, which
# no link sees, are checked by the test structure_includes (tests/structure/).
function(merivox_links_alone library)
  add_executable(${library}_alone ${PROJECT_SOURCE_DIR}/cmake/links_alone.cpp)
  target_link_libraries(${library}_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endfunction()
