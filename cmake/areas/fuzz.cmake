# libFuzzer targets over the readers of outside input, built like the
# request fuzzer in bank.cmake: only in a clang build configured with
# -DZORVIK_FUZZ=ON, where tests/sanitizers/run.sh sets the sanitizer flags
# for everything.
if(ZORVIK_FUZZ)
  add_executable(fuzz_json_readers ${CMAKE_SOURCE_DIR}/tests/fuzz/json_readers_fuzz.cpp)
  set(parser_number 0)
  foreach(parser byte_range external_url strict_base64)
    add_executable(fuzz_${parser} ${CMAKE_SOURCE_DIR}/tests/fuzz/text_parsers_fuzz.cpp)
    target_compile_definitions(fuzz_${parser} PRIVATE FUZZ_PARSER=${parser_number})
    math(EXPR parser_number "${parser_number} + 1")
  endforeach()
  foreach(target json_readers byte_range external_url strict_base64)
    target_link_libraries(fuzz_${target} PRIVATE zorvik_core)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()
