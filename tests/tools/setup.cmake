# The setup program and the uninstaller, driven headless through the stand-in's scripted user.
foreach(test setup_test uninstall_test)
  add_executable(${test} ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp)
  target_link_libraries(${test} PRIVATE setup_core GTest::gtest GTest::gtest_main)
  add_test(NAME ${test} COMMAND ${test})
endforeach()
