# Run by ctest before it starts: lists the test suites of one test executable and adds one test per group of
# eight consecutive suites, named <program>_<number> and labelled with its suites' names (`ctest -L '^Suite$'`
# runs the entry that holds Suite). A group runs in one process: a start of the program (loading it, registering
# every case, the Qt application) costs about a tenth of a second and grows with the program, so paying it once
# per suite would grow with the square of the code. The output of a failing entry names the failing cases. Set
# by the including file: test_executable, test_working_directory.
set(suites_per_entry 8)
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
set(suites "")
foreach(suite_line IN LISTS suite_lines)
    string(REGEX REPLACE "^\n?([A-Za-z0-9_/]+)\\.$" "\\1" suite "${suite_line}")
    list(APPEND suites "${suite}")
endforeach()
list(LENGTH suites suite_count)
set(entry 0)
set(first 0)
while(first LESS suite_count)
    math(EXPR entry "${entry} + 1")
    math(EXPR last "${first} + ${suites_per_entry} - 1")
    if(last GREATER_EQUAL suite_count)
        math(EXPR last "${suite_count} - 1")
    endif()
    set(group "")
    foreach(index RANGE ${first} ${last})
        list(GET suites ${index} suite)
        list(APPEND group "${suite}")
    endforeach()
    list(TRANSFORM group APPEND ".*" OUTPUT_VARIABLE patterns)
    string(JOIN ":" filter ${patterns})
    set(number "${entry}")
    if(entry LESS 10)
        set(number "0${entry}")
    endif()
    set(name "${test_program}_${number}")
    add_test("${name}" "${test_executable}" "--gtest_filter=${filter}" "--gtest_brief=1")
    set_tests_properties("${name}" PROPERTIES
        WORKING_DIRECTORY "${test_working_directory}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        LABELS "${group}")
    math(EXPR first "${last} + 1")
endwhile()
