# The developer companion, driven headless through the form layer's script.
add_executable(companion_test ${CMAKE_CURRENT_LIST_DIR}/companion_test.cpp)
target_link_libraries(companion_test PRIVATE companion_core ktplatform GTest::gtest GTest::gtest_main)
add_test(NAME companion_test COMMAND companion_test)
target_compile_definitions(companion_test PRIVATE KTWIN_HEADER="${PROJECT_SOURCE_DIR}/include/KTWIN.H")
