# Shared target settings: warnings, the precompiled header and the build environment.

# AUTOMOC runs moc through cmake/moc_without_includes.sh.in, configured here with the path of Qt's moc.
get_target_property(MORVIK_QT_MOC Qt6::moc IMPORTED_LOCATION)
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc_without_includes.sh.in ${CMAKE_BINARY_DIR}/moc_without_includes
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

function(morvik_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    # In a unity batch every source but the first is an included file, so GCC takes a lambda or member of a
    # file-local type in it for a header's (subobject-linkage); each source still has its own namespace.
    if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    if(MORVIK_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_KEYWORDS
        MORVIK_ENVIRONMENT="${MORVIK_ENVIRONMENT}")
    # Without include paths moc needs no predefined macros of the compiler either.
    set_target_properties(${target} PROPERTIES
        AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc_without_includes
        AUTOMOC_COMPILER_PREDEFINES OFF)
    morvik_unity_mocs(${target})
endfunction()

# AUTOMOC compiles a target's moc output as one more translation unit of its own, which loads the precompiled
# header and parses the moc'd headers again (even when the target has nothing to moc). In a unity build that
# file joins the target's last batch instead, beside the sources that already parse those headers. Call it once
# every source is added.
function(morvik_unity_mocs target)
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(unity ${target} UNITY_BUILD)
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(NOT automoc OR NOT unity OR multi_config)
        return()
    endif()
    get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
    if(NOT autogen_dir)
        set(autogen_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
    endif()
    set(mocs ${autogen_dir}/mocs_compilation.cpp)
    set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON)
    set(batch_member ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity_mocs.cpp)
    file(CONFIGURE OUTPUT ${batch_member} CONTENT "#include \"${mocs}\"\n")
    set_source_files_properties(${batch_member} PROPERTIES SKIP_AUTOGEN ON)
    # Batches are cut in source order: placed before the target's last C++ source, the member never makes a
    # batch of its own.
    get_target_property(sources ${target} SOURCES)
    set(last_cxx -1)
    set(index 0)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.(cpp|cxx|cc)$")
            set(last_cxx ${index})
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    if(last_cxx LESS 0)
        list(APPEND sources ${batch_member})
    else()
        list(INSERT sources ${last_cxx} ${batch_member})
    endif()
    set_target_properties(${target} PROPERTIES SOURCES "${sources}")
endfunction()

# Heavy, stable headers shared by every target; widget headers stay out so core code cannot lean on them.
function(morvik_use_pch target)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/morvik_pch.h)
endfunction()

# Collects the sources of a folder tree (new files join on the next build).
function(morvik_glob_sources out)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${ARGN})
    set(${out} ${found} PARENT_SCOPE)
endfunction()
