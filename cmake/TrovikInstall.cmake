# What `cmake --install` puts into a prefix: the two libraries with their headers, a CMake
# package and pkg-config files for them, and the programs. The desktop entry, icons, MIME type
# and manual pages are installed by desktop/ and man/.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TROVIK_CMAKE_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Trovik")

# The libraries exported to users of the package (Trovik::OVTrovikPath, Trovik::OVPlotara),
# and the header-only automation layer both interfaces include (include/trovik/automation/).
set(_trovik_libraries OVTrovikPath)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/include/trovik
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/automation/include/trovik
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET OVPlotara)
    list(APPEND _trovik_libraries OVPlotara)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/viewcontrol/include/plotara
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
install(TARGETS ${_trovik_libraries} trovik_automation
        EXPORT TrovikTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT TrovikTargets NAMESPACE Trovik:: DESTINATION ${TROVIK_CMAKE_PACKAGE_DIR})

set(TROVIK_WITH_PLOTARA OFF)
if(TARGET OVPlotara)
    set(TROVIK_WITH_PLOTARA ON)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TrovikConfig.cmake.in
    "${PROJECT_BINARY_DIR}/TrovikConfig.cmake"
    INSTALL_DESTINATION ${TROVIK_CMAKE_PACKAGE_DIR})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/TrovikConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/TrovikConfig.cmake"
              "${PROJECT_BINARY_DIR}/TrovikConfigVersion.cmake"
        DESTINATION ${TROVIK_CMAKE_PACKAGE_DIR})

# The examples, as sources a user builds against the installed package.
install(FILES ${PROJECT_SOURCE_DIR}/examples/CMakeLists.txt ${PROJECT_SOURCE_DIR}/examples/route.cpp
              ${PROJECT_SOURCE_DIR}/examples/viewer.cpp ${PROJECT_SOURCE_DIR}/examples/route.py
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/trovik/examples)

# pkg-config files find the prefix from their own place, so the prefix can be chosen at
# install time (`cmake --install ... --prefix P`) and moved afterwards.
file(RELATIVE_PATH TROVIK_PC_TO_PREFIX
     "${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig" "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/$" "" TROVIK_PC_TO_PREFIX "${TROVIK_PC_TO_PREFIX}")
foreach(_library IN LISTS _trovik_libraries)
    string(TOLOWER ${_library} _pc_name)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${_pc_name}.pc.in "${PROJECT_BINARY_DIR}/${_pc_name}.pc"
                   @ONLY)
    install(FILES "${PROJECT_BINARY_DIR}/${_pc_name}.pc"
            DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# The programs find the libraries in the prefix's library folder, wherever the prefix is;
# TrovikDemo also loads them from there by name at run time.
file(RELATIVE_PATH _bin_to_lib "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
foreach(_program trovik trovik-shot TrovikDemo)
    if(TARGET ${_program})
        set_target_properties(${_program} PROPERTIES INSTALL_RPATH "$ORIGIN/${_bin_to_lib}")
        install(TARGETS ${_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()
