# Read right after the top-level project() when the fuzz preset configures the tree (through
# CMAKE_PROJECT_Lupora_INCLUDE). The fuzz targets are defined at the end of the top-level file,
# once the compiler settings, the libraries found and every library of ours are in place.
set(LUPORA_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
cmake_language(DEFER CALL include ${LUPORA_FUZZ_DIR}/FuzzTargets.cmake)
