# Tintfold's and Tintpair's writing of their output, driven through the stand-in's scripted failures.
add_executable(palette_output_test ${CMAKE_CURRENT_LIST_DIR}/palette_output_test.cpp)
target_include_directories(palette_output_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/palette)
target_link_libraries(palette_output_test PRIVATE palette_files ktplatform GTest::gtest GTest::gtest_main)
add_test(NAME palette_output_test COMMAND palette_output_test)
