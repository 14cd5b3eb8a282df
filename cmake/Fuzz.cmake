# Initial cache of the fuzz build (cmake -C cmake/Fuzz.cmake): clang 16, the first clang that
# compiles libstdc++ 12's <expected>, with coverage for libFuzzer and the address and
# undefined-behaviour sanitizers over every library, so a fault in the product stops the run.
set(CMAKE_C_COMPILER clang-16 CACHE STRING "")
set(CMAKE_CXX_COMPILER clang++-16 CACHE STRING "")
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
set(MORVANE_FUZZ ON CACHE BOOL "")
set(sanitizers "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer")
set(CMAKE_C_FLAGS "${sanitizers}" CACHE STRING "")
# clang 16 has the conditionally trivial special members <expected> needs but still announces
# the older concepts level, which libstdc++ 12 checks before it declares std::expected.
set(CMAKE_CXX_FLAGS "${sanitizers} -U__cpp_concepts -D__cpp_concepts=202002L" CACHE STRING "")
# -O1 keeps the product's own assertions and keeps traces readable.
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS "-fsanitize=address,undefined" CACHE STRING "")
set(CMAKE_SHARED_LINKER_FLAGS "-fsanitize=address,undefined" CACHE STRING "")
