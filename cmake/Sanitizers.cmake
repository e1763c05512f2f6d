# Sanitizer builds, each in a build folder of its own (scripts/test --sanitize address|thread):
#   address  AddressSanitizer and UndefinedBehaviorSanitizer; undefined behaviour stops the test
#   thread   ThreadSanitizer
# The runtimes come with g++. The first configure takes the choice from the environment
# variable of the same name, as scripts/test sets it.
set(VELTRANO_SANITIZE "$ENV{VELTRANO_SANITIZE}" CACHE STRING "Sanitizer build: address (ASan + UBSan) or thread (TSan)")
if(VELTRANO_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(VELTRANO_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT VELTRANO_SANITIZE STREQUAL "")
    message(FATAL_ERROR "VELTRANO_SANITIZE is address or thread, not \"${VELTRANO_SANITIZE}\"")
endif()

# In a sanitizer build every executable starts its children as forks (see the file); called
# once every target is defined.
function(veltrano_sanitize_executables)
    if(VELTRANO_SANITIZE STREQUAL "")
        return()
    endif()
    set(support ${CMAKE_SOURCE_DIR}/cmake/sanitizers/ForkForChildren.cpp)
    set(dirs ${CMAKE_SOURCE_DIR})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "EXECUTABLE")
                set_source_files_properties(${support} TARGET_DIRECTORY ${target} PROPERTIES
                                            SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
                target_sources(${target} PRIVATE ${support})
            endif()
        endforeach()
    endwhile()
endfunction()
