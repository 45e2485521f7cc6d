# Scene state and transforms, projection and depth clipping, 3D lines and polygons.
kt_test(transforms_test transforms_test.cpp)
kt_test(projection_test projection_test.cpp)
kt_test(draw3d_test draw3d_test.cpp)
kt_test(textured3d_test textured3d_test.cpp)
