# A stand-in for a network file system's locks, preloaded into the
# application by the single-instance GUI tests.
if(ZORVIK_BUILD_TESTS)
  add_library(network_locks_standin SHARED tools/lock_standin/network_locks.c)
  target_link_libraries(network_locks_standin PRIVATE ${CMAKE_DL_LIBS})
endif()
