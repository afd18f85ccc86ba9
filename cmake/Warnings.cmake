# Warnings for every target of ours; DAZ_WERROR turns them into errors (CI uses it).
function(daz_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
        -Woverloaded-virtual -Wconversion -Wsign-conversion -Wformat=2
        -Wimplicit-fallthrough)
    if(DAZ_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
