# What every end-to-end suite needs: the Python that drives the X server, and the cases of a
# script made into CTest tests.

# The interpreter that has python3-xlib: a Python of one's own earlier on PATH usually lacks it.
set(VARNOK_PYTHON_NEEDS "Xlib.display, Xlib.ext.xtest")
find_program(VARNOK_E2E_PYTHON NAMES python3 VALIDATOR varnok_python_imports
             NO_CMAKE_FIND_ROOT_PATH)
if(NOT VARNOK_E2E_PYTHON)
    message(WARNING "no python3 with python3-xlib found: the e2e tests will fail; run scripts/install-deps")
    set(VARNOK_E2E_PYTHON python3)
endif()

set(VARNOK_E2E_LISTER ${CMAKE_CURRENT_LIST_DIR}/list_cases.py)

# Every case of the script becomes the test PREFIX.NAME, run as
# `script PROGRAM SHOTS Class.method`, so that ctest -j runs them side by side; a new test
# method is found when the build next runs. What follows is set on each test; the tests'
# names are left in VARNOK_E2E_TESTS.
function(varnok_e2e_cases script prefix program shots)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VARNOK_E2E_LISTER}
                 ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/xsession.py ${script})
    execute_process(COMMAND ${VARNOK_E2E_PYTHON} -B ${VARNOK_E2E_LISTER} ${script}
                    OUTPUT_VARIABLE listing ERROR_VARIABLE why RESULT_VARIABLE failed)
    if(failed)
        # The whole script as one test, which fails and says why when it runs.
        get_filename_component(stem ${script} NAME_WE)
        message(WARNING "cannot list the cases of ${stem}.py: ${why}")
        add_test(NAME ${prefix} COMMAND ${VARNOK_E2E_PYTHON} ${script} ${program} ${shots})
        set_tests_properties(${prefix} PROPERTIES TIMEOUT 240 ${ARGN})
        set(VARNOK_E2E_TESTS ${prefix} PARENT_SCOPE)
        return()
    endif()
    string(REPLACE "\n" ";" cases "${listing}")
    set(names)
    foreach(case ${cases})
        if(case STREQUAL "")
            continue()
        endif()
        separate_arguments(case UNIX_COMMAND "${case}")
        list(GET case 0 name)
        list(GET case 1 method)
        add_test(NAME ${prefix}.${name}
                 COMMAND ${VARNOK_E2E_PYTHON} ${script} ${program} ${shots} ${method})
        # 77: the case could not be decided in this run (a game too short to click into).
        set_tests_properties(${prefix}.${name} PROPERTIES TIMEOUT 240 SKIP_RETURN_CODE 77
                             ${ARGN})
        list(APPEND names ${prefix}.${name})
    endforeach()
    set(VARNOK_E2E_TESTS ${names} PARENT_SCOPE)
endfunction()
