# Pack manager: the install benchmark (bench/pack_install), built on demand.
# It serves its pack with the tests' loopback server, which is declared
# after the area files; add the target once the whole directory is read.
function(zorvik_add_pack_install_bench)
  if(TARGET zorvik_test_support)
    add_executable(bench_pack_install EXCLUDE_FROM_ALL bench/pack_install/pack_install_bench.cpp)
    target_link_libraries(bench_pack_install PRIVATE zorvik_test_support)
  endif()
endfunction()
cmake_language(DEFER CALL zorvik_add_pack_install_bench)
