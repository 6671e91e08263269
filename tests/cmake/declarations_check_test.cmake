# Builds the small programs of declarations_fixture/ and their declaration checks
# (cmake/VaskDeclarations.cmake): the one whose sources agree passes, each of the others
# stops with the disagreement named.
#   cmake -DMODULE=<VaskDeclarations.cmake> -DFIXTURE=<declarations_fixture> -DWORK=<scratch>
#         -DCXX=<compiler> -DGENERATOR=<generator> [-DMAKE_PROGRAM=<ninja>] -P declarations_check_test.cmake
file(REMOVE_RECURSE ${WORK})
set(make_program "")
if(MAKE_PROGRAM)
  set(make_program -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${WORK} -G ${GENERATOR} ${make_program}
                        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=${CXX}
                        -DVASK_DECLARATIONS_MODULE=${MODULE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fixture does not configure:\n${out}")
endif()

function(build target)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target ${target}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

build(forecast_agrees_declarations)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sources that agree do not pass:\n${out}")
endif()

build(forecast_other_type_declarations)
if(rc EQUAL 0)
  message(FATAL_ERROR "a variable declared with another type than its definition's passed")
endif()
if(NOT out MATCHES "forecast_total[^\n]*does not match original declaration" OR NOT out MATCHES "lto-type-mismatch")
  message(FATAL_ERROR "the check of a variable declared with another type stopped for another reason:\n${out}")
endif()

build(forecast_other_layout_declarations)
if(rc EQUAL 0)
  message(FATAL_ERROR "a type with two layouts passed")
endif()
if(NOT out MATCHES "Forecast[^\n]*violates the C\\+\\+ One Definition Rule" OR NOT out MATCHES "-Werror=odr")
  message(FATAL_ERROR "the check of a type with two layouts stopped for another reason:\n${out}")
endif()
message(STATUS "declarations that disagree stop the check; declarations that agree pass")
