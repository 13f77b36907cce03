file(GLOB MERIVOX_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/*.cpp
  ${PROJECT_SOURCE_DIR}/engine/*.cpp
  ${PROJECT_SOURCE_DIR}/engine/dsp/*.cpp
  ${PROJECT_SOURCE_DIR}/controls/*.cpp
  ${PROJECT_SOURCE_DIR}/editor/*.cpp)
if(NOT MERIVOX_SOURCES)
  return()
endif()
add_library(merivox STATIC ${MERIVOX_SOURCES})
target_include_directories(merivox PUBLIC ${PROJECT_SOURCE_DIR})
foreach(sdk vst2 cf appkit gui)
  if(TARGET merivox_sdk_${sdk})
    target_link_libraries(merivox PUBLIC merivox_sdk_${sdk})
  endif()
endforeach()
