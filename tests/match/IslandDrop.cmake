# A battle-royale match on the island with nobody at the controls: the player rides the aircraft, is
# thrown out, falls, opens the parachute by itself, lands; bots fall from the aircraft; the zone
# shrinks, and the match ends before the zone's last phase.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(seed 11 12)
  execute_process(COMMAND ${GAME} --headless --scene 2 --seed ${seed} --sim-seconds 600 --data-dir ${WORK}/${seed}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 250)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "seed ${seed}: the game exited with ${rc}\n${out}\n${err}")
  endif()
  foreach(expected "player: jumped at" "player: parachute open 24" "player: landed at" "zone: phase 0 shrinks"
                   "zone: phase 1 shrinks" "kill: ZONE -> ")
    string(FIND "${err}" "${expected}" at)
    if(at LESS 0)
      message(FATAL_ERROR "seed ${seed}: missing '${expected}' in the log:\n${err}")
    endif()
  endforeach()
  if(NOT err MATCHES "bot: [^\n]+ landed at")
    message(FATAL_ERROR "seed ${seed}: no bot landed:\n${err}")
  endif()
  if(NOT out MATCHES "result: (defeat|victory) kills=[0-9]+ time=[0-9.]+\n$")
    message(FATAL_ERROR "seed ${seed}: the match did not end:\n${out}")
  endif()
endforeach()
