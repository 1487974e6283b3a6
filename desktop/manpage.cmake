# Writes a program's manual page from its own --help and --version, so the two always agree:
#   cmake -DPROGRAM=<built program> -DNAME=<name> -DSUMMARY=<one line> -DINCLUDE=<help2man
#         include file> [-DCOMMANDS="a;b"] -DOUTPUT=<page.1.gz> -P manpage.cmake
# Each of COMMANDS adds its "NAME COMMAND --help" text as a section. Windows programs answer
# --help without a display (QT_QPA_PLATFORM=offscreen keeps Qt from looking for one).
cmake_minimum_required(VERSION 3.25)

foreach(required PROGRAM NAME SUMMARY INCLUDE OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "manpage.cmake: ${required} is not set")
  endif()
endforeach()

get_filename_component(work ${OUTPUT} DIRECTORY)
set(page ${work}/${NAME}.1)
set(include_file ${work}/${NAME}.h2m)
file(READ ${INCLUDE} include_text)

# help2man dates the page from SOURCE_DATE_EPOCH when the build sets it.
set(ENV{QT_QPA_PLATFORM} offscreen)

foreach(command IN LISTS COMMANDS)
  execute_process(COMMAND ${PROGRAM} ${command} --help
    OUTPUT_VARIABLE help RESULT_VARIABLE status TIMEOUT 30)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NAME} ${command} --help failed (${status})")
  endif()
  # roff: a backslash is written \e, a hyphen \-, and a line may not start with a dot.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REPLACE "-" "\\-" help "${help}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "${help}")
  string(APPEND command_text ".SS \"${NAME} ${command}\"\n.nf\n${help}.fi\n")
endforeach()
if(command_text)
  string(APPEND include_text "\n[COMMANDS]\n${command_text}")
endif()
file(WRITE ${include_file} "${include_text}")

# A program without --version (it would start instead) gets a page from the include file alone.
execute_process(COMMAND ${PROGRAM} --version
  OUTPUT_VARIABLE version RESULT_VARIABLE status TIMEOUT 15)
if(NOT status EQUAL 0 OR NOT version MATCHES "^${NAME} ")
  message(WARNING "${NAME} does not answer --version: its manual page lists no options")
  string(TOUPPER ${NAME} title)
  string(REGEX REPLACE "\\[([A-Z ]+)\\]" ".SH \\1" sections "${include_text}")
  file(WRITE ${page} ".TH ${title} 1 \"\" \"${NAME}\" \"User Commands\"\n"
                     ".SH NAME\n${NAME} \\- ${SUMMARY}\n.SH SYNOPSIS\n.B ${NAME}\n${sections}")
else()
  find_program(HELP2MAN help2man REQUIRED)
  execute_process(
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --name=${SUMMARY}
            --include=${include_file} --output=${page} ${PROGRAM}
    RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man could not read ${NAME} --help and --version (${status})")
  endif()
endif()

find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${GZIP} -9nf ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${page}.gz)
  message(FATAL_ERROR "gzip could not compress ${page}")
endif()
if(NOT "${page}.gz" STREQUAL "${OUTPUT}")
  file(RENAME ${page}.gz ${OUTPUT})
endif()
