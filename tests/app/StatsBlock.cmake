# A headless run with --stats ends with the statistics block just before the result line; without
# it, no block.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${GAME} --headless --start-on-ground --scene 9 --sim-seconds 20 --seed 3 --stats
                        --data-dir ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "game exited with ${rc}\n${out}\n${err}")
endif()
# 20 s of 60 Hz frames with 50 Hz physics steps.
if(NOT out MATCHES "stats: frames=1200 fixed-steps=1000 simulated=20\\.0s wall=[0-9.]+s speed=[0-9.]+x\n")
  message(FATAL_ERROR "missing or wrong frame counts:\n${out}")
endif()
if(NOT out MATCHES "stats: active-bots end=([0-9]+) peak=([0-9]+)\n")
  message(FATAL_ERROR "missing bot counts:\n${out}")
endif()
if(CMAKE_MATCH_2 LESS 1 OR CMAKE_MATCH_1 GREATER CMAKE_MATCH_2)
  message(FATAL_ERROR "bots spawn once the player is on the ground: end=${CMAKE_MATCH_1} peak=${CMAKE_MATCH_2}")
endif()
set(ms "[0-9]+\\.[0-9]+")
if(NOT out MATCHES "stats: ms-per-frame total=${ms} physics=${ms} animation=${ms} behaviours=${ms} routines=${ms} other=${ms}\nresult: [a-z-]+ kills=[0-9]+ time=[0-9.]+\n$")
  message(FATAL_ERROR "missing time split, or the block is not right before the result line:\n${out}")
endif()

execute_process(COMMAND ${GAME} --headless --scene 9 --sim-seconds 2 --seed 3 --data-dir ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR out MATCHES "stats:")
  message(FATAL_ERROR "a run without --stats printed the block (${rc}):\n${out}")
endif()
