# The project wizard for the development environment.
add_subdirectory(wizard)
