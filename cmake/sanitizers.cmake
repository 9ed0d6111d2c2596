# `-DZELO_SANITIZE=thread` builds everything with ThreadSanitizer (scripts/tsan uses it for the
# unit tests of the parts that run threads). Included before any target, so that every target
# gets the flags.
set(ZELO_SANITIZE "" CACHE STRING "Sanitizer to build with (thread), or empty for none")
if(ZELO_SANITIZE)
  add_compile_options(-fsanitize=${ZELO_SANITIZE} -g -O1 -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ZELO_SANITIZE})
endif()
