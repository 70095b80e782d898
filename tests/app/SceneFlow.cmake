# Runs the game headless and checks its log and its final line.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Start-up scene: the menu opens after 8 seconds.
execute_process(COMMAND ${GAME} --headless --scene 0 --sim-seconds 10 --seed 7 --data-dir ${WORK}/a
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "game exited with ${rc}\n${out}\n${err}")
endif()
string(REGEX MATCH "([0-9]+\\.[0-9]+) info  scene loaded: 1 Menu" hit "${err}")
if(NOT hit)
  message(FATAL_ERROR "no switch to the menu in the log:\n${err}")
endif()
if(CMAKE_MATCH_1 LESS 7.9 OR CMAKE_MATCH_1 GREATER 8.2)
  message(FATAL_ERROR "the menu opened at ${CMAKE_MATCH_1} s, expected 8 s")
endif()
if(NOT out MATCHES "result: none kills=0 time=[0-9.]+\n$")
  message(FATAL_ERROR "missing final result line:\n${out}")
endif()

# The whole flow with the autopilot: start-up, menu, match, ending at the time limit.
execute_process(COMMAND ${GAME} --headless --autoplay --start-on-ground --scene 0 --sim-seconds 40 --seed 3
                        --data-dir ${WORK}/b
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 200)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay run exited with ${rc}\n${out}\n${err}")
endif()
foreach(expected "scene loaded: 0 Startup" "scene loaded: 1 Menu" "autopilot: taps PlayButton"
                 "scene loaded: 2 Island" "Max Player 5")
  string(FIND "${err}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "missing '${expected}' in the log:\n${err}")
  endif()
endforeach()
if(NOT out MATCHES "result: [a-z-]+ kills=[0-9]+ time=[0-9.]+\n$")
  message(FATAL_ERROR "missing final result line:\n${out}")
endif()

# A bad option is refused with the usage text.
execute_process(COMMAND ${GAME} --headless --no-such-option RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 30)
if(rc EQUAL 0 OR NOT err MATCHES "unknown option")
  message(FATAL_ERROR "a bad option was accepted (${rc}): ${err}")
endif()

# Values the game cannot run with are usage errors (exit 2 with the usage text), not silent fallbacks
# or runs that never end.
foreach(bad "--scene;99" "--scene;1001" "--frame-dt;1e-300" "--frame-dt;1e-9" "--frame-dt;0.5"
            "--sim-seconds;1e10" "--sim-seconds;inf")
  execute_process(COMMAND ${GAME} --headless ${bad} --data-dir ${WORK}/c RESULT_VARIABLE rc ERROR_VARIABLE err
                  TIMEOUT 30)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "usage: game")
    message(FATAL_ERROR "'${bad}' gave exit ${rc}, expected 2 with the usage text:\n${err}")
  endif()
endforeach()
