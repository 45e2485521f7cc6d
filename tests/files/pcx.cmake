# PCX headers, reader and writer, against files made and decoded by ImageMagick, PIL and netpbm.
kt_test(pcx_read_test pcx_read_test.cpp)
kt_test(pcx_write_test pcx_write_test.cpp)
