# add_gui_test(NAME source...): a Qt Test executable run by CTest on the offscreen platform.
function(add_gui_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE dazgui daz_test_support_qt Qt6::Test)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE DAZ_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
    daz_set_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=dazirever.trace=false"
        TIMEOUT 300)
endfunction()
