# libFuzzer targets over every reader of outside bytes. Built by the fuzz preset with clang,
# the libraries instrumented for coverage and sanitized like the targets themselves.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang (libFuzzer): use the fuzz preset")
endif()

set(fuzz_dir ${LUPORA_FUZZ_DIR})
find_package(ZLIB REQUIRED)

add_library(lupora_fuzz_support STATIC ${fuzz_dir}/FuzzSupport.cpp)
target_include_directories(lupora_fuzz_support PUBLIC ${fuzz_dir})
target_link_libraries(lupora_fuzz_support PUBLIC lupora_platform Qt6::Core Qt6::Gui)

# fuzz_<name> from one source file; scripts/fuzz runs it by <name>.
function(lupora_add_fuzzer name source)
  add_executable(fuzz_${name} ${fuzz_dir}/${source})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE lupora_fuzz_support ${ARGN})
endfunction()

lupora_add_fuzzer(circle_text CircleTextFuzzer.cpp lupora_archive)
lupora_add_fuzzer(params ParamsFuzzer.cpp lupora_archive)
lupora_add_fuzzer(callout_styles CalloutStylesFuzzer.cpp lupora_archive)
lupora_add_fuzzer(style_preset StylePresetFuzzer.cpp lupora_archive)
lupora_add_fuzzer(archive ArchiveFuzzer.cpp lupora_archive lupora_messages PkgConfig::LIBZIP)
target_sources(fuzz_archive PRIVATE ${fuzz_dir}/ZipMutator.cpp)
lupora_add_fuzzer(recovery RecoveryFuzzer.cpp lupora_archive lupora_messages PkgConfig::LIBZIP)
target_sources(fuzz_recovery PRIVATE ${fuzz_dir}/ZipMutator.cpp)
lupora_add_fuzzer(png_work PngWorkFuzzer.cpp lupora_archive lupora_messages PkgConfig::LIBZIP
  ZLIB::ZLIB)
target_sources(fuzz_png_work PRIVATE ${fuzz_dir}/ZipMutator.cpp)
lupora_add_fuzzer(picture PictureFuzzer.cpp lupora_pictures)
lupora_add_fuzzer(metadata MetadataFuzzer.cpp lupora_pictures)
lupora_add_fuzzer(bmp BmpFuzzer.cpp lupora_platform)
lupora_add_fuzzer(work_json WorkJsonFuzzer.cpp lupora_cli)
lupora_add_fuzzer(jpeg_pass_through JpegPassThroughFuzzer.cpp lupora_pictures)
lupora_add_fuzzer(desktop_recent DesktopRecentFuzzer.cpp lupora_platform)
lupora_add_fuzzer(settings SettingsFuzzer.cpp lupora_app)

# Writes the seed corpora from files the program itself makes, with the test fixtures' writers
# for the forms other programs make.
set(tests_dir ${PROJECT_SOURCE_DIR}/tests)
add_executable(fuzz_seeds ${fuzz_dir}/SeedCorpus.cpp
  ${tests_dir}/archive/ArchiveFixtures.cpp
  ${tests_dir}/pictures/JpegFixtures.cpp
  ${tests_dir}/pictures/FormatFixtures.cpp
  ${tests_dir}/support/Pixels.cpp)
target_include_directories(fuzz_seeds PRIVATE ${tests_dir})
target_link_libraries(fuzz_seeds PRIVATE lupora_fuzz_support lupora_app lupora_archive
  lupora_messages lupora_pictures lupora_cli PkgConfig::LIBZIP PkgConfig::EXIV2 PkgConfig::LIBHEIF
  JPEG::JPEG ZLIB::ZLIB)
