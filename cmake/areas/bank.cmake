# Content protocol: the exam-code table generated from the shared JSON file,
# the pack builder tool, the request fuzzer, the ThreadSanitizer build of the
# bank tests and the serving benchmark.

# config/exam_categories.json is the one table of category ids, exam ids,
# bank groups and locales; the page imports it, and the native side gets it
# as a generated include, so the two never drift apart.
set(ZORVIK_EXAM_TABLE_JSON ${CMAKE_SOURCE_DIR}/config/exam_categories.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZORVIK_EXAM_TABLE_JSON})
file(READ ${ZORVIK_EXAM_TABLE_JSON} exam_table_json)

# Every id becomes a C string literal, so only plain id characters pass.
function(zorvik_check_id id)
  if(NOT id MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "exam_categories.json: unexpected id '${id}'")
  endif()
endfunction()

function(zorvik_json_string_list out json)
  string(JSON count LENGTH "${json}")
  set(items "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON item GET "${json}" ${i})
      zorvik_check_id("${item}")
      string(APPEND items "\"${item}\", ")
    endforeach()
  endif()
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

set(exam_table_inc "// Generated from config/exam_categories.json by cmake/areas/bank.cmake.\n")
string(JSON category_count LENGTH "${exam_table_json}" categories)
math(EXPR category_last "${category_count} - 1")
string(APPEND exam_table_inc "#define ZORVIK_CATEGORY_ROWS \\\n")
foreach(i RANGE ${category_last})
  string(JSON category GET "${exam_table_json}" categories ${i} categoryId)
  string(JSON exam GET "${exam_table_json}" categories ${i} examId)
  zorvik_check_id("${category}")
  zorvik_check_id("${exam}")
  string(APPEND exam_table_inc "  {\"${category}\", \"${exam}\"}, \\\n")
endforeach()
string(APPEND exam_table_inc "\n#define ZORVIK_GROUP_ROWS \\\n")
string(JSON group_count LENGTH "${exam_table_json}" groups)
math(EXPR group_last "${group_count} - 1")
foreach(i RANGE ${group_last})
  string(JSON group MEMBER "${exam_table_json}" groups ${i})
  string(JSON members GET "${exam_table_json}" groups ${group})
  zorvik_check_id("${group}")
  zorvik_json_string_list(member_list "${members}")
  string(APPEND exam_table_inc "  {\"${group}\", {${member_list}}}, \\\n")
endforeach()
string(JSON locales GET "${exam_table_json}" locales)
zorvik_json_string_list(locale_list "${locales}")
string(APPEND exam_table_inc "\n#define ZORVIK_LOCALE_ROWS ${locale_list}\n")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/bank/exam_table.inc
  CONTENT "${exam_table_inc}" @ONLY)
target_include_directories(zorvik_core PUBLIC ${CMAKE_BINARY_DIR}/generated)

# The pack builder: a library for tests and tools, and a command-line tool.
add_library(zorvik_pack_builder STATIC tools/pack_builder/pack_builder.cpp)
target_include_directories(zorvik_pack_builder PUBLIC ${CMAKE_SOURCE_DIR}/tools/pack_builder)
target_link_libraries(zorvik_pack_builder PUBLIC zorvik_core)
add_executable(pack_builder tools/pack_builder/main.cpp)
target_link_libraries(pack_builder PRIVATE zorvik_pack_builder)

# Test support is declared after the area files; link the builder into it
# once the whole directory has been read.
function(zorvik_link_pack_builder_into_tests)
  if(TARGET zorvik_test_support)
    target_link_libraries(zorvik_test_support PUBLIC zorvik_pack_builder)
  endif()
endfunction()
cmake_language(DEFER CALL zorvik_link_pack_builder_into_tests)

# The request fuzzer, in a build of its own configured with clang and
# -DZORVIK_FUZZ=ON (tests/sanitizers/run.sh sets the sanitizer flags for the
# whole build, so the handler and everything it calls are instrumented).
option(ZORVIK_FUZZ "Build the libFuzzer target over the zorvik-bank handler (clang)" OFF)
if(ZORVIK_FUZZ)
  add_executable(fuzz_bank_request tests/fuzz/bank_request_fuzz.cpp)
  target_link_libraries(fuzz_bank_request PRIVATE zorvik_pack_builder)
  target_link_options(fuzz_bank_request PRIVATE -fsanitize=fuzzer)
endif()

# bench/bank: serving throughput of a large pack (run on demand).
add_executable(bench_bank_serving EXCLUDE_FROM_ALL bench/bank/serving.cpp)
target_link_libraries(bench_bank_serving PRIVATE zorvik_pack_builder)

# bench/bank: what the page receives, in a real web view (needs a display).
function(zorvik_add_bank_delivery_bench)
  if(TARGET zorvik_test_support)
    add_executable(bench_bank_delivery EXCLUDE_FROM_ALL bench/bank/page_delivery.cpp
      ${CMAKE_SOURCE_DIR}/src/platform/scheme_answer.cpp ${CMAKE_SOURCE_DIR}/src/platform/shell_reply.cpp
      ${CMAKE_SOURCE_DIR}/src/platform/main_loop.cpp)
    target_link_libraries(bench_bank_delivery PRIVATE zorvik_test_support PkgConfig::GTK3 PkgConfig::WEBKIT)
  endif()
endfunction()
cmake_language(DEFER CALL zorvik_add_bank_delivery_bench)
