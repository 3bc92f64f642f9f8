# Shared build settings: warnings, sanitizers and the test helper.

set(TROVIK_WARNINGS -Wall -Wextra -Wpedantic)
if(TROVIK_WERROR)
    list(APPEND TROVIK_WARNINGS -Werror)
endif()

if(TROVIK_SANITIZE)
    set(_san_flags -fsanitize=${TROVIK_SANITIZE} -fno-omit-frame-pointer)
    if(TROVIK_SANITIZE MATCHES "undefined")
        list(APPEND _san_flags -fno-sanitize-recover=undefined)
    endif()
    add_compile_options(${_san_flags})
    add_link_options(${_san_flags})
endif()

# Applies the project's warning set to a target of our own (not to third-party code).
function(trovik_warnings target)
    target_compile_options(${target} PRIVATE ${TROVIK_WARNINGS})
endfunction()

# trovik_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [LABELS l ...] [ENV VAR=value ...])
# One GoogleTest executable whose cases are registered with CTest one by one.
function(trovik_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    trovik_warnings(${T_NAME})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    set(_props "")
    if(T_LABELS)
        list(APPEND _props LABELS "${T_LABELS}")
    endif()
    gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ${_props})
    if(T_ENV)
        # Discovery flattens list-valued properties, so the environment is set on the
        # discovered tests afterwards, from a file CTest reads after the test list.
        set(_env_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_environment.cmake")
        file(WRITE "${_env_file}"
             "set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES ENVIRONMENT [==[${T_ENV}]==])\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_env_file}")
    endif()
endfunction()
