# AVI playback, recording and header queries through the AVI file library.
kt_test(avi_play_test PER_VARIANT ${CMAKE_CURRENT_LIST_DIR}/avi_play_test.cpp)
kt_test(avi_record_test PER_VARIANT ${CMAKE_CURRENT_LIST_DIR}/avi_record_test.cpp)
kt_test(avi_errors_test PER_VARIANT ${CMAKE_CURRENT_LIST_DIR}/avi_errors_test.cpp)
