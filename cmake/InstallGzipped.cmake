# install_gzipped(<file> <destination>): installs <file>.gz, compressed at build time the way
# Debian wants documentation and man pages: the highest compression, and no name or time stamp
# in the header, so that the same file always gives the same bytes.
function(install_gzipped file destination)
    get_filename_component(source ${file} ABSOLUTE)
    get_filename_component(name ${file} NAME)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
                       COMMAND gzip -9 -n -c ${source} > ${compressed}
                       DEPENDS ${source}
                       COMMENT "Compressing ${name}"
                       VERBATIM)
    string(MAKE_C_IDENTIFIER "gzip_${CMAKE_CURRENT_SOURCE_DIR}_${name}" target)
    add_custom_target(${target} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${destination})
endfunction()
