# JPEG headers and the baseline decoder, against files made and decoded by libjpeg-turbo's tools.
kt_test(jpeg_header_test jpeg_header_test.cpp)
kt_test(jpeg_decode_test jpeg_decode_test.cpp)
kt_test(jpeg_exact_test jpeg_exact_test.cpp)
