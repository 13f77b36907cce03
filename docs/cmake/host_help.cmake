# Writes the offline host's usage text (its --help) as a block of the manual's markup.
execute_process(COMMAND ${HOST} --help OUTPUT_VARIABLE usage RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR usage STREQUAL "")
  message(FATAL_ERROR "merivox-host --help gave no usage text (${result})")
endif()
file(WRITE ${OUTPUT} "```\n${usage}```\n")
