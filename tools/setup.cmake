# The setup program and the uninstaller.
add_subdirectory(setup)
