# -DQV_SANITIZER=address (AddressSanitizer with LeakSanitizer), thread, or fuzz
# (clang only: AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer's
# coverage everywhere, for the fuzz targets).
if(QV_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(QV_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(QV_SANITIZER STREQUAL "fuzz")
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzzing build needs clang: configure with CC=clang CXX=clang++")
    endif()
    add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(NOT QV_SANITIZER STREQUAL "")
    message(FATAL_ERROR "QV_SANITIZER must be address, thread, fuzz or empty")
endif()
