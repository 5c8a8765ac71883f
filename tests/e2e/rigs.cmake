# The end-to-end tests of a player's game again on the other desktops that players have: Xvfb
# under openbox, under xfwm4 compositing, under mutter and under the tiling i3 (wmrig.py), and
# sway through SDL's Wayland driver without X (waylandrig.py, with tests/wayland's input tool);
# and the display going away. Each rig is private to its test.
set(TARNVEL_RIG_SUITES_openbox start keys play desktop whole_game window_frames)
set(TARNVEL_RIG_SUITES_xfwm4 start keys play window_frames)
set(TARNVEL_RIG_SUITES_mutter start keys play window_frames)
set(TARNVEL_RIG_SUITES_i3 play window_frames)
set(TARNVEL_RIG_SUITES_sway start keys play whole_game wayland input_method_wayland)
foreach(rig openbox xfwm4 mutter i3 sway)
  foreach(suite ${TARNVEL_RIG_SUITES_${rig}})
    add_test(NAME e2e_${rig}_${suite}
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_SOURCE_DIR}/test_${suite}.py
                     --rig ${rig} --exe $<TARGET_FILE:tarnvel> --assets ${PROJECT_SOURCE_DIR}/assets
                     --x11tool $<TARGET_FILE:tarnvel_x11tool>
                     --waylandtool $<TARGET_FILE:tarnvel_waylandtool>
                     --frames $<TARGET_FILE:tarnvel_e2e_frames>
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(e2e_${rig}_${suite} PROPERTIES LABELS e2e TIMEOUT 300
                         ENVIRONMENT
                         "TARNVEL_E2E_KEEP=${CMAKE_CURRENT_BINARY_DIR}/screenshots/${rig};${TARNVEL_PYTHONPATH}")
  endforeach()
endforeach()
# The X server going away under the game, on an Xvfb of the test's own.
add_test(NAME e2e_display_loss
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_SOURCE_DIR}/test_display_loss.py
                 --exe $<TARGET_FILE:tarnvel> --assets ${PROJECT_SOURCE_DIR}/assets
                 --x11tool $<TARGET_FILE:tarnvel_x11tool> --frames $<TARGET_FILE:tarnvel_e2e_frames>
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(e2e_display_loss PROPERTIES LABELS e2e TIMEOUT 300 ENVIRONMENT ${TARNVEL_PYTHONPATH})
# As on Xvfb alone: whole games, and steps that a crash cuts short.
set_tests_properties(e2e_openbox_whole_game e2e_sway_whole_game e2e_openbox_desktop
                     PROPERTIES TIMEOUT 900)
