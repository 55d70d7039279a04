# For find_program: a python3 that imports the modules in VARNOK_PYTHON_NEEDS, since a Python
# of one's own earlier on PATH may lack Debian's python3-* packages.
function(varnok_python_imports result candidate)
    execute_process(COMMAND ${candidate} -c "import ${VARNOK_PYTHON_NEEDS}"
                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(failed)
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()
