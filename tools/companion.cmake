# The developer companion (Run-Time Manager).
add_subdirectory(companion)
