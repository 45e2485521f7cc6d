# The image-file frame: the one open file, chunked reading and writing, memory mode, row buffers.
kt_test(file_access_test PER_VARIANT file_access_test.cpp)
