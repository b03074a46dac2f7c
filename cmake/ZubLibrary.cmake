# zub_library(NAME DIR DEPS...): a static library of every .cpp directly in DIR.
function(zub_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(${name} PUBLIC ${ARGN})
  target_compile_definitions(${name} PUBLIC
    ZUB_ARCHIVE_PASSWORD_CODES=$<JOIN:${ZUB_ARCHIVE_PASSWORD_CODES},$<COMMA>>
    ZUB_ARCHIVE_PASSWORD_MASK=${ZUB_ARCHIVE_PASSWORD_MASK})
endfunction()

# zub_test_folder(DIR DEPS...): one GoogleTest executable per folder of tests/.
function(zub_test_folder dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  set(target test_${dir})
  add_executable(${target} ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/support/test_support.cpp)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    ZUB_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZUB_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ZUB_SHARED_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()
