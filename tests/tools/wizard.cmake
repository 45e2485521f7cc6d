# The project wizard, driven through the wizard host stand-in: steps and macros, and the project
# generated from the templates.
add_executable(wizard_test ${CMAKE_CURRENT_LIST_DIR}/wizard_test.cpp)
target_link_libraries(wizard_test PRIVATE wizard_core ktplatform GTest::gtest GTest::gtest_main)
add_test(NAME wizard_test COMMAND wizard_test)

add_executable(wizard_templates_test ${CMAKE_CURRENT_LIST_DIR}/wizard_templates_test.cpp)
target_link_libraries(wizard_templates_test PRIVATE wizard_core ktplatform GTest::gtest GTest::gtest_main)
add_test(NAME wizard_templates_test COMMAND wizard_templates_test)
target_compile_definitions(wizard_templates_test PRIVATE
  KT_WIZARD_MFC_STUB="${CMAKE_CURRENT_LIST_DIR}/wizard_mfc_stub"
  KT_WIZARD_ADDON_STUB="${CMAKE_CURRENT_LIST_DIR}/wizard_addon_stub"
  KTWIN_HEADER="${PROJECT_SOURCE_DIR}/include/KTWIN.H")
