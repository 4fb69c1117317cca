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
    add_library(${name} ${type} ${sources})
endfunction()

# vantor_embed(<target> <file>...): lets the target's sources include "<file name>.inc", the file's bytes as a list.
function(vantor_embed target)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/embedded")
    foreach(file IN LISTS ARGN)
        file(READ ${file} bytes HEX)
        string(REGEX REPLACE ".." "0x\\0," bytes "${bytes}")
        cmake_path(GET file FILENAME name)
        file(CONFIGURE OUTPUT "${folder}/${name}.inc" CONTENT "${bytes}\n")
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
    target_include_directories(${target} PRIVATE "${folder}")
endfunction()
