# FLI/FLC player.
kt_test(flic_ffmpeg_test flic_ffmpeg_test.cpp)
kt_test(flic_play_test flic_play_test.cpp)
kt_test(flic_palette_test PER_VARIANT flic_palette_test.cpp)
kt_test(flic_context_test flic_context_test.cpp)
kt_test(flic_hostile_test flic_hostile_test.cpp)
