# The window's built-in text fonts, 8 pixels wide and 16, 12 and 8 rows high,
# made at build time from Debian's console fonts by fontgen (as the resource
# module's screen font is) and compiled into the window backend as byte tables.
# Each character comes from the first font of its list that has it.

set(ZUB_CONSOLE_FONT_DIR /usr/share/consolefonts CACHE PATH
    "Folder of the PSF console fonts the screen font is made from")
set(zub_window_font_dir ${CMAKE_BINARY_DIR}/window-fonts)
set(zub_window_fonts_16 FullGreek-VGA16 Uni2-VGA16 FullGreek-Fixed16)
set(zub_window_fonts_12 FullGreek-VGA14 Uni2-VGA14 FullGreek-Fixed14)
set(zub_window_fonts_8 FullGreek-VGA8 Uni2-VGA8)

set(zub_window_font_files)
foreach(rows 16 12 8)
  set(psf_files)
  foreach(name ${zub_window_fonts_${rows}})
    set(gz ${ZUB_CONSOLE_FONT_DIR}/${name}.psf.gz)
    if(NOT EXISTS ${gz})
      message(FATAL_ERROR "Console font ${gz} is missing (package console-setup-linux); "
                          "the window's built-in fonts are made from it.")
    endif()
    set(psf ${zub_window_font_dir}/${name}.psf)
    if(NOT ${psf} IN_LIST zub_window_psf_made)
      add_custom_command(OUTPUT ${psf}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${zub_window_font_dir}
        COMMAND sh -c "gzip -dc '${gz}' > '${psf}'"
        DEPENDS ${gz}
        VERBATIM)
      list(APPEND zub_window_psf_made ${psf})
    endif()
    list(APPEND psf_files ${psf})
  endforeach()
  set(fnt ${zub_window_font_dir}/vga${rows}.fnt)
  add_custom_command(OUTPUT ${fnt}
    COMMAND fontgen --rows ${rows} ${fnt} ${psf_files}
    DEPENDS fontgen ${psf_files}
    COMMENT "Making the window's built-in 8x${rows} font"
    VERBATIM)
  list(APPEND zub_window_font_files ${fnt})
endforeach()

set(zub_window_font_source ${zub_window_font_dir}/builtin_fonts_data.cpp)
add_custom_command(OUTPUT ${zub_window_font_source}
  COMMAND ${CMAKE_COMMAND} -DFONT_DIR=${zub_window_font_dir} -DOUTPUT=${zub_window_font_source}
          -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFonts.cmake
  DEPENDS ${zub_window_font_files} ${CMAKE_SOURCE_DIR}/cmake/EmbedFonts.cmake
  COMMENT "Compiling the built-in fonts into the window backend"
  VERBATIM)
