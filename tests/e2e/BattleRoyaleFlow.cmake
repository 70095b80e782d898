# One headless autopilot battle royale from start-up: the drop, the fight, the result, the reward
# panel and back to the menu; then the profile in prefs.db holds what the match paid.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${GAME} --headless --autoplay --scene 0 --seed ${SEED} --data-dir ${WORK}/data
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE log TIMEOUT 500)
file(WRITE ${WORK}/log.txt "${log}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "game exited with ${rc}\n${out}")
endif()
if(NOT out MATCHES "result: (victory|defeat) kills=([0-9]+) time=[0-9.]+\n$")
  message(FATAL_ERROR "the match did not end in a victory or a defeat:\n${out}")
endif()
set(result ${CMAKE_MATCH_1})
set(kills ${CMAKE_MATCH_2})

# The steps in their order: each must come after the one before.
set(from 0)
foreach(step "scene loaded: 1 Menu" "autopilot: taps Modes/Tab0" "autopilot: taps Difficulty/Tab0"
             "autopilot: taps PlayButton" "scene loaded: 2 Island" "autopilot: jumps" "player: jumped at"
             "player: parachute open" "player: landed at" "autopilot: takes an item" "match ended: ${result}"
             "autopilot: taps LobbyButton" "scene loaded: 1 Menu")
  string(SUBSTRING "${log}" ${from} -1 rest)
  string(FIND "${rest}" "${step}" at)
  if(at LESS 0)
    message(FATAL_ERROR "'${step}' missing after offset ${from} of the log (${WORK}/log.txt)")
  endif()
  math(EXPR from "${from} + ${at} + 1")
endforeach()

# The kill count on the result line is the player's kills in the kill feed.
string(REGEX MATCHALL "kill: Robot -> [^\n]*" own "${log}")
list(LENGTH own feedKills)
if(NOT feedKills EQUAL kills)
  message(FATAL_ERROR "the result says ${kills} kills, the kill feed shows ${feedKills}")
endif()

# The profile: 15 coins per kill during the match, then the end reward (victory: 10 per kill and 50;
# defeat: 5 per kill); one gold coin per kill and one for the end; the kill and win totals.
if(NOT SQLITE3)
  message(FATAL_ERROR "sqlite3 is needed to read the profile")
endif()
function(pref key outVar)
  execute_process(COMMAND ${SQLITE3} ${WORK}/data/prefs.db "SELECT ivalue FROM prefs WHERE key='${key}'"
                  OUTPUT_VARIABLE v OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(v STREQUAL "")
    set(v 0)
  endif()
  set(${outVar} ${v} PARENT_SCOPE)
endfunction()
pref(Coin coin)
pref(GoldCoin gold)
pref(TotalKill totalKill)
pref(TotalWin totalWin)
if(result STREQUAL "victory")
  math(EXPR wantCoin "${kills} * 25 + 50")
  set(wantWin 1)
else()
  math(EXPR wantCoin "${kills} * 20")
  set(wantWin 0)
endif()
math(EXPR wantGold "${kills} + 1")
foreach(pair "Coin;${coin};${wantCoin}" "GoldCoin;${gold};${wantGold}" "TotalKill;${totalKill};${kills}"
             "TotalWin;${totalWin};${wantWin}")
  list(GET pair 0 key)
  list(GET pair 1 have)
  list(GET pair 2 want)
  if(NOT have EQUAL want)
    message(FATAL_ERROR "${result} with ${kills} kills: ${key} is ${have} in prefs.db, expected ${want}")
  endif()
endforeach()
message(STATUS "seed ${SEED}: ${result}, ${kills} kills, ${coin} coins")
