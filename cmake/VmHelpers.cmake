# SPDX-License-Identifier: GPL-3.0-or-later
# Shared build helpers.

# vm_add_gtest(NAME SOURCES ... LIBS ... [ENVIRONMENT ...] [OWN_MAIN])
# One GoogleTest executable per test folder, discovered test by test for ctest. OWN_MAIN: the
# sources bring main() (widget tests create their QApplication there). Tests whose environment
# names a Qt platform are widget tests and carry the label "widgets", so they can be run again
# on another platform.
function(vm_add_gtest name)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  endif()
  set(labels "")
  if(ARG_ENVIRONMENT MATCHES "QT_QPA_PLATFORM")
    set(labels widgets)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}" LABELS "${labels}")
endfunction()
