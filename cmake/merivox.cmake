file(GLOB MERIVOX_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/*.cpp
  ${PROJECT_SOURCE_DIR}/engine/*.cpp
  ${PROJECT_SOURCE_DIR}/engine/dsp/*.cpp
  ${PROJECT_SOURCE_DIR}/controls/*.cpp
  ${PROJECT_SOURCE_DIR}/editor/*.cpp)
if(NOT MERIVOX_SOURCES)
  return()
endif()
# Stored sounds: the sound file format and the bank folders, shared with the offline host and the
# factory bank's generator.
add_library(merivox_sounds STATIC
  ${PROJECT_SOURCE_DIR}/engine/sounds/uSoundFile.cpp ${PROJECT_SOURCE_DIR}/engine/sounds/uSoundBank.cpp
  ${PROJECT_SOURCE_DIR}/engine/sounds/uSoundSet.cpp)
target_include_directories(merivox_sounds PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(merivox_sounds PRIVATE MERIVOX_FACTORY_BANK_DIR="${MERIVOX_FACTORY_BANK_DIR}")

add_library(merivox STATIC ${MERIVOX_SOURCES})
target_include_directories(merivox PUBLIC ${PROJECT_SOURCE_DIR})
# The help document the build makes (docs/): the default of the "HelpDir" preference.
if(NOT DEFINED MERIVOX_HELP_DIR)
  set(MERIVOX_HELP_DIR ${CMAKE_BINARY_DIR}/help CACHE INTERNAL "Folder of the help document")
endif()
set(help_file ${MERIVOX_HELP_DIR}/Merivox_Manual.pdf)
string(LENGTH "${help_file}" help_length)
if(help_length GREATER 126)
  message(WARNING "The help document's path (${help_file}) is longer than the HelpDir preference holds "
                  "(126 characters); the help button still opens it through the default.")
endif()
set_property(SOURCE ${PROJECT_SOURCE_DIR}/platform/uPrefs.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             MERIVOX_HELP_FILE="${help_file}")
target_link_libraries(merivox PUBLIC merivox_sounds)
foreach(sdk vst2 cf appkit gui)
  if(TARGET merivox_sdk_${sdk})
    target_link_libraries(merivox PUBLIC merivox_sdk_${sdk})
  endif()
endforeach()
