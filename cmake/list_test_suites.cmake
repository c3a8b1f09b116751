# Run by ctest before it starts: lists the test suites of one test executable and adds one test per suite.
# A suite runs in one process, so the start-up of the program is paid once per suite and not once per case;
# the output of a failing suite still names the failing case. Set by the including file:
#   test_executable, test_working_directory.
set(ENV{QT_QPA_PLATFORM} offscreen)
get_filename_component(test_program "${test_executable}" NAME)
if(NOT EXISTS "${test_executable}")
    add_test("${test_program}_NOT_BUILT" "${test_program}_NOT_BUILT")
    return()
endif()
execute_process(COMMAND "${test_executable}" --gtest_list_tests
    WORKING_DIRECTORY "${test_working_directory}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE listing_status TIMEOUT 60)
if(NOT listing_status EQUAL 0)
    message(FATAL_ERROR "${test_program} --gtest_list_tests failed (${listing_status}):\n${listing}${listing_errors}")
endif()
string(REGEX MATCHALL "(^|\n)[A-Za-z0-9_/]+\\." suite_lines "${listing}")
foreach(suite_line IN LISTS suite_lines)
    string(REGEX REPLACE "^\n?([A-Za-z0-9_/]+)\\.$" "\\1" suite "${suite_line}")
    add_test("${suite}" "${test_executable}" "--gtest_filter=${suite}.*" "--gtest_brief=1")
    set_tests_properties("${suite}" PROPERTIES
        WORKING_DIRECTORY "${test_working_directory}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
