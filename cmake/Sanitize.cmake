# AddressSanitizer and UndefinedBehaviorSanitizer over everything built here: the first fault
# ends the program with a report on standard error (no recovery), so a test that meets one fails.
# Frame pointers keep the reports' stacks whole. Linux only; the tests set the runtime options
# (see tests/sanitizers).
if(WIN32)
  message(FATAL_ERROR "KEYSTORM_SANITIZE: the sanitizers are built for Linux only")
endif()
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
