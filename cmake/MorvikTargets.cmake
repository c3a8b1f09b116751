# Shared target settings: warnings, the precompiled header and the build environment.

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
