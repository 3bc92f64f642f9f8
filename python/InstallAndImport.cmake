# Installs the Python package into PREFIX and answers a route question from there, run in the
# prefix so that nothing of the build folder is on the path.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                        --component python
                COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
set(ENV{PYTHONPATH} ${PREFIX}/${SITE_DIR})
execute_process(
    COMMAND ${PYTHON} -c
        "import trovik; assert trovik.__file__.startswith('${PREFIX}/'), trovik.__file__; print(trovik.Engine(trovik.Map.stock('Metro')).route(0, 29))"
    WORKING_DIRECTORY ${PREFIX} COMMAND_ERROR_IS_FATAL ANY)
