# The sample content server (tools/sample_server): serves the folder that
# scripts/sample-content.sh builds on 127.0.0.1, so the application can
# install and use the sample packs without any outside server.
pkg_check_modules(SAMPLE_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(zorvik_sample_server STATIC
  tools/sample_server/sample_server.cpp tools/sample_server/served_files.cpp
  tools/sample_server/guarded_http_server.cpp)
target_include_directories(zorvik_sample_server PUBLIC ${CMAKE_SOURCE_DIR}/tools/sample_server)
target_compile_options(zorvik_sample_server PRIVATE -Wall -Wextra)
target_link_libraries(zorvik_sample_server PUBLIC zorvik_core PkgConfig::SAMPLE_HTTPLIB OpenSSL::SSL)
add_executable(sample_server tools/sample_server/main.cpp)
target_link_libraries(sample_server PRIVATE zorvik_sample_server)

# Its tests (tests/unit/sample_server) are declared after the area files.
function(zorvik_link_sample_server_into_tests)
  if(TARGET unit_sample_server)
    target_link_libraries(unit_sample_server PRIVATE zorvik_sample_server)
  endif()
endfunction()
cmake_language(DEFER CALL zorvik_link_sample_server_into_tests)
