# BMP files: the queries, kt_showbmp and kt_makebmp, against files of outside tools.
kt_test(bmp_read_test PER_VARIANT bmp_read_test.cpp)
kt_test(bmp_write_test PER_VARIANT bmp_write_test.cpp)
foreach(variant KTW32DD KTW32)
  foreach(test bmp_read_test bmp_write_test)
    target_compile_definitions(${test}_${variant} PRIVATE KT_BMP_SAMPLES="${CMAKE_CURRENT_SOURCE_DIR}/bmp_samples.py")
  endforeach()
endforeach()
