# Makes one manual page: cmake -DSOURCE=page.scd -DOUTPUT=page.1 -DSCDOC=scdoc
#   -DVERSION=x.y.z -DDATE=YYYY-MM-DD -P ManPage.cmake
# The source is scdoc text with @VERSION@ in its header. The page is dated by the version's
# release, not by the build, so that every build makes the same bytes; ".nh" is repeated after
# ".TH", whose macro turns hyphenation back on, so that no option name is cut in two; and the
# French text's no-break spaces (before ":", ";" and inside quotes) become roff's own "\~",
# which every output device has.
file(READ "${SOURCE}" text)
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" text "${text}")
set(configured "${OUTPUT}.scd")
file(WRITE "${configured}" "${text}")
execute_process(
  COMMAND "${SCDOC}"
  INPUT_FILE "${configured}"
  OUTPUT_VARIABLE page
  ERROR_VARIABLE problem
  RESULT_VARIABLE failed)
file(REMOVE "${configured}")
if(failed)
  message(FATAL_ERROR "scdoc refused ${SOURCE}: ${problem}")
endif()
string(REGEX REPLACE "\n(\\.TH \"[^\"]*\" \"[^\"]*\") \"[^\"]*\"" "\n\\1 \"${DATE}\"" page "${page}")
string(REGEX REPLACE "\n(\\.TH [^\n]*)\n" "\n\\1\n.nh\n" page "${page}")
string(ASCII 194 160 no_break_space)
string(REPLACE "${no_break_space}" "\\~" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
