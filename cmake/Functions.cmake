# vantor_sources(<variable> <folder>...): the C++ sources in and below the folders.
function(vantor_sources variable)
    list(TRANSFORM ARGN APPEND "/*.cpp" OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# vantor_library(<name> <type> <folder>): a library of all the sources of a folder.
function(vantor_library name type folder)
    vantor_sources(sources ${folder})
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(NOT sources) # BOOTSTRAP: remove once every folder has sources
        file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/empty.cpp" CONTENT "")
        set(sources "${CMAKE_CURRENT_BINARY_DIR}/empty.cpp")
    endif()
    add_library(${name} ${type} ${sources})
endfunction()
