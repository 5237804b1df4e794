# The clang check of the GCC builds: `make fuzz` compiles everything with clang (Debian 12's
# clang 14), which refuses some C++20 that GCC 12 takes: a lambda that captures a structured
# binding, parenthesised initialisation of an aggregate. The whole clang build is too costly for
# every test run, so the test build parses the sources most at risk with `clang++ -fsyntax-only`
# as a build step: a source clang refuses fails the build with clang's message. A source is
# parsed again when it or a header it includes changes.
#
# velmar_clang_syntax_check(NAME TARGETS target...) adds the target NAME, built with ALL, that
# parses the C++ sources of the given targets with each target's include folders and definitions.
# Without clang++ the configuration stops: the check is never skipped.

find_program(VELMAR_CLANGXX NAMES clang++ DOC "clang++ for the clang syntax check of the test build")
if(NOT VELMAR_CLANGXX)
  message(FATAL_ERROR "clang++ not found: the test build parses the bundle tools with clang so that "
    "`make fuzz` keeps building; install the package clang (scripts/setup.sh does)")
endif()

function(velmar_clang_syntax_check name)
  cmake_parse_arguments(PARSE_ARGV 1 CHECK "" "" "TARGETS")
  set(stamps)
  foreach(target ${CHECK_TARGETS})
    get_target_property(srcs ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(inc "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    set(defs "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    foreach(src ${srcs})
      if(NOT src MATCHES "\\.cpp$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir})
      cmake_path(RELATIVE_PATH src BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE rel)
      set(stamp ${CMAKE_BINARY_DIR}/${name}/${rel}.stamp)
      # The constant-expression budget is the one the libFuzzer build gives clang (CMakeLists.txt).
      add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${VELMAR_CLANGXX} -std=c++20 -fsyntax-only -w -fconstexpr-steps=33554432
          "$<$<BOOL:${inc}>:-I$<JOIN:${inc},;-I>>" "$<$<BOOL:${defs}>:-D$<JOIN:${defs},;-D>>"
          -MD -MF ${stamp}.d -MT ${stamp} ${src}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${src}
        DEPFILE ${stamp}.d
        COMMENT "clang++ -fsyntax-only ${rel}"
        COMMAND_EXPAND_LISTS
        VERBATIM)
      list(APPEND stamps ${stamp})
    endforeach()
  endforeach()
  add_custom_target(${name} ALL DEPENDS ${stamps})
endfunction()
