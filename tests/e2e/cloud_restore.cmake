# A profile restored from the cloud saved game survives a restart:
#   1. a fresh install runs once (the sign-in offer; "sound" is stored at quit);
#   2. a cloud copy with 120 games is put in the cloud folder; the next run signs in by
#      itself, restores it and stores it locally at quit;
#   3. the cloud copy is replaced by one with 5 games; the third run keeps its local
#      profile (the restored one) and writes it back over the cloud copy.
#   BIN (spades), SIM (spades-sim), DIR.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/cloud/saves)
set(common --headless --virtual-time --data-dir ${DIR}/data --set cloudFolder=${DIR}/cloud
           --set networkReachability=on --set gameServicesPlayerName=Ann --quit-at 4)
set(save ${DIR}/cloud/saves/SpadeTarvelin.bin)

function(encode json)
  file(WRITE ${DIR}/cloud.json "${json}")
  execute_process(COMMAND ${SIM} save-encode INPUT_FILE ${DIR}/cloud.json OUTPUT_FILE ${save} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "save-encode failed: ${rc}")
  endif()
endfunction()

function(run label expect_err)
  execute_process(COMMAND ${BIN} ${common} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: exit ${rc}\n${err}")
  endif()
  if(NOT expect_err STREQUAL "")
    string(FIND "${err}" "${expect_err}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${label}: stderr lacks '${expect_err}':\n${err}")
    endif()
  endif()
  set(last_err "${err}" PARENT_SCOPE)
endfunction()

set(stats_tail "\"partnerGameWon\": 1, \"partnerGameNil\": 0, \"partnerGameBlindNil\": 0,
  \"partnerGameNilSuccess\": 0, \"partnerGameBlindNilSuccess\": 0, \"soloGameWon\": 0, \"soloGameNil\": 0,
  \"soloGameNilSuccess\": 0}}")

run("first run" "")
encode("{\"myInfo\": {\"userId\": 12345, \"username\": \"Ann Lee\", \"profileUrl\": \"7\", \"chip\": 1234567,
  \"highestChip\": 5000000000}, \"statistics\": {\"partnerGamePlay\": 100, \"soloGamePlay\": 20, ${stats_tail}")
run("second run" "FETCH CLOUD DATA")
encode("{\"myInfo\": {\"userId\": 1, \"username\": \"Old Copy\", \"profileUrl\": \"2\", \"chip\": 10,
  \"highestChip\": 10}, \"statistics\": {\"partnerGamePlay\": 5, \"soloGamePlay\": 0, ${stats_tail}")
run("third run" "Saved latest game data")
string(FIND "${last_err}" "FETCH CLOUD DATA" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "third run restored the 5-game copy over the local profile")
endif()
execute_process(COMMAND ${SIM} save-decode ${save} RESULT_VARIABLE rc OUTPUT_VARIABLE decoded)
foreach(want "\"username\": \"Ann Lee\"" "\"chip\": 1234567" "\"partnerGamePlay\": 100" "\"soloGamePlay\": 20")
  string(FIND "${decoded}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the cloud copy after the third run lacks ${want}:\n${decoded}")
  endif()
endforeach()
message(STATUS "restored after a restart:\n${decoded}")
