# Writes a help2man include file with a COMMANDS section: each command that
# `PROGRAM --help` lists, with what `PROGRAM COMMAND --help` says of it.
# Run as: cmake -DPROGRAM=tolvane-cli -DOUTPUT=file -P ManPageCommands.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${PROGRAM} --help failed")
endif()
string(REGEX MATCH "Commands:\n(  [^\n]*\n)+" listed "${help}")
string(REGEX MATCHALL "\n  [a-z]+" names "${listed}")
set(text "[COMMANDS]\n")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  execute_process(COMMAND ${PROGRAM} ${name} --help OUTPUT_VARIABLE command_help RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${PROGRAM} ${name} --help failed")
  endif()
  # Lines kept as they are; a leading dot or quote would be read as a request.
  string(REPLACE "\\" "\\e" command_help "${command_help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" command_help "${command_help}")
  string(APPEND text ".SS ${name}\n.nf\n${command_help}.fi\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
