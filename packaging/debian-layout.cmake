# Run by cpack on the staged files before they are packed: Debian wants the manual compressed
# and a copyright file in the package's documentation directory.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
message(STATUS "staged: ${staged}")
