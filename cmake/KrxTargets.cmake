# Shared compile options and helpers for every target of the project.

add_library(krx_warnings INTERFACE)
target_compile_options(krx_warnings INTERFACE -Wall -Wextra -Wpedantic)

# Product code keeps bytes and text apart: no silent conversion between char* and QString.
add_library(krx_strict_strings INTERFACE)
target_compile_definitions(krx_strict_strings INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# krx_engine_library(name SOURCES ... LIBS ...): a library that must never link QtWidgets.
function(krx_engine_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS} PRIVATE krx_warnings krx_strict_strings)
    set_property(GLOBAL APPEND PROPERTY KRX_ENGINE_TARGETS ${name})
endfunction()

# The Qt modules an engine target must not reach, directly or through another target.
set(KRX_WINDOW_MODULES Qt6::Widgets Qt6::Gui Qt6::Multimedia Qt6::PrintSupport)

# Collects into `out` every target and library that `target` links, followed through the
# targets of this project (the Qt modules' own dependencies are not followed).
function(krx_linked_closure target out)
    set(seen "")
    set(pending ${target})
    list(LENGTH pending left)
    while(left GREATER 0)
        list(POP_FRONT pending current)
        list(LENGTH pending left)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        if(current MATCHES "^Qt6::")
            continue()
        endif()
        get_target_property(type ${current} TYPE)
        set(properties INTERFACE_LINK_LIBRARIES)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            list(APPEND properties LINK_LIBRARIES)
        endif()
        set(links "")
        foreach(property IN LISTS properties)
            get_target_property(values ${current} ${property})
            if(values)
                list(APPEND links ${values})
            endif()
        endforeach()
        foreach(item IN LISTS links)
            # $<LINK_ONLY:a> and $<LINK_LIBRARY:FEATURE,a,b> name targets too.
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
            string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.*)>$" "\\1" item "${item}")
            string(REPLACE "," ";" item "${item}")
            list(APPEND pending ${item})
        endforeach()
        list(LENGTH pending left)
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when an engine target reaches a window module.
function(krx_check_engine_links)
    get_property(engines GLOBAL PROPERTY KRX_ENGINE_TARGETS)
    foreach(engine IN LISTS engines)
        krx_linked_closure(${engine} linked)
        foreach(module IN LISTS KRX_WINDOW_MODULES)
            if(module IN_LIST linked)
                message(FATAL_ERROR "Engine target ${engine} links ${module}: engines never "
                                    "link window modules (move the code to a ui target)")
            endif()
        endforeach()
    endforeach()
endfunction()

# krx_add_test(name SOURCES ... LIBS ... [GUI]): a QtTest executable registered with CTest.
# GUI tests run on the offscreen platform so they need no display.
function(krx_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test krx_test_support ${ARG_LIBS} krx_warnings)
    add_test(NAME ${name} COMMAND ${name})
    set(env "KRX_SHARED_DIR=${KRX_SHARED_DIR}")
    if(ARG_GUI)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120)
endfunction()

# The protocol and format facts shared beside the project checkout.
set(KRX_SHARED_DIR "${PROJECT_SOURCE_DIR}/../shared" CACHE PATH "Folder with the shared protocol facts")
