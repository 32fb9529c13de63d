# The application executable and the tool that embeds the page into it.
enable_language(ASM)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)

add_executable(embed_assets tools/embed_assets/embed_assets.cpp)
target_link_libraries(embed_assets PRIVATE PkgConfig::BROTLI OpenSSL::Crypto Threads::Threads)

# The page's build output when it exists, else the stand-in page, so the
# executable builds without npm. Runs on every build; it rewrites its
# outputs only when something changed.
set(ZORVIK_EMBED_DIR ${CMAKE_BINARY_DIR}/embedded)
add_custom_target(zorvik_embedded_assets ALL
  COMMAND embed_assets ${ZORVIK_EMBED_DIR} ${CMAKE_SOURCE_DIR}/ui/dist ${CMAKE_SOURCE_DIR}/src/app/placeholder
  BYPRODUCTS ${ZORVIK_EMBED_DIR}/assets.s ${ZORVIK_EMBED_DIR}/assets_table.cpp
  COMMENT "Embedding the page"
  VERBATIM)
set_source_files_properties(${ZORVIK_EMBED_DIR}/assets.s PROPERTIES LANGUAGE ASM GENERATED TRUE)
set_source_files_properties(${ZORVIK_EMBED_DIR}/assets_table.cpp PROPERTIES GENERATED TRUE)

file(GLOB ZORVIK_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.cpp)
add_executable(zorvik src/app/main.cpp ${ZORVIK_PLATFORM_SOURCES}
  ${ZORVIK_EMBED_DIR}/assets.s ${ZORVIK_EMBED_DIR}/assets_table.cpp)
add_dependencies(zorvik zorvik_embedded_assets)
target_compile_options(zorvik PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra>)
target_link_libraries(zorvik PRIVATE zorvik_core PkgConfig::GTK3 PkgConfig::WEBKIT)

# The yardstick of bench/startup: a bare WebKitGTK window on a painted page,
# compositing as the application does.
add_executable(bench_bare_webview EXCLUDE_FROM_ALL bench/startup/bare_webview.cpp)
target_include_directories(bench_bare_webview PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(bench_bare_webview PRIVATE PkgConfig::GTK3 PkgConfig::WEBKIT)

# The application with only the stand-in page embedded: bench/startup shows
# it beside the real one, which tells the shell's own cost from the page's.
set(ZORVIK_STANDIN_EMBED_DIR ${CMAKE_BINARY_DIR}/embedded-standin)
add_custom_command(
  OUTPUT ${ZORVIK_STANDIN_EMBED_DIR}/assets.s ${ZORVIK_STANDIN_EMBED_DIR}/assets_table.cpp
  COMMAND embed_assets ${ZORVIK_STANDIN_EMBED_DIR} ${CMAKE_SOURCE_DIR}/src/app/placeholder
  DEPENDS embed_assets ${CMAKE_SOURCE_DIR}/src/app/placeholder/index.html
  COMMENT "Embedding the stand-in page"
  VERBATIM)
set_source_files_properties(${ZORVIK_STANDIN_EMBED_DIR}/assets.s PROPERTIES LANGUAGE ASM GENERATED TRUE)
add_executable(bench_zorvik_standin EXCLUDE_FROM_ALL src/app/main.cpp ${ZORVIK_PLATFORM_SOURCES}
  ${ZORVIK_STANDIN_EMBED_DIR}/assets.s ${ZORVIK_STANDIN_EMBED_DIR}/assets_table.cpp)
target_link_libraries(bench_zorvik_standin PRIVATE zorvik_core PkgConfig::GTK3 PkgConfig::WEBKIT)

# bench/commands: short commands beside stalled downloads (run on demand).
function(zorvik_add_short_commands_bench)
  if(TARGET zorvik_test_support)
    add_executable(bench_short_commands EXCLUDE_FROM_ALL bench/commands/short_commands.cpp)
    target_include_directories(bench_short_commands PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(bench_short_commands PRIVATE zorvik_test_support)
  endif()
endfunction()
cmake_language(DEFER CALL zorvik_add_short_commands_bench)
