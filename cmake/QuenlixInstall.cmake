# What `cmake --install` puts where, and the files that let other programs find
# it: the libraries (shared, with a versioned SONAME, and static, linked from the
# same object files as the in-tree layers), the public headers, the tool and the
# demo, the CMake package, the pkg-config files and the documents.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUENLIX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quenlix)
include(${CMAKE_CURRENT_LIST_DIR}/QuenlixHeaders.cmake)
# Programs include <quenlix/quenlix.h>, <quenlix/framework/...>: the same
# spellings as inside this tree, whose include root is src/. The include root
# is include/, where our only folder is quenlix/.
set(QUENLIX_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR})

# quenlix_installable_library(NAME OUTPUT NAME EXPORT_NAME NAME LAYERS layer...
#                             [USES library...]): a shared library and a static
# archive of the layers' own object files. The layers' outside dependencies
# become the libraries' (public for the archive, which needs them to link;
# private for the shared library, which carries them); USES names the installable
# libraries that stand in for layers this one builds on.
function(quenlix_installable_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT;EXPORT_NAME" "LAYERS;USES")
  set(objects)
  set(dependencies)
  foreach(layer IN LISTS arg_LAYERS)
    list(APPEND objects $<TARGET_OBJECTS:${layer}>)
    get_target_property(links ${layer} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link AND NOT link IN_LIST QUENLIX_ALL_LAYERS)
        list(APPEND dependencies ${link})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES dependencies)

  add_library(${name} SHARED ${objects})
  add_library(${name}_static STATIC ${objects})
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME ${arg_OUTPUT}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    EXPORT_NAME ${arg_EXPORT_NAME}
    LINKER_LANGUAGE CXX)
  set_target_properties(${name}_static PROPERTIES
    OUTPUT_NAME ${arg_OUTPUT}
    EXPORT_NAME ${arg_EXPORT_NAME}Static
    LINKER_LANGUAGE CXX)
  foreach(target ${name} ${name}_static)
    target_include_directories(${target} INTERFACE
      $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/src>
      $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
      $<INSTALL_INTERFACE:${QUENLIX_INCLUDE_DIR}>)
    # The public headers are C++17; the library itself is built as C++20.
    target_compile_features(${target} INTERFACE cxx_std_17)
  endforeach()
  # Installed side by side, each library finds its siblings from its own folder,
  # under any prefix.
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
  set(uses_static)
  foreach(used IN LISTS arg_USES)
    list(APPEND uses_static ${used}_static)
  endforeach()
  target_link_libraries(${name} PUBLIC ${arg_USES} PRIVATE ${dependencies})
  # A symbol the layers use but no library exports (hidden by mistake) fails
  # the link here, not a program's start. Sanitizer builds leave their runtime
  # to the program, so their shared libraries keep undefined references.
  if(NOT QUENLIX_SANITIZE AND NOT QUENLIX_FUZZ AND NOT QUENLIX_TSAN)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  # The version script keeps the standard library's instantiations local.
  target_link_options(${name} PRIVATE LINKER:--version-script=${CMAKE_SOURCE_DIR}/cmake/QuenlixExports.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/QuenlixExports.map)
  target_link_libraries(${name}_static PUBLIC ${uses_static} ${dependencies})
endfunction()

# quenlix_export_header(library): QuenlixExport.h, whose QUENLIX_EXPORT marks
# what the shared libraries export. The layers are built with hidden visibility
# and their object files go into both the shared library and the archive, so
# the macro is the same on both sides: default visibility (ELF needs no import
# form). It is installed at the include root.
function(quenlix_export_header library)
  include(GenerateExportHeader)
  set_target_properties(${library} PROPERTIES DEFINE_SYMBOL QUENLIX_BUILDING_LIBRARY)
  generate_export_header(${library} BASE_NAME quenlix
                         EXPORT_FILE_NAME ${PROJECT_BINARY_DIR}/include/quenlix/QuenlixExport.h)
endfunction()

# quenlix_install(CORE library QT library-or-empty WIDGETS library-or-empty
#                 QUICK library-or-empty PROGRAMS target...): the install rules,
# the CMake package, the pkg-config files and the documents.
function(quenlix_install)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "CORE;QT;WIDGETS;QUICK" "PROGRAMS")
  set(component_CORE "")  # the package's component of each library
  set(component_QT QtBackend)
  set(component_WIDGETS Widgets)

  # Each shared library in an export set of its own component (QuenlixConfig.cmake
  # loads a component's only when it is asked for), and each static archive in
  # its own too: only those need the codec libraries' development files.
  foreach(component CORE QT WIDGETS)
    if(arg_${component})
      set(export Quenlix${component_${component}}Targets)
      install(TARGETS ${arg_${component}} EXPORT ${export} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
      install(EXPORT ${export} NAMESPACE Quenlix:: DESTINATION ${QUENLIX_CMAKE_DIR})
      set(export Quenlix${component_${component}}StaticTargets)
      install(TARGETS ${arg_${component}}_static EXPORT ${export} ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
      install(EXPORT ${export} NAMESPACE Quenlix:: DESTINATION ${QUENLIX_CMAKE_DIR})
    endif()
  endforeach()
  if(arg_QUICK)
    install(TARGETS ${arg_QUICK} EXPORT QuenlixQuickTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    install(EXPORT QuenlixQuickTargets NAMESPACE Quenlix:: DESTINATION ${QUENLIX_CMAKE_DIR})
    # Qt's QML module layout, in Qt's own QML folder (relative to the prefix):
    # qmldir, type information, plugin.
    if(QT6_INSTALL_QML)
      set(qml_dir ${QT6_INSTALL_QML}/Quenlix)
    else()
      set(qml_dir ${CMAKE_INSTALL_LIBDIR}/qt6/qml/Quenlix)
    endif()
    # The backing library beside the others; the plugin finds it from the QML
    # folder, wherever that lies under the prefix.
    set_target_properties(${arg_QUICK} PROPERTIES INSTALL_RPATH "$ORIGIN")
    file(RELATIVE_PATH plugin_to_libdir /prefix/${qml_dir} /prefix/${CMAKE_INSTALL_LIBDIR})
    set_target_properties(${arg_QUICK}plugin PROPERTIES INSTALL_RPATH "$ORIGIN/${plugin_to_libdir}")
    install(TARGETS ${arg_QUICK}plugin LIBRARY DESTINATION ${qml_dir})
    install(FILES ${CMAKE_BINARY_DIR}/qml/Quenlix/qmldir ${CMAKE_BINARY_DIR}/qml/Quenlix/${arg_QUICK}.qmltypes
            DESTINATION ${qml_dir})
    quenlix_install_headers(${QUENLIX_QUICK_HEADERS})
  endif()
  install(TARGETS ${arg_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The public headers only: the internal ones (kernels, passes, codec and
  # libjpeg adapters, the Qt backend's widgets) stay in the tree.
  quenlix_install_headers(${QUENLIX_PUBLIC_HEADERS})
  install(FILES ${PROJECT_BINARY_DIR}/include/quenlix/QuenlixExport.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quenlix)
  if(arg_QT)
    quenlix_install_headers(${QUENLIX_QT_BACKEND_HEADERS})
  endif()
  if(arg_WIDGETS)
    quenlix_install_headers(${QUENLIX_WIDGETS_HEADERS})
  endif()

  configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/QuenlixConfig.cmake.in
                                ${CMAKE_BINARY_DIR}/QuenlixConfig.cmake
                                INSTALL_DESTINATION ${QUENLIX_CMAKE_DIR})
  # 1.x programs build against any 1.y.
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/QuenlixConfigVersion.cmake
                                   COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/QuenlixConfig.cmake ${CMAKE_BINARY_DIR}/QuenlixConfigVersion.cmake
          DESTINATION ${QUENLIX_CMAKE_DIR})

  # pkg-config files find their prefix from their own place, so an installed tree
  # can be moved (cpack, DESTDIR, a temporary prefix) and still be found.
  file(RELATIVE_PATH QUENLIX_PC_PREFIX_FROM_PCDIR
       ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" QUENLIX_PC_PREFIX_FROM_PCDIR "${QUENLIX_PC_PREFIX_FROM_PCDIR}")
  # quenlix.pc links the shared library, which carries its dependencies (no
  # Requires.private: pkg-config would demand their .pc files even without
  # --static); quenlix-static.pc links the archive and the codec libraries.
  foreach(pc quenlix quenlix-static)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/${pc}.pc.in ${CMAKE_BINARY_DIR}/${pc}.pc @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  endforeach()
  if(arg_QT)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/quenlix-qt.pc.in ${CMAKE_BINARY_DIR}/quenlix-qt.pc @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/quenlix-qt.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  endif()
  if(arg_WIDGETS)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/quenlix-widgets.pc.in ${CMAKE_BINARY_DIR}/quenlix-widgets.pc @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/quenlix-widgets.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  endif()

  install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/THIRD-PARTY.md
                ${CMAKE_SOURCE_DIR}/docs/guide.md
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endfunction()
