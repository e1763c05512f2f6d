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
