# Texture units, the software texture mappers and their Direct3D path.
kt_test(textures_units_test textures_units_test.cpp)
kt_test(texmap_software_test texmap_software_test.cpp)
kt_directx_test(textures_direct3d_test textures_direct3d_test.cpp)
