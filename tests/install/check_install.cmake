# Installs the built game into a fresh prefix, checks that the assets went
# with it and that the installed game starts from an unrelated working folder
# (it would stop at once with an error if it could not find its pictures).
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P check_install.cmake
foreach(var BUILD_DIR PREFIX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

foreach(file bin/quorvain share/quorvain/gfx/player.png share/quorvain/levels/Level1.oel
             share/quorvain/font/04B_03__.ttf share/quorvain/font/LICENSE)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The dummy driver, asked for by name, runs the game without a window; the
# game runs until it is stopped.
set(workdir "${PREFIX}/elsewhere")
file(MAKE_DIRECTORY "${workdir}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          "${PREFIX}/bin/quorvain"
  WORKING_DIRECTORY "${workdir}"
  TIMEOUT 3
  RESULT_VARIABLE rc
  ERROR_VARIABLE err)
if(NOT rc MATCHES "timeout")
  message(FATAL_ERROR "the installed game stopped (${rc}): ${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
